/*
 * Records the input of a flown level frame by frame and feeds it back into the same level, with
 * the random seed, physics steps and settings set up alike. The engine's calls drive one state
 * machine: BeforeSceneActivated starts or ends a take or a replay, BeginFrame records the input or
 * swaps the recorded one in, FixedStep gathers or compares checksums, and EndFrame gives the live
 * input back. Play, and SeekTo when it goes back, load the level and leave the start to
 * BeforeSceneActivated. What a replay changes in preferences, wallet, ads and analytics lasts
 * until EndSession or the destructor undoes it.
 */
#include "simulator/replay/ReplaySystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/PlayerData.h"
#include "foundation/SoundManager.h"
#include "foundation/StoredKeys.h"
#include "monetisation/AdsManager.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/analytics/Analytics.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UiSystem.h"
#include "platform/view/View.h"
#include "simulator/AutoPilot.h"
#include "simulator/Game_Manager.h"
#include "simulator/replay/GhostPlane.h"
#include "simulator/replay/ReplayControls.h"
#include "simulator/replay/ReplayStore.h"

namespace tv {

namespace {
constexpr const char* kLevelScene = "Game_Play";

// The keys of the frame that only an ad over the game saw.
constexpr KeyCode kCoveredKeys[] = {KeyCode::Escape,    KeyCode::Return,    KeyCode::Space,
                                    KeyCode::UpArrow,   KeyCode::DownArrow, KeyCode::LeftArrow,
                                    KeyCode::RightArrow};

// What a frame gave the game while a full-screen ad covered it: the ad took the pointer,
// the touches and the keys it answers to, so the level below saw none of them.
void TakenByAd(InputState& in) {
    in.mouseHeld.fill(false);
    in.mouseDown.fill(false);
    in.mouseUp.fill(false);
    in.mouseScroll = {};
    in.touches.clear();
    // Keys outside kCoveredKeys and the pointer's position stay as they were recorded.
    for (KeyCode k : kCoveredKeys) {
        auto i = static_cast<std::size_t>(k);
        in.held[i] = in.down[i] = in.up[i] = false;
    }
}
}  // namespace

// The flight being recorded.
struct ReplaySystem::Take {
    // The writer fills rec.tape, so rec is declared first and has to stay in place while the
    // writer is used.
    FlightRecording rec;
    InputTapeWriter writer{rec.tape};
    InputState pending;  // this frame's input: written when the next frame begins
    FrameFacts pendingFacts;
    bool havePending = false;
    FrameFacts facts;  // what happened since the frame before
    FlightPose pose;
    // stepsAtFrameStart lets FlightEnded leave out the physics steps of the frame under way.
    std::uint32_t steps = 0, stepsAtFrameStart = 0;
    // Engine times in seconds; -1 means not reached yet.
    double controlTime = -1, goalTime = -1;
    bool sawGoalUnreached = false;
    Quaternion lastRotation;
    Ref<SceneObject> plane, playPanel;

    Take() {
        rec.tape.reserve(256 * 1024);
        rec.checks.reserve(2048);
        rec.poses.reserve(8192);
        pending.touches.reserve(16);
    }
};

ReplaySystem::ReplaySystem(Engine& engine) : engine_(engine), controls_(std::make_unique<ReplayControls>()) {
    live_.touches.reserve(16);
}

ReplaySystem::~ReplaySystem() {
    // The engine is going: only what outlives it is put back.
    if (replaying()) {
        Prefs::EndOverlay();
        PutFlightStart(restore_, nullptr);
        PlayerData::currency = walletBefore_;
        AdsManager::SetQuiet(false);
        Analytics::SetQuiet(false);
    }
    // A take under way still has its preference watch open, and AbandonTake will not run for it
    // now.
    if (take_) Prefs::EndWatch();
}

ReplaySystem& ReplaySystem::Of(Engine& engine) {
    return engine.System<ReplaySystem>();
}

ReplaySystem* ReplaySystem::Find() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<ReplaySystem>() : nullptr;
}

std::uint32_t ReplaySystem::takeFrames() const {
    return take_ ? take_->rec.frames : 0;
}

std::int32_t ReplaySystem::takeControlFrame() const {
    return take_ ? take_->rec.controlFrame : -1;
}

// ---- recording ----

