/*
 * Derives wall heights from the gap in Arrange, and the gap from the walls in Opening. Both go
 * through NearSide, so collider size and offset are counted alike in each direction.
 */
#include "mini/CaveGap.h"

#include <cmath>

#include "platform/physics2d/BoxCollider2D.h"

namespace tv {

TV_COMPONENT(CaveGap);

namespace {
// The wall's box below its object's origin (or above, for `top`): the offset of its near side.
float NearSide(const BoxCollider2D& box, bool top) {
    float half = std::fabs(box.size.y) / 2;
    return top ? box.offset.y - half : box.offset.y + half;
}
}  // namespace

void CaveGap::Describe(Describer& d) {
    d.Field("gap", gap);
}

// With gap 300 and a top box of height 400, offset 0 and scale 2, the edge is 150 and NearSide
// -200, so the wall goes to 150 + 400 = 550. A missing wall is skipped.
void CaveGap::Arrange() {
    for (bool top : {true, false}) {
        Transform* wall = transform().Find(top ? "Top" : "Bottom");
        auto* box = wall ? wall->object().GetComponent<BoxCollider2D>() : nullptr;
        if (!box) continue;
        float edge = top ? gap / 2 : -gap / 2;
        Vector3 p = wall->localPosition();
        p.y = edge - NearSide(*box, top) * wall->localScale().y;
        wall->setLocalPosition(p);
    }
}

bool CaveGap::Opening(float& low, float& high) const {
    Transform* topWall = transform().Find("Top");
    Transform* bottomWall = transform().Find("Bottom");
    auto* top = topWall ? topWall->object().GetComponent<BoxCollider2D>() : nullptr;
    auto* bottom = bottomWall ? bottomWall->object().GetComponent<BoxCollider2D>() : nullptr;
    if (!top || !bottom) return false;
    high = topWall->position().y + NearSide(*top, true) * topWall->lossyScale().y;
    low = bottomWall->position().y + NearSide(*bottom, false) * bottomWall->lossyScale().y;
    return true;
}

}  // namespace tv
