/*
 * Plays the game with random input from a seed and stops at the first sign that something broke.
 * Run goes round the scenes: VisitScene loads one, random actions send input events and advance
 * frames, and ReturnToMenu goes back to the menu, where MenuCensus compares the objects held with
 * an earlier visit. Frames go through Frame, which runs Check on the stored values, the live scene
 * controllers and the new log lines. The first call of Fail sets failed_, which turns later frames
 * into no-ops and lets the loops run out. SceneNames and ParseMonkey supply the scenes and the
 * settings, and RunMonkey ties them together.
 */
#include "app/Monkey.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <random>
#include <string_view>

#include "foundation/PlayerData.h"
#include "foundation/StoredKeys.h"
#include "menu/GarageModel.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scripting.h"
#include "platform/ads/AppStateNotifier.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/device/Application.h"
#include "platform/input/DesktopInput.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace tv {

namespace {

// The keys a player reaches for: back, confirm, fire, the arrows and the tilt keys.
constexpr SDL_Scancode kKeys[] = {
    SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE,    SDL_SCANCODE_TAB, SDL_SCANCODE_UP,
    SDL_SCANCODE_DOWN,   SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,    SDL_SCANCODE_I,   SDL_SCANCODE_J,
    SDL_SCANCODE_K,      SDL_SCANCODE_L,      SDL_SCANCODE_W,        SDL_SCANCODE_A,   SDL_SCANCODE_S,
    SDL_SCANCODE_D,      SDL_SCANCODE_F11,    SDL_SCANCODE_BACKSPACE};
constexpr SDL_GameControllerButton kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,         SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

// Stored counts the game keeps within a range whenever they are present.
struct StoredRange {
    const char* key;
    int lo, hi;
};
constexpr StoredRange kRanges[] = {
    {Keys::LevelComplete, 1, 30}, {Keys::UnlockLevelsMiniMode, 1, 20}, {Keys::ClaimRewardDB, 0, 6}};

// Each scene's controller; two of them alive at once would mean two scenes at once.
constexpr const char* kControllers[] = {"Splash", "MenuManager", "Game_Manager", "GameController"};

// Lives for a single run. It keeps references to the engine, the advance function and the config,
// so these must outlast it. All random choices come from rng_, in the order the actions ask for
// them; adding or reordering a draw changes what a given seed plays.
class Monkey {
  public:
    Monkey(Engine& engine, const std::function<void(double)>& advance, double frame,
           const MonkeyConfig& config)
        : engine_(engine), advance_(advance), frame_(frame), config_(config), rng_(config.seed) {}

    MonkeyResult Run();

  private:
    using Action = void (Monkey::*)();
    void Tap();
    void AimedTap();
    void Drag();
    void TouchTap();
    void KeyPress();
    void PadPress();
    void FocusChange();
    void AdClose();
    void Idle();

    void Frame();
    bool Fail(const std::string& what);
    bool Check();
    bool VisitScene(const std::string& name);
    void CloseFullScreenAd();
    bool ReturnToMenu();
    void ReleaseAll();
    void Note(const std::string& what);
    void Remember(std::string line);

    // Gives 0 to n - 1, so n must be at least 1; AimedTap checks for an empty list before it asks.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    // A point in window pixels, origin top-left (what the window's events carry).
    SDL_Point Anywhere() {
        // Braces evaluate their parts from left to right, so x is drawn before y; as arguments of
        // a plain function call the order would be up to the compiler, and a seed could play
        // differently.
        return {static_cast<int>(Uniform(0, static_cast<float>(engine_.input().screenWidth))),
                static_cast<int>(Uniform(0, static_cast<float>(engine_.input().screenHeight)))};
    }
    // Input goes through the same translation as the window's events and lands in the engine's
    // input, without passing SDL's event queue.
    void Send(SDL_Event e) { input_.Handle(e, engine_.input()); }
    void Mouse(Uint32 type, SDL_Point p);