void ReplaySystem::BeginTake() {
    take_ = std::make_unique<Take>();
    FlightRecording& rec = take_->rec;
    rec.gameVersion = TOLVARA_VERSION;
    rec.checkEvery = kCheckEvery;
    rec.poseEvery = kPoseEvery;
    // Drawn from the run's own numbers, so a run's seed still decides everything.
    rec.seed = static_cast<std::uint32_t>(engine_.RandomRange(0, INT_MAX));
    engine_.Seed(rec.seed);
    engine_.RestartFixedSteps();
    if (auto* ui = engine_.FindSystem<UiSystem>()) ui->ForgetInteraction();
    engine_.input().pointerOverInterface = false;
    rec.start = TakeFlightStart(engine_);
    take_->pose.Reset();
    Prefs::BeginWatch();
    state_ = State::Recording;
}

// The second half of BeginTake: fills in what can be read only once the level exists.
void ReplaySystem::AttachTake() {
    Game_Manager* gm = Game_Manager::instance();
    if (!gm || !gm->enabled()) {
        AbandonTake("the level did not open");
        return;
    }
    FlightRecording& rec = take_->rec;
    // Index 6 is recorded as level 7, the numbering that the store's Best and BestPath are given.
    rec.level = Game_Manager::levelIndex + 1;
    auto& planes = gm->gamePlayAeroplaneParent;
    auto it = std::find_if(planes.begin(), planes.end(), [&](const Ref<SceneObject>& p) {
        return p.get() == gm->gamePlay_active_plane.get();
    });
    rec.plane = it == planes.end() ? 0 : static_cast<int>(it - planes.begin());
    rec.screenWidth = engine_.input().screenWidth;
    rec.screenHeight = engine_.input().screenHeight;
    take_->pose.Find();
    take_->plane = gm->gamePlay_active_plane;
    take_->playPanel = gm->playPanel;
    if (Prefs::GetInt(Keys::ReplayGhost, 1) != 0)  // the settings' GHOST row
        if (auto best = ReplayStore::Get().Best(rec.level)) GhostPlane::Make(engine_, best);
}

// Drops the take without storing anything. The watch is closed here because FlightEnded, which
// otherwise closes it, finds no take any more.
void ReplaySystem::AbandonTake(const char* why) {
    if (!take_) return;
    Log::Infof("The flight is not recorded: {}.", why);
    Prefs::EndWatch();
    take_.reset();
    state_ = State::Idle;
}

void ReplaySystem::RecordFrame(const InputState& in) {
    Take& t = *take_;
    FlightRecording& rec = t.rec;
    t.facts.covered = AppStateNotifier::Get().coveredByAd();
    t.facts.autopilot = AutoPilot::enabled;
    // The frame before goes on the tape only now that it has run to its end. FlightEnded counts on
    // this lag: it leaves out the frame under way simply by not appending it.
    if (t.havePending) t.writer.Append(t.pending, t.pendingFacts);
    t.pending = in;
    t.pendingFacts = t.facts;
    t.havePending = true;
    // Pauses that came since the last frame were just filed under this one; the count restarts so
    // that they are recorded once.
    t.facts.pauseCount = 0;
    t.stepsAtFrameStart = t.steps;
    const std::uint32_t frame = rec.frames++;

    // Taking the controls (the flight display shows) and reaching the goal time the flight.
    if (rec.controlFrame < 0 && t.playPanel && t.playPanel->activeInHierarchy()) {
        rec.controlFrame = static_cast<std::int32_t>(frame);
        t.controlTime = engine_.time();
    }
    // The flag has to be seen false once, or a true left over from an earlier flight would stop
    // the clock at once. The goal time is set a single time, and only after the controls were
    // taken.
    if (!Game_Manager::isLevelCompleted)
        t.sawGoalUnreached = true;
    else if (t.sawGoalUnreached && t.goalTime < 0 && t.controlTime >= 0)
        t.goalTime = engine_.time();

    // With poseEvery at 6, samples fall on frames 0, 6, 12 and so on, so sample i belongs to frame
    // 6i. A missing plane still gets an entry, which keeps that spacing.
    if (frame % rec.poseEvery == 0) {
        SceneObject* plane = t.plane.get();
        if (plane) {
            Quaternion q = plane->transform().rotation();
            // One of the two equal quaternions, the nearer: the samples then differ by little.
            if (Quaternion::Dot(q, t.lastRotation) < 0) q = {-q.x, -q.y, -q.z, -q.w};
            t.lastRotation = q;
            rec.poses.push_back(PoseSample::Of(plane->transform().position(), q, plane->activeInHierarchy()));
        } else {
            rec.poses.push_back(PoseSample{0, 0, 0, 0, 0, 0, PoseSample::kUnit, false});
        }
    }
}

