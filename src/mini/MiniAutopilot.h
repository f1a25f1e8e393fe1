#pragma once
// The mini mode's automatic pilot: it flies the aircraft of the running "Game_Mini" only by
// the player's own inputs — Space held to lift the nose, B to drop a bomb, F to fire — so
// whatever it does a player could do. Turned on and off by F8 or the scripted step
// {"autopilot": true}; it stays with the engine across scene loads and waits for a run.
//
// Each frame it looks ahead of the aircraft at what would crash it (caves, enemy buildings),
// grouped in columns, and picks the free height band at the next column that is cheapest to
// reach and to leave for the one after (a dive costs more than a climb: the nose drops
// slowly); birds are dodged inside that band where there is room. The nose is steered
// towards the band, levelling off early enough for the climb to end there. The gun fires
// whenever it may; a bomb falls on a ground unit just ahead.

#include <vector>

#include "platform/Engine.h"

namespace tv {

class PlayerController;

namespace pilot {
struct Interval {
    float lo, hi;
};
// What the aircraft must keep out of: a height range over a stretch of x.
struct Obstacle {
    float x0, x1;
    Interval y;
};
}  // namespace pilot

class MiniAutopilot final : public EngineSystem {
  public:
    explicit MiniAutopilot(Engine& engine) : engine_(engine) {}

    bool on() const { return on_; }
    void SetOn(bool on);

    void BeforeUpdate() override;
    int Order() const override { return 50; }  // after the interface has read its events

    // Adds the step {"autopilot": true|false} to scripted runs.
    static void RegisterVerb();

  private:
    void Fly();
    void Tap(KeyCode key);
    // The tags it looks for, each with its own record.
    enum class Look { Cave, Building, Bird, Tank, Soldier, Jeep, Count };
    struct Found {
        SceneObject* object;
        Vector2 half;  // half the size of its collider
        Vector3 at;    // where it is
    };
    // The live objects of one tag (the scene is searched again every few frames, and the
    // sizes of their colliders are read then); valid until the next call for the same tag.
    const std::vector<Found>& Tagged(Look look);
    static constexpr long long kRescanFrames = 8;
    struct Watched {
        Ref<SceneObject> object;
        Vector2 half;
        // Its position, read while its transform's world stamp was `stamp` (0: not read yet):
        // most of what it looks at stands still, and a stamp is cheaper than a position.
        unsigned long long stamp = 0;
        Vector3 at;
    };
    struct Seen {
        std::vector<Watched> objects;
        long long frame = -1000;
        std::vector<Found> live;  // the last answer, its storage kept from frame to frame
    };
    Seen seen_[static_cast<int>(Look::Count)];
    std::vector<Watched> before_;  // the last search's objects, while searching again

    // What one frame works with, kept so a frame allocates nothing.
    std::vector<pilot::Obstacle> deadly_, birds_;
    std::vector<pilot::Interval> column_, bands_[2], blocked_, free_;

    // The aircraft flown last and its controller, so a frame looks neither up.
    Ref<SceneObject> plane_;
    Ref<PlayerController> pilot_;

    Engine& engine_;
    bool on_ = false;
    bool holding_ = false;
    KeyCode tapped_ = KeyCode::None;  // a key pressed last frame, let go this frame
    double lastBomb_ = -100;
};

}  // namespace tv