    Engine& engine_;
    const std::function<void(double)>& advance_;
    double frame_;
    const MonkeyConfig& config_;
    std::mt19937 rng_;
    DesktopInput input_;
    MonkeyResult result_;
    std::deque<std::string> recent_;  // the last events, for the failure message
    // Kept for the whole run, so each return to the menu is compared with the first one of its
    // kind.
    MenuCensus menu_;
    std::uint64_t logSeen_ = 0;
    bool failed_ = false;
    bool unfocused_ = false;
};

// Called before the event is sent, so that the event that breaks something is already in the
// trail. One action is one event, however many frames it takes.
void Monkey::Note(const std::string& what) {
    ++result_.events;
    Remember(std::to_string(result_.events) + " " + what + " in " + engine_.activeSceneName());
    // The first word is the kind: "focus lost" and "focus back" are both counted under "focus".
    ++result_.kinds[what.substr(0, what.find(' '))];
    // A long run shows its progress in the log file.
    if (result_.events % 10000 == 0)
        Log::Infof("Monkey: {} events, {} frames, {} returns to the menu.", result_.events, result_.frames,
                   result_.menuReturns);
}

// Keeps the last 12 lines. Lines put in directly, such as a closed ad, have no number and do not
// count as events.
void Monkey::Remember(std::string line) {
    recent_.push_back(std::move(line));
    if (recent_.size() > 12) recent_.pop_front();
}

void Monkey::Mouse(Uint32 type, SDL_Point p) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so motion and button events need their own fields filled in; the type
    // decides which ones are read.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = p.x;
        e.motion.y = p.y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = p.x;
        e.button.y = p.y;
    }
    Send(e);
}

void Monkey::Tap() {
    SDL_Point p = Anywhere();
    Note("tap " + std::to_string(p.x) + "," + std::to_string(p.y));
    // The pointer moves to the spot before the press. The frame between press and release lets the
    // game see the button held, rather than both changes at once.
    Mouse(SDL_MOUSEMOTION, p);
    Mouse(SDL_MOUSEBUTTONDOWN, p);
    Frame();
    Mouse(SDL_MOUSEBUTTONUP, p);
    Frame();
}

void Monkey::AimedTap() {
    // Random points seldom land on a button; half the taps go where a player's would.
    std::vector<Selectable*> shown;
    for (Selectable* s : engine_.FindObjectsOfType<Selectable>())
        if (s->isActiveAndEnabled() && s->IsInteractable()) shown.push_back(s);
    if (shown.empty()) return Tap();
    Selectable* s = shown[static_cast<size_t>(Pick(static_cast<int>(shown.size())))];
    // The path is noted before the click, because the click may destroy the very button it lands
    // on.
    Note("press " + s->transform().Path());
    engine_.System<UiSystem>().Click(*s);
    Frame();
}

void Monkey::Drag() {
    SDL_Point a = Anywhere(), b = Anywhere();
    Note("drag " + std::to_string(a.x) + "," + std::to_string(a.y) + " to " + std::to_string(b.x) + "," +
         std::to_string(b.y));
    Mouse(SDL_MOUSEMOTION, a);
    Mouse(SDL_MOUSEBUTTONDOWN, a);
    Frame();
    // From 2 to 9 steps, and the last one lands exactly on b. From x 100 to 200 in 3 steps,
    // whole-number division gives 133, 166 and 200.
    int steps = 2 + Pick(8);
    for (int i = 1; i <= steps; ++i) {
        SDL_Point p{a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps};
        Mouse(SDL_MOUSEMOTION, p);
        Frame();
    }
    Mouse(SDL_MOUSEBUTTONUP, b);
    Frame();
}

void Monkey::TouchTap() {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = Pick(3);
    // SDL gives finger positions as fractions of the touch surface, not in pixels, so these are
    // drawn from 0 to 1.
    e.tfinger.x = Uniform(0, 1);
    e.tfinger.y = Uniform(0, 1);
    // The time is worked out from the frame count at 16 ms a frame rather than read from a clock,
    // so a seed repeats it. The release reuses the same event, keeping finger and place, 16 ms
    // later.
    e.tfinger.timestamp = static_cast<Uint32>(result_.frames * 16);
    Note("touch " + std::to_string(e.tfinger.x) + "," + std::to_string(e.tfinger.y));
    Send(e);
    Frame();
    e.type = SDL_FINGERUP;
    e.tfinger.timestamp += 16;
    Send(e);
    Frame();
}

