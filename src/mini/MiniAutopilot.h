#pragma once
// The mini mode's automatic pilot: it flies the aircraft of the running "Game_Mini" only by
// the player's own inputs — Space held to lift the nose, B to drop a bomb, F to fire — so
// whatever it does a player could do. Turned on and off by F8 or the scripted step
// {"autopilot": true}; it stays with the engine across scene loads and waits for a run.
//
// It fights as a player does. Each frame it looks ahead of the aircraft:
// - at what would crash it (caves, enemy buildings, balloons), grouped in columns, and
//   works back from the last of the next few columns to the first which heights at each
//   still lead through all the rest (in the room between two columns the nose can lift
//   the aircraft far more than gravity can sink it), and makes for the nearest;
// - inside that band, at what is worth having: the next ring, line of coins or needed
//   pickup it can still reach, else a bird to line up with and shoot, else a low run over
//   the ground units ahead, else a cruising height;
// - at birds it did not shoot down in time, which it flies round where there is room.
// The nose is steered towards the chosen height, levelling off early enough for the climb
// or the dive to end there. The gun fires when a bird lies on the line of fire, a bomb
// falls when its fall would end on a ground unit (MiniAutopilotAim.cpp works both out).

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
// Something moving or standing ahead, as the pilot sees it: where its shape's middle is,
// half its size and how fast it goes.
struct Seen {
    Vector2 at, half, velocity;
};

// The free height bands inside [low, high] once `blocked` is taken out (sorted in place).
void FreeBands(std::vector<Interval>& blocked, float low, float high, std::vector<Interval>& free);

// How the aircraft's bombs and bullets fly (read off its templates when it changes).
struct Ballistics {
    float bombThrow = 250;    // forward speed of a bomb let go, units a second
    float bombGravity = 589;  // its fall's acceleration
    float bombRadius = 10;
    float bulletSpeed = 1200;  // along the nose
    float bulletLife = 1.5f;   // seconds
};

// Where a bomb let go now from `release` comes down on `target` (at the height of its top):
// how far ahead (+) or behind (-) of the target's middle; false if it never falls that far.
bool BombMiss(const Ballistics& b, Vector2 release, const Seen& target, float& miss);
// How far above (+) or below (-) the middle of `bird` a bullet fired now from `muzzle` along
// `nose` passes, and how long it takes; false if it cannot get there in its life.
bool ShotMiss(const Ballistics& b, Vector2 muzzle, Vector2 nose, const Seen& bird, float& miss,
              float& seconds);
}  // namespace pilot

class MiniAutopilot final : public EngineSystem {
  public:
    explicit MiniAutopilot(Engine& engine) : engine_(engine) {}

    bool on() const { return on_; }
    void SetOn(bool on);

    // The height it made for in the last frame it flew, and the band it kept to.
    float target() const { return lastTarget_; }
    pilot::Interval band() const { return lastBand_; }

    void BeforeUpdate() override;
    int Order() const override { return 50; }  // after the interface has read its events

    // Adds the step {"autopilot": true|false} to scripted runs.
    static void RegisterVerb();

  private:
    void Fly();
    void Tap(KeyCode key);

    // The tags it looks for, each with its own record.
    enum class Look { Cave, Building, Bird, Tank, Soldier, Ring, Coin, BombPickup, HealthPickup, Count };
    struct Found {
        SceneObject* object;
        pilot::Seen seen;
        bool solid;  // a bomb bursts on it (not a trigger)
    };
    // The live objects of one tag (the scene is searched again every few frames, and the
    // sizes of their colliders are read then); valid until the next call for the same tag.
    const std::vector<Found>& Tagged(Look look);
    static constexpr long long kRescanFrames = 8;
    struct Watched {
        Ref<SceneObject> object;
        Vector2 half, offset;  // its collider's half size and where its middle sits from its place
        bool solid = true;
        // Its position, read while its transform's world stamp was `stamp` (0: not read yet):
        // most of what it looks at stands still, and a stamp is cheaper than a position.
        unsigned long long stamp = 0;
        Vector3 at;
    };
    struct Record {
        std::vector<Watched> objects;
        long long frame = -1000;
        std::vector<Found> live;  // the last answer, its storage kept from frame to frame
    };
    Record seen_[static_cast<int>(Look::Count)];
    std::vector<Watched> before_;  // the last search's objects, while searching again

    // One frame's plan, in steps.
    struct Frame {
        Vector3 p;                 // the aircraft's place
        float speed;               // its forward speed
        float nose;                // degrees, -180..180, up positive
        pilot::Interval band;      // the height band to be in at the next column of hazards
        float columnX, columnEnd;  // where that column begins and ends (far ahead when there is none)
        float plan;                // the height planned for that column
        float target;              // the height to make for
    };
    // False when the columns ahead leave no way through all of them with `margin` to spare.
    bool PlanBand(Frame& f, float margin);
    void PickGoal(Frame& f, const PlayerController& pc);
    void AvoidBirds(Frame& f);
    bool Steer(const Frame& f) const;
    void Weapons(const Frame& f, const PlayerController& pc);
    // Whether a bomb let go at `release` falls onto `target` with no roof or wall on the way.
    bool BombPathClear(Vector2 release, const pilot::Seen& target);
    // Whether a straight run from the aircraft to (x, y) stays clear of the hazards.
    bool ClearTo(const Frame& f, float x, float y) const;

    // What one frame works with, kept so a frame allocates nothing.
    std::vector<pilot::Obstacle> deadly_, birds_;
    static constexpr size_t kColumns = 4;  // how many columns of hazards ahead it plans through
    std::vector<pilot::Interval> column_, bands_[kColumns], ways_[kColumns], blocked_, free_;
    pilot::Interval columnAt_[kColumns];  // where each column begins and ends
    size_t columns_ = 0;                  // how many columns the last plan went through
    float planMargin_ = 0;                // the room the last plan kept to
    Ref<SceneObject> hunted_;             // the bird it is lining up with
    pilot::Ballistics ballistics_;
    float halfLength_ = 60;  // of the aircraft, nose to tail halved
    float lastTarget_ = 0;
    pilot::Interval lastBand_{0, 0};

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