void ReplaySystem::FlightEnded(FlightOutcome outcome, int total) {
    // The state turns Idle below, so a second call for the same flight returns here and stores
    // nothing.
    if (state_ != State::Recording || !take_) return;
    Take& t = *take_;
    FlightRecording& rec = t.rec;
    // The frame under way is the one that paid out or failed: the flight is the frames before
    // it, so its replay stops short of every payout.
    t.writer.Finish();
    rec.frames = t.writer.frames();
    rec.steps = t.stepsAtFrameStart;
    // One check is made per 30 steps, so 95 steps keep 3. Poses round up because frame 0 has one:
    // 13 frames keep those of frames 0, 6 and 12. The min keeps resize from adding blank entries.
    rec.checks.resize(std::min<std::size_t>(rec.checks.size(), rec.steps / rec.checkEvery));
    rec.poses.resize(
        std::min<std::size_t>(rec.poses.size(), (rec.frames + rec.poseEvery - 1) / rec.poseEvery));
    if (rec.controlFrame >= static_cast<std::int32_t>(rec.frames)) rec.controlFrame = -1;
    rec.outcome = outcome;
    rec.total = outcome == FlightOutcome::Completed ? total : 0;
    // Without a goal time the flight is timed up to now. Controls taken at 4.2 s and the goal
    // reached at 65.75 s give 61550 ms; -1 means the controls were never taken.
    double end = t.goalTime >= 0 ? t.goalTime : engine_.time();
    rec.timeMs =
        t.controlTime >= 0 ? static_cast<std::int32_t>(std::lround((end - t.controlTime) * 1000.0)) : -1;
    rec.settings = Prefs::EndWatch();
    // Moving rec empties the take, so every field has to be final by this line.
    auto flight = std::make_shared<const FlightRecording>(std::move(rec));
    take_.reset();
    state_ = State::Idle;
    last_ = flight;
    Log::Infof("Flight of level {} recorded: {} frames, {} checksums, {} bytes of input.", flight->level,
               flight->frames, flight->checks.size(), flight->tape.size());

    ReplayStore& store = ReplayStore::Get();
    store.KeepLast(flight);
    times_ = {};
    times_.timeMs = flight->timeMs;
    if (outcome == FlightOutcome::Completed) {
        // OfferBest hands back the best from before this flight, so newBest can repeat the same
        // test against it. A failed flight skips this and leaves bestMs at -1 and newBest false.
        auto before = store.OfferBest(flight);
        times_.bestMs = before ? before->timeMs : -1;
        times_.bestTotal = before ? before->total : 0;
        times_.newBest = !before || flight->Beats(*before);
    }
}

// ---- playing ----

bool ReplaySystem::Play(std::shared_ptr<const FlightRecording> flight, Return after, bool rewardPaid) {
    // A second replay is refused because restore_ and walletBefore_ would then be taken from the
    // replayed level instead of the player's own state.
    if (!flight || replaying()) return false;
    if (state_ == State::Recording) AbandonTake("a replay begins");
    flight_ = std::move(flight);
    after_ = after;
    rewardPaid_ = rewardPaid;
    restore_ = TakeFlightStart(engine_);
    walletBefore_ = PlayerData::currency;
    AdsManager::SetQuiet(true);
    Analytics::SetQuiet(true);
    paused_ = false;
    speed_ = 1.0;
    seekTarget_ = 0;
    // The flight itself starts in BeginPlay, once the level scene comes in.
    state_ = State::Loading;
    Freeze();
    engine_.LoadSceneAsync(kLevelScene);
    Log::Infof("Replay of level {} ({} frames) begins.", flight_->level, flight_->frames);
    return true;
}

void ReplaySystem::Freeze() {
    // The scene on screen until the next one comes in: nothing of it moves or reacts.
    engine_.setTimeScale(0.0f);
    engine_.RunAhead(0);
    // Lifts the rate of 0 that a paused or ended replay leaves behind.
    engine_.SetPlayRate(1.0);
}

