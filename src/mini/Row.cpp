/*
 * Checks the item and the count as the row wakes, then makes the copies as its children and marks
 * the row built.
 */
#include "mini/Row.h"

#include "platform/Log.h"

namespace tv {

TV_COMPONENT(Row);

void Row::Describe(Describer& d) {
    d.Field("item", item);
    d.Field("count", count);
    d.Field("step", step);
}

void Row::Awake() {
    if (!item) {
        Log::Errorf("Row on \"{}\": no item to copy.", transform().Path());
        return;
    }
    if (count < 1 || count > kMaxCount) {
        Log::Errorf("Row on \"{}\": count {} is outside 1..{}.", transform().Path(), count, kMaxCount);
        return;
    }
    for (int i = 0; i < count; ++i) {
        SceneObject* copy = Instantiate(*item, &transform());
        copy->name = item->name + std::to_string(i + 1);
        // Counted from the row, not from the last copy: with a step of 90, "Coin3" has i = 2 and
        // sits at x = 180.
        copy->transform().setLocalPosition(step * static_cast<float>(i));
    }
    built_ = true;
}

}  // namespace tv