void Monkey::KeyPress() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = kKeys[Pick(static_cast<int>(std::size(kKeys)))];
    Note(std::string("key ") + SDL_GetScancodeName(e.key.keysym.scancode));
    Send(e);
    // Held for 1 to 20 frames. When a frame fails, the rest of them do nothing, but the release is
    // still sent.
    int held = 1 + Pick(20);  // a tap, or held a while (tilting, steering)
    for (int i = 0; i < held; ++i) Frame();
    e.type = SDL_KEYUP;
    Send(e);
    Frame();
}

void Monkey::PadPress() {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 0;
    e.cbutton.button = static_cast<Uint8>(kPadButtons[Pick(static_cast<int>(std::size(kPadButtons)))]);
    Note("gamepad " + std::to_string(e.cbutton.button));
    Send(e);
    Frame();
    e.type = SDL_CONTROLLERBUTTONUP;
    Send(e);
    Frame();
}

void Monkey::FocusChange() {
    // The state lasts beyond this action: the game goes on without focus until the next focus
    // change or until ReleaseAll gives it back.
    unfocused_ = !unfocused_;
    Note(unfocused_ ? "focus lost" : "focus back");
    if (unfocused_) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        Send(e);
    }
    AppStateNotifier::Get().SetWindowFocused(!unfocused_);
    Frame();
}

void Monkey::AdClose() {
    std::string ignored;  // with no ad on screen there is nothing to close; that is fine
    // One time in four the ad is played to its end, otherwise its close button is pressed.
    bool toEnd = Pick(4) == 0;
    Note(toEnd ? "ad watched" : "ad closed");
    if (toEnd)
        HouseAdNetwork::Get().PlayToEnd(ignored);
    else
        HouseAdNetwork::Get().PressClose(ignored);
    Frame();
}

void Monkey::Idle() {
    int n = 1 + Pick(30);
    Note("wait " + std::to_string(n));
    for (int i = 0; i < n; ++i) Frame();
}

// Used when a scene is entered and after its events, so that a held key or a lost focus does not
// carry over into the next scene. It advances no frame itself.
void Monkey::ReleaseAll() {
    input_.ReleaseAll(engine_.input());
    if (unfocused_) {
        unfocused_ = false;
        AppStateNotifier::Get().SetWindowFocused(true);
    }
}

void Monkey::Frame() {
    // After a failure the remaining steps of an action still run through here; stopping now keeps
    // the game and the counts as they were when it failed.
    if (failed_) return;
    advance_(frame_);
    ++result_.frames;
    ++result_.scenes[engine_.activeSceneName()];
    // The result can be dropped, because Check reports through Fail, which sets failed_ for the
    // loops to see.
    Check();
}

// Keeps the first failure and ignores later ones. It returns false in both cases, so a caller can
// report and give up in one statement.
bool Monkey::Fail(const std::string& what) {
    if (failed_) return false;
    failed_ = true;
    std::string trail;
    for (auto& r : recent_) trail += "\n  " + r;
    result_.failure = "monkey seed " + std::to_string(config_.seed) + ", event " +
                      std::to_string(result_.events) + " in " + engine_.activeSceneName() + ": " + what +
                      "\nlast events:" + trail;
    return false;
}

