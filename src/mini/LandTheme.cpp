/*
 * Paints the scene once from a table with one row of colours and hill scale per land type. Update
 * waits until the controller exists and has started, then hands its LandIndex to Apply. Once Apply
 * sets `applied` to 0 or more, later frames return at once.
 */
#include "mini/LandTheme.h"

#include <algorithm>

#include "mini/GameController.h"
#include "platform/view/View.h"

namespace tv {

TV_COMPONENT(LandTheme);

namespace {
Color Hex(const char* text) {
    Color c;
    Color::FromHex(text, c);
    return c;
}

struct Look {
    Color sky, ground, hill, far;
    Vector3 hillScale;
};
// By LandIndex: green hills, desert, snow, city (towers instead of round hills).
const Look kLooks[] = {
    {Hex("#8ECAE6"), Hex("#4F8A3C"), Hex("#6FAE4F"), Hex("#A7D3A0"), {1, 1, 1}},
    {Hex("#F4D58D"), Hex("#C89B5B"), Hex("#E0B872"), Hex("#EBC98F"), {1.4f, 0.6f, 1}},
    {Hex("#C9D6DF"), Hex("#E8EEF2"), Hex("#FFFFFF"), Hex("#B8C7D3"), {1, 1.2f, 1}},
    {Hex("#7A8BA6"), Hex("#4A4E57"), Hex("#2F3440"), Hex("#5B6478"), {0.35f, 1.8f, 1}},
};

// A tile without the named child, or a child without a renderer, is passed over. A null `scale`
// leaves the part's size as it is, which is how the ground keeps its own.
void Paint(Transform& t, const char* name, Color c, const Vector3* scale) {
    if (Transform* part = t.Find(name)) {
        if (auto* mr = part->object().GetComponent<MeshRenderer>()) mr->color = c;
        if (scale) part->setLocalScale(*scale);
    }
}
}  // namespace

void LandTheme::Describe(Describer& d) {
    d.Field("backdrop", backdrop);
    d.Field("applied", applied);
}

void LandTheme::Update() {
    GameController* gc = GameController::instance.get();
    if (applied >= 0 || !gc || !gc->started()) return;
    // kLooks has four rows, so the index is held to 0..3 before Apply reads it.
    Apply(std::clamp(gc->LandIndex, 0, 3));
}

void LandTheme::Apply(int land) {
    const Look& look = kLooks[land];
    applied = land;
    if (Camera* cam = Camera::main()) cam->backgroundColor = look.sky;
    for (SceneObject* tile : engine().FindObjectsWithTag("BG")) {
        Paint(tile->transform(), "Ground", look.ground, nullptr);
        Paint(tile->transform(), "Hill", look.hill, &look.hillScale);
    }
    if (SceneObject* far = backdrop.get())
        for (Transform* hill : far->transform().children())
            if (auto* mr = hill->object().GetComponent<MeshRenderer>()) {
                mr->color = look.far;
                // The scale replaces the hill's own instead of multiplying it.
                hill->setLocalScale(look.hillScale);
            }
}

}  // namespace tv
