/*
 * Builds a tinted copy of a plane's model and moves it each frame along the poses of an earlier
 * flight. Make does the checks and the wiring once, and LateUpdate reads best_ without testing it,
 * so a working ghost has to come from Make. LateUpdate turns the running take's frame count into a
 * place on the old track, blends the two samples around it, and hides the model when there is no
 * such place.
 */
#include "simulator/replay/GhostPlane.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/view/View.h"
#include "simulator/Game_Manager.h"
#include "simulator/replay/ReplaySystem.h"

namespace tv {

TV_COMPONENT(GhostPlane);

void GhostPlane::Describe(Describer& d) {
    d.Field("tint", tint);
}

GhostPlane* GhostPlane::Make(Engine& engine, std::shared_ptr<const FlightRecording> best) {
    Game_Manager* gm = Game_Manager::instance();
    if (!gm || !best) return nullptr;
    auto& planes = gm->gamePlayAeroplaneParent;
    if (best->plane < 0 || best->plane >= static_cast<int>(planes.size()) ||
        !planes[static_cast<size_t>(best->plane)])
        return nullptr;
    // The model of the plane the best was flown with, where that plane carries it.
    SceneObject& plane = *planes[static_cast<size_t>(best->plane)];
    Transform* body = plane.transform().Find("Body");
    Transform* modelAt = body ? body->Find("Model") : nullptr;
    ModelRenderer* source = modelAt ? modelAt->object().GetComponent<ModelRenderer>() : nullptr;
    if (!source) {
        Log::Infof("No ghost: plane {} has no Body/Model to make one of.", best->plane);
        return nullptr;
    }
    SceneObject* root = engine.CreateObject("Ghost");
    auto* ghost = root->AddComponent<GhostPlane>();
    ghost->best_ = std::move(best);
    SceneObject* model = engine.CreateObject("Model", &root->transform());
    // Hidden until LateUpdate has a pose for it, or it could be seen for a moment where it was
    // created.
    model->SetActive(false);
    // Folds the Body and Model offsets into one, as the ghost has no Body between: Body unturned
    // at (0, 1, 0) and Model at (0, 0, 2) give (0, 1, 2).
    model->transform().setLocalPosition(body->localPosition() +
                                        body->localRotation() * modelAt->localPosition());
    model->transform().setLocalRotation(body->localRotation() * modelAt->localRotation());
    auto* renderer = model->AddComponent<ModelRenderer>();
    renderer->model = source->model;
    renderer->tint = ghost->tint;
    ghost->model_ = model;
    return ghost;
}

bool GhostPlane::shown() const {
    return model_ && model_->activeSelf();
}

void GhostPlane::Show(bool on) {
    if (model_ && model_->activeSelf() != on) model_->SetActive(on);
}

void GhostPlane::LateUpdate() {
    const ReplaySystem* replays = ReplaySystem::Find();
    const FlightRecording& best = *best_;
    if (!replays || replays->state() != ReplaySystem::State::Recording || replays->takeControlFrame() < 0 ||
        best.controlFrame < 0 || best.poses.size() < 2) {
        Show(false);
        return;
    }
    // Frames since the player took the controls, on the best flight's clock.
    long long t =
        static_cast<long long>(replays->takeFrames()) - replays->takeControlFrame() + best.controlFrame;
    // With the controls taken at frame 100 now and 120 then, frame 253 gives t = 273; at 6 frames
    // a sample that is 45.5, halfway from sample 45 to 46.
    double at = static_cast<double>(t) / best.poseEvery;
    auto i = static_cast<std::size_t>(std::floor(at));
    if (t < 0 || t >= static_cast<long long>(best.frames) || i + 1 >= best.poses.size()) {
        Show(false);
        return;
    }
    const PoseSample& a = best.poses[i];
    const PoseSample& b = best.poses[i + 1];
    // A blend needs both ends: a hidden sample's position must not pull the ghost towards it.
    if (!a.shown || !b.shown) {
        Show(false);
        return;
    }
    auto f = static_cast<float>(at - static_cast<double>(i));
    transform().setPosition(Vector3::Lerp(a.position(), b.position(), f));
    transform().setRotation(Quaternion::Slerp(a.rotation(), b.rotation(), f));
    Show(true);
}

}  // namespace tv