bool Monkey::Check() {
    for (const auto& r : kRanges) {
        if (!Prefs::HasKey(r.key)) continue;
        int v = Prefs::GetInt(r.key, r.lo);
        if (v < r.lo || v > r.hi)
            return Fail("stored \"" + std::string(r.key) + "\" is " + std::to_string(v) + ", outside " +
                        std::to_string(r.lo) + "-" + std::to_string(r.hi));
    }
    // The balance in memory and the stored one are tested apart, as either could go below zero
    // without the other.
    if (PlayerData::currency < 0) return Fail("the balance is " + std::to_string(PlayerData::currency));
    if (Prefs::GetInt(Keys::Cash, 0) < 0)
        return Fail("the stored balance is " + std::to_string(Prefs::GetInt(Keys::Cash, 0)));

    if (engine_.activeSceneName().empty()) return Fail("no scene is active");
    // Holds the controller type already found alive; finding a second type means that two scenes
    // overlap.
    std::string live;
    for (const char* c : kControllers)
        if (engine_.FindComponentByTypeName(c, false)) {
            if (!live.empty()) return Fail("two scenes at once: " + live + " and " + c + " are both alive");
            live = c;
        }

    const auto& lines = Log::Lines();
    std::uint64_t total = Log::Total();
    // The log counts all lines but may hold fewer, so the new ones are the last (total - logSeen_)
    // of those held, at most all of them. With 500 seen, 520 in total and 1000 held, the last 20
    // are read.
    size_t fresh = static_cast<size_t>(std::min<std::uint64_t>(total - logSeen_, lines.size()));
    logSeen_ = total;
    for (size_t i = lines.size() - fresh; i < lines.size(); ++i) {
        if (lines[i].level != LogLevel::Error) continue;
        // An expected text may stand anywhere in the line, and upper and lower case count.
        bool expected =
            std::any_of(config_.expected.begin(), config_.expected.end(),
                        [&](const std::string& e) { return lines[i].text.find(e) != std::string::npos; });
        if (!expected) return Fail("error line: " + lines[i].text);
    }
    return true;
}

// Nobody leaves a scene from under a full-screen ad: the player closes it first (a rewarded ad
// then pays nothing), waiting for its close button when that is still to come.
void Monkey::CloseFullScreenAd() {
    HouseAdNetwork& net = HouseAdNetwork::Get();
    if (!net.fullScreen()) return;
    Remember("   the full-screen ad closed before leaving " + engine_.activeSceneName());
    std::string ignored;
    // Close is pressed again on each frame, as a press before the button is there has no effect. A
    // failure during the wait ends it, and the Fail below then leaves the first message in place.
    for (int i = 0; i < 1200 && net.fullScreen() && !failed_; ++i) {
        net.PressClose(ignored);
        Frame();
    }
    if (net.fullScreen()) Fail("the full-screen ad did not close in 1200 frames after its close was pressed");
}

bool Monkey::VisitScene(const std::string& name) {
    // The ad goes first, since closing it takes frames in the old scene; input is released after
    // that, right before the load is asked for.
    CloseFullScreenAd();
    ReleaseAll();
    auto op = engine_.LoadSceneAsync(name);
    int asked = 1;
    for (int i = 0; i < 600 && !op->isDone() && !failed_; ++i) {
        // The game's own load (a level the monkey pressed) can take the place of the monkey's:
        // once that has landed, the monkey asks again.
        if (!engine_.sceneLoadPending() && asked < 3) {
            // No load is pending and the monkey's own is not done, so another load has taken its
            // place. It asks three times at most, and all of them share the 600 frames.
            Remember("   the game loaded \"" + engine_.activeSceneName() + "\" in place of \"" + name +
                     "\"; asked again");
            op = engine_.LoadSceneAsync(name);
            ++asked;
        }
        // A scene that holds its activation back (a loading screen) is let go.
        if (!op->allowSceneActivation && op->progress() >= 0.9f) op->allowSceneActivation = true;
        Frame();
    }
    if (failed_) return false;
    // Tested before isDone, so that a load that failed is not reported as one that ran out of
    // time.
    if (op->failed()) return Fail("scene \"" + name + "\" could not be loaded");
    if (!op->isDone()) return Fail("scene \"" + name + "\" did not finish loading in 600 frames");
    return true;
}

bool Monkey::ReturnToMenu() {
    if (!VisitScene("Menu")) return false;
    for (int i = 0; i < 5; ++i) Frame();  // the menu's Start and first frames make what they make
    if (failed_) return false;
    ++result_.menuReturns;
    // Taken on the first return and kept as the figure for the report; the leak test compares
    // paths in menu_ instead.
    if (result_.menuObjects == 0) result_.menuObjects = engine_.objectCount();
    std::string leak = menu_.Take(engine_);
    result_.menuLayouts = menu_.layouts();
    // True when nothing leaked; otherwise Fail records the leak and makes the result false.
    return leak.empty() || Fail(leak);
}