void ReplaySystem::BeginPlay() {
    reader_ = std::make_unique<InputTapeReader>(flight_->tape.data(), flight_->tape.size(), flight_->format);
    // After a seek back the overlay of the previous pass is still on, so it is ended before the
    // recorded settings are laid down afresh.
    Prefs::EndOverlay();
    Prefs::BeginOverlay(flight_->settings);
    PutFlightStart(flight_->start, &engine_);
    engine_.Seed(flight_->seed);
    engine_.RestartFixedSteps();
    if (auto* ui = engine_.FindSystem<UiSystem>()) ui->ForgetInteraction();
    gamePointerOver_ = false;
    facts_ = {};
    // The counts start over with each pass, since checks are looked up by the step number from the
    // flight's start.
    played_ = 0;
    steps_ = 0;
    compared_ = mismatches_ = 0;
    pose_.Reset();
    state_ = State::Playing;
    ApplyRate();
}

void ReplaySystem::ApplyRate() {
    // A pause is a rate of 0 while speed_ keeps its value, so playing goes on at the chosen speed
    // afterwards.
    engine_.SetPlayRate(state_ == State::Playing && !paused_ ? speed_ : 0.0);
}

void ReplaySystem::SetPaused(bool paused) {
    paused_ = paused;
    if (state_ == State::Playing) ApplyRate();
}

void ReplaySystem::SetSpeed(double speed) {
    // A speed of 0 becomes 0.05 and 20 becomes 16, so a speed cannot stop the replay the way
    // paused_ does.
    speed_ = std::clamp(speed, 0.05, 16.0);
    if (state_ == State::Playing) ApplyRate();
}

bool ReplaySystem::seeking() const {
    return state_ == State::Loading || (state_ == State::Playing && engine_.framesAhead() > 0);
}

void ReplaySystem::SeekTo(std::uint32_t frame) {
    if (!flight_ || (state_ != State::Playing && state_ != State::Ended)) return;
    frame = std::min(frame, flight_->frames);
    if (frame >= played_ && state_ == State::Playing) {
        // With 100 frames played, a seek to 250 runs 150 frames ahead in the scene already loaded.
        engine_.RunAhead(frame - played_);
        return;
    }
    if (frame == played_) return;
    // Back (or on from the end): the flight is played again from its start, unseen.
    seekTarget_ = frame;
    state_ = State::Loading;
    Freeze();
    engine_.LoadSceneAsync(kLevelScene);
}

void ReplaySystem::Leave() {
    if (!replaying() || state_ == State::Leaving) return;
    // With no scene to go to, the session ends at once. Otherwise EndSession waits for
    // BeforeSceneActivated, so the old scene stays frozen under the replay's settings until it
    // goes.
    if (after_ == Return::Nothing) {
        EndSession();
        return;
    }
    state_ = State::Leaving;
    Freeze();
    if (after_ == Return::Menu) {
        engine_.LoadSceneAsync("Menu");
    } else {
        // Set before the load: BeforeSceneActivated sees it pending and starts no take for a level
        // that only shows a panel.
        panelReturn_ = {after_, rewardPaid_};
        engine_.LoadSceneAsync(kLevelScene);
    }
}

// When a scene load ends the replay, this runs before that scene is activated, so the scene comes
// in under the player's own settings and not the recorded ones.
void ReplaySystem::EndSession() {
    Prefs::EndOverlay();
    PutFlightStart(restore_, &engine_);
    // Whatever the replayed level added or spent is dropped with this.
    PlayerData::currency = walletBefore_;
    AdsManager::SetQuiet(false);
    Analytics::SetQuiet(false);
    engine_.SetPlayRate(1.0);
    engine_.RunAhead(0);
    if (auto* rs = engine_.FindSystem<RenderSystem>()) rs->viewFrom.reset();
    AudioListener::setVolume(SoundManager::StoredMasterVolume());
    controls_->Clear();
    reader_.reset();
    state_ = State::Idle;
    Log::Infof("Replay ended: {} physics steps played, {} of {} checksums differed.", steps_, mismatches_,
               compared_);
}

ReplaySystem::PanelReturn ReplaySystem::TakePanelReturn() {
    return std::exchange(panelReturn_, PanelReturn{});
}

bool ReplaySystem::recordedPress(Vector2& at, Vector2& screen) const {
    // On false the outputs are left as they were. On true a caller has to scale `at` by `screen`,
    // as the window may have another size now.
    if ((state_ != State::Playing && state_ != State::Ended) || !recPressed_) return false;
    at = recAt_;
    screen = recScreen_;
    return true;
}

