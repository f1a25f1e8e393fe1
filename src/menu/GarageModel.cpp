/*
 * On waking, a garage plane looks for its model file and has a ModelRenderer build it, or
 * assembles four coloured boxes when there is no such file. An empty model name draws nothing.
 */
#include "menu/GarageModel.h"

#include <filesystem>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/view/View.h"

namespace tv {

void GarageModel::Awake() {
    if (model.empty()) return;
    if (std::filesystem::exists(Assets::Folder() + "/models/" + model + ".json")) {
        auto* renderer = GetComponent<ModelRenderer>();
        // A renderer already placed on the object is kept, and one is added only when there is
        // none.
        if (!renderer) renderer = object().AddComponent<ModelRenderer>();
        renderer->model = model;
        std::string error;
        // A renderer that is already built is not built a second time. fromFile_ becomes true only
        // once this step has succeeded.
        if (!renderer->built && !renderer->Build(error)) {
            Log::Errorf("Garage plane \"{}\": {}", object().name, error);
            return;
        }
        fromFile_ = true;
        return;
    }
    Log::Warningf("Garage plane \"{}\": there is no model \"{}\" yet; showing a stand-in.", object().name,
                  model);
    BuildStandIn();
}

// Fuselage, wings and tail: enough to tell the planes apart by colour and to orbit.
void GarageModel::BuildStandIn() {
    // Sizes run across, up and along. The nose points to positive z: the wing sits at 0.6 and both
    // tail parts at -2.7.
    struct Part {
        const char* name;
        Vector3 size, offset;
    } parts[] = {{"Fuselage", {1.1f, 1.1f, 6}, {0, 0, 0}},
                 {"Wing", {9, 0.18f, 1.5f}, {0, 0.2f, 0.6f}},
                 {"Tailplane", {3.4f, 0.14f, 0.9f}, {0, 0.25f, -2.7f}},
                 {"Fin", {0.14f, 1.5f, 1.0f}, {0, 0.9f, -2.7f}}};
    for (auto& p : parts) {
        // Parented to this plane, so the offsets are local and the parts move and turn with it.
        SceneObject* o = engine().CreateObject(p.name, &transform());
        o->transform().setLocalPosition(p.offset);
        auto* mesh = o->AddComponent<MeshRenderer>();
        mesh->mesh = "box";
        mesh->size = p.size;
        mesh->color = standInColor;
    }
}

void GarageModel::Describe(Describer& d) {
    d.Field("model", model);
    d.Field("standInColor", standInColor);
}

TV_COMPONENT(GarageModel);

}  // namespace tv