MonkeyResult Monkey::Run() {
    // Picked with equal chance, so an action's share is the number of times it is listed: AimedTap
    // stands here twice and gets 2 in 10.
    static constexpr Action kActions[] = {
        &Monkey::Tap,      &Monkey::AimedTap, &Monkey::AimedTap,    &Monkey::Drag,    &Monkey::TouchTap,
        &Monkey::KeyPress, &Monkey::PadPress, &Monkey::FocusChange, &Monkey::AdClose, &Monkey::Idle};
    // Lines logged before the run are not held against it.
    logSeen_ = Log::Total();
    // A tap on the exit panel's YES quits the game; the monkey counts it and plays on, as a
    // player who starts the game again would.
    Application::SetQuitHandler([this] {
        ++result_.quits;
        Application::CancelQuit();
    });
    // The handler captures this monkey, which is gone once the run returns. The destructor removes
    // the handler on each way out, the early return included.
    struct Unhook {
        ~Unhook() { Application::SetQuitHandler({}); }
    } unhook;
    std::vector<std::string> scenes = config_.scenes.empty() ? SceneNames(Assets::Folder()) : config_.scenes;
    if (scenes.empty()) {
        Fail("there are no scenes to visit");
        return result_;
    }
    // The start scene first: it makes what outlives every scene (the ad manager), so the
    // menu's object count is comparable from the first return on.
    size_t next = 0;
    while (!failed_ && result_.events < config_.events) {
        const std::string& scene = scenes[next++ % scenes.size()];
        if (!VisitScene(scene)) break;
        // The event count at which this scene ends, cut to the whole run's limit. With 1000 events
        // and 300 per scene the visits end at 300, 600, 900 and 1000.
        long long until = std::min(config_.events, result_.events + config_.eventsPerScene);
        while (!failed_ && result_.events < until)
            (this->*kActions[Pick(static_cast<int>(std::size(kActions)))])();
        ReleaseAll();
        // The last scene is followed by a return to the menu too, even when the events are used
        // up, so what it leaves behind is still compared.
        if (!failed_ && scene != "Start") ReturnToMenu();
    }
    return result_;
}

// Every live object by its path, counted (a list of items holds several of the same path).
std::map<std::string, int> ObjectsByPath(const Engine& engine) {
    std::map<std::string, int> paths;
    // Transforms still to be visited; a list instead of recursion, so a deep hierarchy does not
    // use up the call stack.
    std::vector<Transform*> open;
    for (SceneObject* o : engine.RootObjects()) open.push_back(&o->transform());
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        ++paths[t->Path()];
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
    return paths;
}

// What is held more or less than the first time: +2 "Canvas/Notice", -1 "Menu Camera".
std::string Difference(const std::map<std::string, int>& was, const std::map<std::string, int>& now) {
    std::string out;
    auto add = [&](int d, const std::string& path) {
        if (d == 0) return;
        out += (out.empty() ? "" : ", ") + std::string(d > 0 ? "+" : "") + std::to_string(d) + " \"" + path +
               "\"";
    };
    // The first loop covers the paths there are now, whether new, more or fewer; the second adds
    // those that are gone altogether. From A 1, B 2 to A 3 it gives +2 "A", -2 "B".
    for (const auto& [path, n] : now) {
        auto it = was.find(path);
        add(n - (it == was.end() ? 0 : it->second), path);
    }
    for (const auto& [path, n] : was)
        if (!now.count(path)) add(-n, path);
    return out;
}

std::string Total(const std::map<std::string, int>& paths) {
    int n = 0;
    for (const auto& entry : paths) n += entry.second;
    return std::to_string(n);
}

}  // namespace

// A garage plane builds its model the first time it is shown: the plane the scene file shows,
// and the stored choice when that is another one.
std::string MenuCensus::BuiltGaragePlanes(const Engine& engine) {
    // These names become the key under which Take keeps its first count. The search includes
    // inactive planes, because one that was built and then hidden still holds its model.
    std::string built;
    for (SceneObject* root : engine.RootObjects())
        for (GarageModel* g : root->GetComponentsInChildren<GarageModel>(true))
            if (g->awoken()) built += (built.empty() ? "\"" : ", \"") + g->object().name + "\"";
    return built.empty() ? "none" : built;
}

