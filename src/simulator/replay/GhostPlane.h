#pragma once
// The ghost of the level's best flight: a translucent copy of the plane it was flown with,
// flying the recorded track beside the player. Its clock starts when the player takes the
// controls, as the best flight's did, so the two leave together whatever the intro was. It
// is drawn only: no body, no collider, nothing the level can meet or find.

#include <memory>

#include "platform/Describe.h"
#include "platform/Object.h"
#include "simulator/replay/FlightRecording.h"

namespace tv {

class Engine;

class GhostPlane : public Behaviour {
  public:
    Color tint{0.55f, 0.85f, 1.0f, 0.42f};

    // Puts the ghost of `best` into the level just loaded (null when the scene has no plane
    // model to make it of).
    static GhostPlane* Make(Engine& engine, std::shared_ptr<const FlightRecording> best);

    void Describe(Describer& d) override;
    void LateUpdate() override;
    // Seen in the level now (tests and screenshots).
    bool shown() const;
    const FlightRecording* best() const { return best_.get(); }

  private:
    void Show(bool on);
    std::shared_ptr<const FlightRecording> best_;
    Ref<SceneObject> model_;
};

}  // namespace tv
