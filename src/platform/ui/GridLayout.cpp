/*
 * Computes grid positions from a child index and writes them to the children, by the field that
 * suits each child's kind.
 */
#include "platform/ui/GridLayout.h"

#include "platform/ui/RectTransform.h"

namespace tv {

TV_COMPONENT(GridLayout);

void GridLayout::Describe(Describer& d) {
    d.Field("start", start);
    d.Field("step", step);
    d.Field("columns", columns);
    d.Field("rowStep", rowStep);
}

// With 3 columns, index 7 is column 1, row 2: start + step + 2 × rowStep. Zero or negative columns
// skip the division and give one row.
Vector3 GridLayout::PositionOf(int index) const {
    int column = columns > 0 ? index % columns : index;
    int row = columns > 0 ? index / columns : 0;
    return start + step * static_cast<float>(column) + rowStep * static_cast<float>(row);
}

void GridLayout::Arrange() {
    int i = 0;
    for (Transform* child : transform().children()) {
        Vector3 p = PositionOf(i++);
        if (auto* rt = child->object().GetComponent<RectTransform>())
            rt->anchoredPosition = {p.x, p.y};
        else
            child->setLocalPosition(p);
    }
}

}  // namespace tv
