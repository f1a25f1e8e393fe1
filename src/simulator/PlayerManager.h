#pragma once
// The contact rules of a simulator plane: checkpoints and coins raise the level's bonus,
// hint triggers guide the first level, the goal triggers end the level (goal flight or
// parking drive) and a hurdle wrecks the plane. It also names the plane's cut-scenes,
// camera points and effects for the level controller.

#include <vector>

#include "platform/Coroutine.h"
#include "platform/Describe.h"
#include "platform/Object.h"

namespace tv {

class ParticleSystem;
class AutoCam;
class buttonscontroller;

// One entry of the checkpoint praise table.
struct Praise {
    const char* word;
    int bonus;
};

class PlayerManager : public Behaviour {
  public:
    static constexpr Praise kPraise[3] = {{"GOOD", 5}, {"NICE", 10}, {"EXCELLENT", 15}};

    Ref<ParticleSystem> CheckpointParticle;
    Ref<SceneObject> completeParticles;
    Ref<SceneObject> destroyedPlane;
    Ref<SceneObject> cutScene, cutScene2;
    Ref<SceneObject> landingCutScene, waterCutScene;
    std::vector<Ref<Transform>> CamPoints;
    Ref<SceneObject> waterParticles;
    Ref<Transform> position;
    Ref<SceneObject> aeroplane;
    Ref<AutoCam> cam;
    Ref<buttonscontroller> btnController;

    void Describe(Describer& d) override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;

    void completeLevel();
    bool isCompleted() const { return completed; }
    bool isDead() const { return dead; }
    bool praiseShown() const { return randamValue; }

  private:
    void Checkpoint(SceneObject& other);
    void Completed(SceneObject& other);
    void CompletedParking(SceneObject& other);
    void Coin(SceneObject& other);
    void fail_call();
    void UpOff();
    void AnimOff();
    Coroutine TextOf();
    void CompletionCamera(SceneObject& cameraObject);

    bool completed = false;
    bool randamValue = false;
    int ran = 0;
    bool dead = false;
};

}  // namespace tv
