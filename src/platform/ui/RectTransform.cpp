/*
 * Computes an object's rectangle from its anchors, pivot, offset and size. LocalRect works from
 * the given parent alone, while the canvas and screen queries resolve the placement afresh on each
 * call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/UiLayout.h"

namespace tv {

TV_COMPONENT(RectTransform);

// In a parent 1000 wide at x 0, anchors 0..1, pivot 0.5 and sizeDelta.x -40 give w = 960 and px =
// 500, so the left edge is 20: a margin of 20 on both sides.
Rect RectTransform::LocalRect(const Rect& p) const {
    float minX = p.x + p.width * anchorMin.x, maxX = p.x + p.width * anchorMax.x;
    float minY = p.y + p.height * anchorMin.y, maxY = p.y + p.height * anchorMax.y;
    float w = maxX - minX + sizeDelta.x, h = maxY - minY + sizeDelta.y;
    float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

Rect RectTransform::canvasRect() const {
    return UiLayout::Resolve(object()).canvasRect();
}
Rect RectTransform::screenRect() const {
    return UiLayout::Resolve(object()).screen;
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::Describe(Describer& d) {
    d.Field("anchorMin", anchorMin);
    d.Field("anchorMax", anchorMax);
    d.Field("pivot", pivot);
    d.Field("anchoredPosition", anchoredPosition);
    d.Field("sizeDelta", sizeDelta);
}

}  // namespace tv