// ---- the engine's calls ----

void ReplaySystem::BeforeSceneActivated(const std::string& name) {
    // The old scene's business is settled first; then a level scene that is neither a replay nor a
    // return to a panel starts a take. Restarting the level while recording therefore drops one
    // take and begins another.
    switch (state_) {
        case State::Recording:
            AbandonTake("the level was left before its end");
            break;
        case State::Loading:
            if (name == kLevelScene) {
                BeginPlay();
                return;
            }
            // Another scene came in instead of the level the replay was waiting for.
            EndSession();
            break;
        case State::Playing:
        case State::Ended:
            // The replayed level asked for a scene itself (a recorded flight never does): the
            // replay is over, and what comes in is not a flight of the player's.
            Log::Warningf("The replay of level {} was left for the scene \"{}\".", flight_->level, name);
            EndSession();
            return;
        case State::Leaving:
            EndSession();
            break;
        case State::Idle:
            break;
    }
    if (name == kLevelScene && !panelReturnPending()) BeginTake();
}

void ReplaySystem::OnSceneActivated() {
    panelReturn_ = {};  // the level has taken it in its creation step, or has none
    if (state_ == State::Recording) {
        AttachTake();
        return;
    }
    if (state_ != State::Playing) return;
    // The pose and the controls are set up against the scene that has just come in, so this is
    // repeated after each load, a seek back included.
    pose_.Find();
    controls_->Build(engine_, *flight_);
    // The exchange clears the target, so a later load does not jump again.
    if (seekTarget_ > 0) engine_.RunAhead(std::exchange(seekTarget_, 0));
}

void ReplaySystem::BeginFrame(InputState& in) {
    switch (state_) {
        case State::Recording:
            // The flown level gets the tilt the tape can hold exactly in a byte or two.
            in.acceleration = InputTapeWriter::OnTiltGrid(in.acceleration);
            RecordFrame(in);
            return;
        case State::Playing:
            PlayFrame(in);
            return;
        case State::Loading:
        case State::Ended:
        case State::Leaving: {
            // The scene being left sees nobody's input.
            live_ = in;
            swapped_ = true;
            // The window's size is kept and the rest is blank until EndFrame puts live_ back.
            const int w = in.screenWidth, h = in.screenHeight;
            in = InputState{};
            in.screenWidth = w;
            in.screenHeight = h;
            return;
        }
        case State::Idle:
            return;
    }
}

void ReplaySystem::PlayFrame(InputState& in) {
    live_ = in;
    swapped_ = true;
    // The flag the game's own interface left after the last replayed frame, not what the live
    // pointer caused.
    in.pointerOverInterface = gamePointerOver_;
    // A flight normally ends in EndFrame; this branch takes a flight with no frames and a tape
    // that stops early.
    if (played_ >= flight_->frames || !reader_->Next(in, facts_)) {
        if (played_ < flight_->frames)
            Log::Warningf("The replay's input ended at frame {} of {}: {}", played_, flight_->frames,
                          reader_->error());
        state_ = State::Ended;
        Freeze();
        // Has to follow Freeze, which sets the rate to 1.
        engine_.SetPlayRate(0.0);
        return;
    }
    recScreen_ = {static_cast<float>(in.screenWidth), static_cast<float>(in.screenHeight)};
    // Noted before TakenByAd clears the input, so recordedPress still reports a press that an ad
    // took. A touch goes before the mouse.
    recPressed_ = in.mouseHeld[0] || !in.touches.empty();
    if (!in.touches.empty())
        recAt_ = in.touches.front().position;
    else if (recPressed_)
        recAt_ = in.mousePosition;
    AutoPilot::enabled = facts_.autopilot;
    // RecordFrame filed the pauses since the previous frame under this one, so they are delivered
    // at its start.
    for (int i = 0; i < facts_.pauseCount; ++i)
        engine_.DeliverApplicationPause(facts_.pauses[static_cast<std::size_t>(i)]);
    if (facts_.covered) TakenByAd(in);
    ++played_;
}

// One real frame can hold several logical ones, so presses are merged and scroll is summed: a
// click in the first is not lost to an empty second.
void ReplaySystem::LiveEdges::Take(const InputState& in) {
    for (std::size_t i = 0; i < down.size(); ++i) {
        down[i] = down[i] || in.down[i];
        up[i] = up[i] || in.up[i];
    }
    for (std::size_t b = 0; b < mouseDown.size(); ++b) {
        mouseDown[b] = mouseDown[b] || in.mouseDown[b];
        mouseUp[b] = mouseUp[b] || in.mouseUp[b];
    }
    scroll += in.mouseScroll;
}

