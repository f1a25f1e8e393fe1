#pragma once
// Places an object's children in a row or a grid when its scene file loads, so a file
// lists the children (level buttons, tiles) without positions:
//
//   {"name": "Content", "components": [{"type": "GridLayout", "start": [-1480, 0, 0], "step": [420, 0, 0]}],
//    "children": [{"template": "menu/LevelButton", "name": "Level 1"}, ...]}
//
// Child i (in file order, inactive ones included) sits at start + column × step +
// row × rowStep, where column = i mod columns and row = i div columns; with `columns` 0
// every child is in one row. Interface children (with a RectTransform) get it as their
// anchoredPosition (x and y), others as their local position. The layout overrides any
// position the children were given; it runs once, after the file's "set" overrides.

#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class GridLayout final : public Component {
  public:
    Vector3 start;
    Vector3 step;
    int columns = 0;
    Vector3 rowStep;

    // Where child `index` goes.
    Vector3 PositionOf(int index) const;
    // Puts every child where the layout says.
    void Arrange();

    void Describe(Describer& d) override;
    void AfterLoad() override { Arrange(); }
};

}  // namespace tv
