#pragma once
// Records every career flight and plays recorded ones again, exactly.
//
// Recording. When "Game_Play" comes in, the flight's start is set and kept: the random
// numbers are reseeded with a seed the recording keeps, the physics starts on a whole step,
// the interface forgets what it was doing, and the statics and virtual controls that
// outlive a scene are noted, as is every stored setting the flight reads. Then, at the
// start of each logical frame, the input as that frame sees it goes onto the tape; after
// each physics step the plane's pose goes into a running checksum, kept every 30 steps; ten
// times a second its pose is kept for the ghost. When the level pays out or fails
// (FlightEnded), the flight up to the frame before is the last flight and, when it beats
// the level's best, the best (ReplayStore).
//
// Playing. Play puts the recorded settings in an overlay that nothing outlives, keeps ads
// and analytics quiet, and loads "Game_Play"; the same start is set as it came in, and at
// the start of each logical frame the live input is set aside and the recorded frame's is
// put in its place (the live one comes back at the frame's end, so the player's own keys,
// pointer and pad drive only the replay's controls). The checksums are compared as the
// physics steps. The replay stops before the frame in which the flight paid out, so
// nothing of it pays, unlocks or is stored; leaving puts the statics, wallet and switches
// back as they were and returns to the panel it came from.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "simulator/replay/FlightRecording.h"
#include "simulator/replay/FlightState.h"
#include "simulator/replay/InputTape.h"

namespace tv {

class ReplayControls;

class ReplaySystem final : public EngineSystem {
  public:
    enum class State { Idle, Recording, Loading, Playing, Ended, Leaving };
    // Where leaving a replay goes.
    enum class Return { Nothing, Menu, CompletePanel, FailedPanel };
    struct PanelReturn {
        Return panel = Return::Nothing;
        bool rewardPaid = false;  // the panel's double payout was taken before the replay
    };
    struct Times {
        std::int32_t timeMs = -1;    // the flight just flown
        std::int32_t bestMs = -1;    // the level's best before it (-1: none)
        std::int32_t bestTotal = 0;  // and what that best paid
        bool newBest = false;
    };
    static constexpr std::uint32_t kCheckEvery = 30;  // physics steps
    static constexpr std::uint32_t kPoseEvery = 6;    // logical frames

    explicit ReplaySystem(Engine& engine);
    ~ReplaySystem() override;
    // The engine's, made on first use (the app and tests make it before the first scene).
    static ReplaySystem& Of(Engine& engine);
    // The current engine's, or null when it has none (then nothing is recorded).
    static ReplaySystem* Find();

    State state() const { return state_; }
    bool replaying() const { return state_ != State::Idle && state_ != State::Recording; }

    // ---- recording ----
    void FlightEnded(FlightOutcome outcome, int total);
    std::shared_ptr<const FlightRecording> lastFlight() const { return last_; }
    const Times& lastTimes() const { return times_; }
    // Frames of the flight being recorded so far, and the one it took the controls in (-1).
    std::uint32_t takeFrames() const;
    std::int32_t takeControlFrame() const;

    // ---- playing ----
    bool Play(std::shared_ptr<const FlightRecording> flight, Return after, bool rewardPaid = false);
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    void SetSpeed(double speed);
    double speed() const { return speed_; }
    // Plays on to `frame` at once without drawing, or from the start again to it.
    void SeekTo(std::uint32_t frame);
    void Leave();
    const FlightRecording* flight() const { return flight_.get(); }
    std::uint32_t frame() const { return played_; }
    bool seeking() const;
    // The checks so far: physics steps played, checksums compared, and how many differed.
    std::uint64_t stepsPlayed() const { return steps_; }
    std::uint32_t checksCompared() const { return compared_; }
    std::uint32_t mismatches() const { return mismatches_; }
    ReplayControls& controls() { return *controls_; }
    // The recorded pointer or finger, when it is pressed (screen pixels of the recording).
    bool recordedPress(Vector2& at, Vector2& screen) const;
    // The panel a replay handed back to, for the level to show instead of flying (once).
    PanelReturn TakePanelReturn();
    bool panelReturnPending() const { return panelReturn_.panel != Return::Nothing; }

    // ---- the engine's calls ----
    int Order() const override { return -200; }  // before the interface reads the input
    void BeforeSceneActivated(const std::string& name) override;
    void OnSceneActivated() override;
    void BeginFrame(InputState& input) override;
    void EndFrame(InputState& input) override;
    void FixedStep(float dt) override;
    bool HoldApplicationPause(bool paused) override;
    void Present(float realDt) override;

  private:
    struct Take;
    void BeginTake();
    void AttachTake();
    void RecordFrame(const InputState& input);
    void AbandonTake(const char* why);
    void BeginPlay();
    void PlayFrame(InputState& input);
    void EndSession();
    void Freeze();
    void ApplyRate();

    Engine& engine_;
    State state_ = State::Idle;
    std::unique_ptr<Take> take_;
    std::shared_ptr<const FlightRecording> last_;
    Times times_;

    // The replay.
    std::shared_ptr<const FlightRecording> flight_;
    Return after_ = Return::Nothing;
    bool rewardPaid_ = false;
    PanelReturn panelReturn_;
    FlightStart restore_;  // what leaving puts back
    int walletBefore_ = 0;
    std::unique_ptr<InputTapeReader> reader_;
    FlightPose pose_;
    std::unique_ptr<ReplayControls> controls_;
    InputState live_;       // the player's input, set aside during a frame
    bool swapped_ = false;  // the frame runs on another input than the live one
    // The live presses and releases the logical frames set aside: the engine clears them
    // after each logical frame, before the replay's controls read the live input at the
    // real frame's end, so a tap or a click that comes and goes between two real frames
    // would reach the controls never.
    struct LiveEdges {
        std::array<bool, InputState::kKeys> down{}, up{};
        std::array<bool, 3> mouseDown{}, mouseUp{};
        Vector2 scroll;
        void Take(const InputState& in);
        void GiveTo(InputState& in);
    };
    LiveEdges liveEdges_;
    bool gamePointerOver_ = false;
    FrameFacts facts_;
    std::uint32_t played_ = 0;
    std::uint64_t steps_ = 0;
    std::uint32_t compared_ = 0, mismatches_ = 0;
    std::uint32_t seekTarget_ = 0;
    bool recPressed_ = false;
    Vector2 recAt_, recScreen_;
    bool paused_ = false;
    double speed_ = 1.0;
};

}  // namespace tv