// Adds to what the input already holds, then empties itself so that a press reaches the controls
// once.
void ReplaySystem::LiveEdges::GiveTo(InputState& in) {
    for (std::size_t i = 0; i < down.size(); ++i) {
        in.down[i] = in.down[i] || down[i];
        in.up[i] = in.up[i] || up[i];
    }
    for (std::size_t b = 0; b < mouseDown.size(); ++b) {
        in.mouseDown[b] = in.mouseDown[b] || mouseDown[b];
        in.mouseUp[b] = in.mouseUp[b] || mouseUp[b];
    }
    in.mouseScroll += scroll;
    *this = {};
}

void ReplaySystem::EndFrame(InputState& in) {
    // Frames that were recorded or ran while Idle were never swapped, so their input is left
    // alone.
    if (!swapped_) return;
    // Read before live_ overwrites it; the next PlayFrame hands it back to the level.
    if (state_ == State::Playing || state_ == State::Ended) gamePointerOver_ = in.pointerOverInterface;
    in = live_;
    swapped_ = false;
    // The engine clears these before the draw, where the controls read them: kept aside
    // till then, once (a second logical frame in the same real frame must not add them again).
    liveEdges_.Take(live_);
    in.ClearEdges();
    // PlayFrame has already counted this frame, so the replay ends only after its last recorded
    // frame has run.
    if (state_ == State::Playing && played_ >= flight_->frames) {
        state_ = State::Ended;
        engine_.RunAhead(0);
        engine_.SetPlayRate(0.0);
        Log::Infof("Replay reached its end: {} physics steps, {} of {} checksums differed.", steps_,
                   mismatches_, compared_);
    }
}

void ReplaySystem::FixedStep(float) {
    if (state_ == State::Recording && take_) {
        Take& t = *take_;
        t.pose.Step();
        // The step is counted after the pose has taken it in, so the first check covers steps 1 to
        // 30.
        if (++t.steps % t.rec.checkEvery == 0) t.rec.checks.push_back(t.pose.checksum());
        return;
    }
    if (state_ != State::Playing) return;
    pose_.Step();
    if (++steps_ % flight_->checkEvery != 0) return;
    // Step 30 is compared with checks[0] and step 60 with checks[1]; past the last kept check
    // nothing is compared.
    std::size_t i = steps_ / flight_->checkEvery - 1;
    if (i >= flight_->checks.size()) return;
    ++compared_;
    if (flight_->checks[i] == pose_.checksum()) return;
    // Only the first difference is logged here; later ones are counted for the totals logged at
    // the end.
    if (mismatches_++ == 0)
        Log::Warningf("The replay of level {} parts from its recording at physics step {}.", flight_->level,
                      steps_);
}

bool ReplaySystem::HoldApplicationPause(bool paused) {
    if (state_ == State::Recording && take_) {
        FrameFacts& f = take_->facts;
        if (f.pauseCount < FrameFacts::kMaxPauses)
            f.pauses[static_cast<std::size_t>(f.pauseCount++)] = paused;
        // False lets the level hear the pause as usual, while true further down keeps it from the
        // level.
        return false;
    }
    if (!replaying()) return false;
    // The player leaving the window pauses the replay; the level only hears the recorded ones.
    if (paused) SetPaused(true);
    return true;
}

void ReplaySystem::Present(float realDt) {
    if (state_ != State::Playing && state_ != State::Ended) {
        // Presses set aside while a scene loads are dropped, so a click made then does not reach
        // the controls once they appear.
        liveEdges_ = {};
        return;
    }
    InputState& in = engine_.input();
    liveEdges_.GiveTo(in);
    controls_->Update(*this, engine_, realDt, pose_);
    // The live input drives nothing else during a replay: what the controls left is spent,
    // or a press would come round again every real frame.
    in.ClearEdges();
    // Sound is off while the picture stands still or frames are run through unseen. The volume is
    // set on each call, so it returns as soon as none of these holds.
    const bool quietNow = paused_ || state_ == State::Ended || seeking();
    AudioListener::setVolume(quietNow ? 0.0f : SoundManager::StoredMasterVolume());
}

}  // namespace tv