std::string MenuCensus::Take(const Engine& engine) {
    std::string planes = BuiltGaragePlanes(engine);
    std::map<std::string, int> now = ObjectsByPath(engine);
    // Showing another plane adds objects without being a leak, so each set of built planes has its
    // own first count. A set met for the first time is stored and passes; later visits must match
    // it path by path, so one object gone and another added is reported even when the totals
    // agree.
    auto [first, isNew] = firsts_.try_emplace(planes, now);
    if (isNew || now == first->second) return {};
    return "the menu holds " + Total(now) + " objects after returning, " + Total(first->second) +
           " the first time with garage planes " + planes +
           " built (objects leak): " + Difference(first->second, now);
}

Json MonkeyResult::ToJson() const {
    Json j = {{"events", events},
              {"frames", frames},
              {"kinds", kinds},
              {"scenes", scenes},
              {"menu_returns", menuReturns},
              {"menu_objects", menuObjects},
              {"menu_layouts", menuLayouts},
              {"quits", quits}};
    // The key is left out when the run found nothing, so its presence marks a failed run.
    if (!failure.empty()) j["failure"] = failure;
    return j;
}

std::vector<std::string> SceneNames(const std::string& assetFolder) {
    std::vector<std::string> names;
    // A missing folder ends in an empty list rather than an exception, and Run then reports that
    // there are no scenes.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(assetFolder) / "scenes", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // The order in which a folder is listed is not fixed, and a seed repeats its run only when the
    // scenes come in the same order.
    std::sort(names.begin(), names.end());
    auto start = std::find(names.begin(), names.end(), "Start");
    // Brings "Start" to the front and keeps the order of the others: Game, Menu, Start, Test
    // becomes Start, Game, Menu, Test.
    if (start != names.end()) std::rotate(names.begin(), start, start + 1);
    return names;
}

// Keys that are absent leave the values already in out, so the caller's defaults stand. On false,
// out may be partly changed, since the scenes are stored before the expected errors are looked at.
bool ParseMonkey(const Json& v, MonkeyConfig& out, std::string& error) {
    if (!v.is_object()) {
        error = "expected {\"seed\": 7, \"events\": 1000}";
        return false;
    }
    auto whole = [&](const char* key, long long lo, long long hi, long long& to) {
        if (!v.contains(key) || Scripting::WholeIn(v[key], lo, hi, to)) return true;
        error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return false;
    };
    auto texts = [&](const char* key, std::vector<std::string>& to) {
        if (!v.contains(key)) return true;
        // An empty list is accepted; for the scenes it means all of them, as when the key is
        // absent.
        if (v[key].is_array() &&
            std::all_of(v[key].begin(), v[key].end(), [](const Json& s) { return s.is_string(); })) {
            to = v[key].get<std::vector<std::string>>();
            return true;
        }
        error = std::string("\"") + key + "\" must be a list of texts";
        return false;
    };
    static constexpr std::string_view kOptions[] = {"seed", "events", "events_per_scene", "scenes",
                                                    "expect_errors"};
    // Unknown keys are refused before the values are read, so a misspelt option is reported
    // instead of leaving its default in place unnoticed.
    for (auto& [key, value] : v.items())
        if (std::find(std::begin(kOptions), std::end(kOptions), key) == std::end(kOptions)) {
            error = "unknown key \"" + key + "\" (seed, events, events_per_scene, scenes, expect_errors)";
            return false;
        }
    // Read into a wider number first, because the range check works on long long; the limit of
    // 0xffffffff makes the cast back to a 32-bit unsigned lossless.
    long long seed = out.seed;
    // The chain stops at the first value that does not fit, so error names that one.
    if (!whole("seed", 0, 0xffffffffLL, seed) || !whole("events", 0, 1'000'000'000LL, out.events) ||
        !whole("events_per_scene", 1, 1'000'000'000LL, out.eventsPerScene) || !texts("scenes", out.scenes) ||
        !texts("expect_errors", out.expected))
        return false;
    out.seed = static_cast<unsigned>(seed);
    return true;
}

MonkeyResult RunMonkey(Engine& engine, const std::function<void(double)>& advance, double frame,
                       const MonkeyConfig& config) {
    // A new monkey per call, so counts, trail and random state start afresh; the references it
    // takes are used during this call alone.
    Monkey monkey(engine, advance, frame, config);
    return monkey.Run();
}

}  // namespace tv
