/*
 * Runs a JSON script against the engine: a first scene, then a list of steps performed in order,
 * each an object with one verb. The script's outer shape is checked first; a step's verb and value
 * are checked only when the step is reached, so earlier steps have already taken effect by then.
 * Verbs registered through Scripting are tried before the built-in ones, and input goes through
 * the window's hooks where they exist. The frames of the steps pass through one wrapped advance
 * function, which throws once the run is asked to stop, and Run turns that into an orderly end.
 * Snapshots, monkey results, memory figures and the error gather in the runner until the report is
 * built from them.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "app/Monkey.h"
#include "app/RunStop.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Scripting.h"
#include "platform/device/ProcessMemory.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace tv {

namespace {

// Long enough for any run a script means; a longer number is a slip that would hang the run.
constexpr double kMaxWaitSeconds = 86400.0;
constexpr double kWaitForSeconds = 60.0;  // a scene load that takes longer has failed
// The refusal text in FramesStep spells this number out, so the two change together.
constexpr long long kMaxFrames = 10'000'000;

// Thrown after the frame in which the game quit or a signal arrived: it unwinds whatever
// loop of frames the step was in.
struct RunEnded {};

// The step's verb: its one key that is not "get" or "args"; empty when it has none.
std::string Verb(const Json& step) {
    // With two verbs in a step this returns whichever comes first in the iteration; ShapeError
    // refuses such a step by its size, so the choice never matters.
    for (auto& [k, v] : step.items())
        if (k != "get" && k != "args") return k;
    return "";
}

// What is wrong with a step's shape (before its verb is looked at), or empty.
std::string ShapeError(const Json& step) {
    if (!step.is_object() || step.empty()) return "a step is an object with one verb";
    std::string verb = Verb(step);
    if (verb.empty()) return "a step needs a verb (\"get\" goes with \"report\", \"args\" with \"call\")";
    // One key that is a verb is a whole step. Two keys pass only as "report" with "get" or "call"
    // with "args"; {"wait": 1, "args": []} is refused here, since its second key belongs to
    // another verb.
    if (step.size() == 1) return "";
    if (step.size() == 2 &&
        ((verb == "report" && step.contains("get")) || (verb == "call" && step.contains("args"))))
        return "";
    return "a step holds exactly one verb";
}

// Reads exactly n numbers into `out`, which must have room for them. The entries are written as
// they are read, so after a false return `out` may be partly filled and must not be used.
bool AsPoint(const Json& v, size_t n, float* out) {
    if (!v.is_array() || v.size() != n) return false;
    for (size_t k = 0; k < n; ++k)
        if (!Scripting::FloatIn(v[k], out[k])) return false;
    return true;
}

}  // namespace

// Each verb's handler: performs the step, or returns false with `why` set.
const std::map<std::string, ScriptRunner::Handler>& ScriptRunner::Handlers() {
    // Built on the first call and shared by all runners. Verbs that differ only in direction share
    // a handler, which is why each handler is also given the verb: Pointer presses for
    // "pointer_down" and releases for the other.
    static const std::map<std::string, Handler> handlers = {
        {"set_int", &ScriptRunner::SetInt},
        {"set_float", &ScriptRunner::SetFloat},
        {"set_string", &ScriptRunner::SetString},
        {"delete_all", &ScriptRunner::DeleteAll},
        {"load", &ScriptRunner::Load},
        {"wait", &ScriptRunner::Wait},
        {"frames", &ScriptRunner::FramesStep},
        {"call", &ScriptRunner::CallStep},
        {"click", &ScriptRunner::ClickStep},
        {"tap", &ScriptRunner::TapStep},
        {"pointer_down", &ScriptRunner::Pointer},
        {"pointer_up", &ScriptRunner::Pointer},
        {"key_down", &ScriptRunner::Key},
        {"key_up", &ScriptRunner::Key},
        {"pad_down", &ScriptRunner::Pad},
        {"pad_up", &ScriptRunner::Pad},
        {"pad_axis", &ScriptRunner::Pad},
        {"accelerometer", &ScriptRunner::Accelerometer},
        {"clock", &ScriptRunner::ClockStep},
        {"report", &ScriptRunner::ReportStep},
        {"screenshot", &ScriptRunner::Screenshot},
        {"draw", &ScriptRunner::DrawStep},
        {"window", &ScriptRunner::WindowStep},
        {"wait_for", &ScriptRunner::WaitFor},
        {"monkey", &ScriptRunner::MonkeyStep},
        {"memory", &ScriptRunner::MemoryStep},
    };
    return handlers;
}

ScriptRunner::ScriptRunner(Engine& engine, Json script, std::string scriptName,
                           std::function<void(double)> advance)
    : engine_(engine),
      script_(std::move(script)),
      name_(std::move(scriptName)),
      advance_([inner = std::move(advance)](double dt) {
          inner(dt);
          // Checked after the frame, so the frame in which the quit was asked for still runs
          // whole. The throw must reach the catch in Run; frames driven through advance_ from
          // outside Run would let it escape.
          if (RunStop::Requested()) throw RunEnded{};
      }) {}

void ScriptRunner::StepHeadless(Engine& engine, double dt) {
    engine.Advance(dt);
}

// A frame time a script may ask for: from 0.1 ms (shorter ones would take forever to play a
// second, or none at all) to 1 s.
static bool FrameTimeIn(const Json& v, double& out) {
    if (!v.is_number()) return false;
    double t = v.get<double>();
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused as well.
    if (!(t >= ScriptRunner::kShortestFrame && t <= ScriptRunner::kLongestFrame)) return false;
    out = t;
    return true;
}

// Sets the shortest and longest frame time from a number or a pair, or returns what is wrong with
// the value. Both ends are parsed into locals first, so a refused value leaves the previous frame
// times in place.
std::string ScriptRunner::ReadFrameTimes(const Json& v) {
    if (v.is_array()) {
        double lo = 0, hi = 0;
        if (v.size() != 2 || !FrameTimeIn(v[0], lo) || !FrameTimeIn(v[1], hi))
            return "\"frame\" as a range is [shortest, longest], two frame times in seconds from 0.0001 to "
                   "1, "
                   "not " +
                   DumpJson(v);
        if (lo > hi) return "\"frame\" " + DumpJson(v) + ": the shortest frame time comes first";
        frameMin_ = lo;
        frameMax_ = hi;
        return "";
    }
    double t = 0;
    if (!FrameTimeIn(v, t))
        return "\"frame\" must be a frame time in seconds from 0.0001 to 1, or a range [shortest, longest], "
               "not " +
               DumpJson(v);
    // Equal ends are how the rest of the class recognises a fixed frame time: NextFrameTime then
    // draws nothing and RunFor counts frames instead of adding up time.
    frameMin_ = frameMax_ = t;
    return "";
}

double ScriptRunner::NextFrameTime() {
    // A fixed frame time takes no number from the generator.
    if (frameMax_ <= frameMin_) return frameMin_;
    // 53 random bits, so the same seed draws the same frame times with any standard library.
    double u = static_cast<double>(frameRng_() >> 11) * 0x1.0p-53;
    // Since u is at least 0 and below 1, the result stays within the range: for [0.01, 0.03] and u
    // = 0.25 it is 0.01 + 0.02 * 0.25 = 0.015 s.
    return frameMin_ + (frameMax_ - frameMin_) * u;
}

// Checks the script's keys and the shape of every step, reads the frame times and seeds their
// generator. Unknown verbs and bad values are not found here but in Perform. Run calls this itself
// unless an earlier call has already succeeded.
bool ScriptRunner::Validate() {
    validated_ = false;
    // Before anything copies or prints it: both walk the value by recursion.
    if (NestsDeeperThan(script_)) {
        error_ = name_ + ": the script nests lists and objects deeper than " + std::to_string(kMaxJsonDepth) +
                 " levels";
        // Step -1 marks an error that belongs to the script as a whole and not to one of its
        // steps, which count from 0.
        errorInfo_ = {{"step", -1}, {"message", error_}};
        return false;
    }
    if (!script_.is_object()) {
        error_ = name_ + ": a script is a JSON object {\"scene\", \"frame\", \"steps\"}";
        return false;
    }
    for (auto& [k, v] : script_.items())
        if (k != "scene" && k != "frame" && k != "steps" && k != "comment") {
            error_ = name_ + ": unknown key \"" + k + "\"";
            return false;
        }
    // The contains() test has to come first: operator[] on a JSON object that is not const would
    // add the missing key with a null value.
    if (script_.contains("scene") && !script_["scene"].is_string()) {
        error_ = name_ + ": \"scene\" must be a scene name";
        return false;
    }
    if (script_.contains("frame")) {
        std::string why = ReadFrameTimes(script_["frame"]);
        if (!why.empty()) {
            error_ = name_ + ": " + why;
            errorInfo_ = {{"step", -1}, {"field", "frame"}, {"message", error_}};
            return false;
        }
    }
    // Seeded from the engine's seed on each validation, so validating again starts the same
    // sequence of frame times over.
    frameRng_.seed(0x9e3779b97f4a7c15ull ^ engine_.config().seed);
    if (!script_.contains("steps") || !script_["steps"].is_array()) {
        error_ = name_ + ": \"steps\" must be a list";
        return false;
    }
    const Json& steps = script_["steps"];
    for (size_t i = 0; i < steps.size(); ++i) {
        std::string why = ShapeError(steps[i]);
        if (!why.empty()) return Fail(i, steps[i], why);
    }
    validated_ = true;
    return true;
}

// Records and logs a step's failure. It returns false in every case, so a caller can fail and
// leave in one statement; `index` counts from 0, as it does in the report.
bool ScriptRunner::Fail(size_t index, const Json& step, const std::string& why) {
    error_ = name_ + ": step " + std::to_string(index) + " " + DumpJson(step) + ": " + why;
    errorInfo_ = {{"step", index}, {"text", DumpJson(step)}, {"message", why}};
    Log::Error(error_);
    return false;
}

void ScriptRunner::Frames(long long n) {
    // Each frame asks for its own time, so with a range the frames of one step differ in length.
    for (long long i = 0; i < n; ++i) advance_(NextFrameTime());
}

void ScriptRunner::RunFor(double seconds) {
    if (frameMax_ <= frameMin_) {
        // Rounds to the nearest whole frame, which avoids the drift of summing: 0.5 s at 0.02 s a
        // frame is 25 frames. A wait shorter than half a frame, such as 0.009 s here, runs none.
        Frames(std::llround(seconds / frameMin_));
        return;
    }
    // With varying frames the time is added up instead, so the wait may overrun by part of its
    // last frame; 1 s with frames of 0.02 to 0.05 s takes roughly 20 to 50 of them. The small
    // margin keeps a sum that rounding left a hair short from costing one more frame.
    for (double ran = 0; ran + 1e-9 < seconds;) {
        double dt = NextFrameTime();
        advance_(dt);
        ran += dt;
    }
}

// Loads a scene in the background while the game's frames go on, as a load within the game would.
// A scene whose activation the game holds back counts as loaded once its progress reaches 0.9, so
// on return it need not be the active one yet.
bool ScriptRunner::LoadScene(const std::string& name, std::string& err) {
    auto op = engine_.LoadSceneAsync(name);
    for (int i = 0; i < 100000 && !op->isDone(); ++i) {
        advance_(NextFrameTime());
        if (!op->allowSceneActivation && op->progress() >= 0.9f) break;  // held back by the game
    }
    // Asked after the loop, because a failed load is told apart from a finished one only by this
    // flag.
    if (op->failed()) {
        err = "scene \"" + name + "\" could not be loaded (see the log)";
        return false;
    }
    return true;
}

// Performs the script from its first scene to its last step and stops at the first step that
// fails. True means the steps were done or the game itself quit; a signal gives false, though what
// was gathered up to then stays available to Report.
bool ScriptRunner::Run() {
    if (!validated_ && !Validate()) return false;
    const Json& steps = script_["steps"];
    std::string first = script_.value("scene", std::string("Start"));
    if (!engine_.LoadScene(first)) {
        error_ = name_ + ": the first scene \"" + first + "\" could not be loaded (see the log)";
        errorInfo_ = {{"step", -1}, {"text", first}, {"message", error_}};
        return false;
    }
    // Declared outside the try block so that the handler still knows which step was running when
    // RunEnded was thrown.
    size_t i = 0;
    try {
        for (; i < steps.size(); ++i) {
            if (!Perform(i, steps[i])) return false;
            if (RunStop::Requested()) throw RunEnded{};  // a step with no frames of its own
        }
    } catch (const RunEnded&) {
        return Ended(i);
    }
    return true;
}

// The game quitting ends the run as its last step would: the steps after it are not run.
// A signal ends it early: the report is written, and the run counts as not done.
bool ScriptRunner::Ended(size_t index) {
    const Json& steps = script_["steps"];
    // The step in progress is not counted as left: a script of 10 steps stopped in step 3 has 10 -
    // 3 - 1 = 6 left.
    ended_ = {{"step", index},
              {"by", RunStop::Reason()},
              {"time", engine_.time()},
              {"steps_left", steps.size() - index - 1}};
    Log::Infof("{}: the run ended at step {}: {}.", name_, index, RunStop::Reason());
    // No signal means that the game asked to quit, which a script may well intend, so no error is
    // recorded.
    if (RunStop::Signal() == 0) return true;
    error_ = name_ + ": step " + std::to_string(index) + ": stopped by " + RunStop::Reason();
    errorInfo_ = {
        {"step", index}, {"text", DumpJson(steps[index])}, {"message", "stopped by " + RunStop::Reason()}};
    return false;
}

// Finds the step's verb and hands it over. Handlers only say why they refuse; the step's number
// and text are added here by Fail, so each refusal reads the same in the log and the report.
bool ScriptRunner::Perform(size_t i, const Json& step) {
    std::string why = ShapeError(step);
    if (!why.empty()) return Fail(i, step, why);
    const std::string verb = Verb(step);
    const Json& v = step.at(verb);
    // Registered verbs come first, so one that bears a built-in name is used in its place. They
    // receive nothing but the verb's value, hence the test for a second key, which ShapeError lets
    // through for "report" and "call".
    if (const Scripting::Verb* ext = Scripting::FindVerb(verb)) {
        if (step.size() != 1) return Fail(i, step, "a step holds exactly one verb");
        if (!(*ext)(v, why)) return Fail(i, step, why);
        return true;
    }
    auto it = Handlers().find(verb);
    if (it == Handlers().end()) return Fail(i, step, "unknown verb \"" + verb + "\"");
    if (!(this->*(it->second))(verb, step, v, why)) return Fail(i, step, why);
    return true;
}

bool ScriptRunner::SetInt(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_object() || v.empty()) return Refuse(why, "expected {\"Key\": value}");
    // All values are checked before the first is stored, so a refused step leaves the settings as
    // they were. With {"A": 1, "B": "x"}, A is not written either.
    for (auto& [key, value] : v.items()) {
        long long n = 0;
        if (!Scripting::WholeIn(value, std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max(), n))
            return Refuse(why, "\"" + key + "\" needs a whole number from -2147483648 to 2147483647, not " +
                                   DumpJson(value));
    }
    for (auto& [key, value] : v.items()) Prefs::SetInt(key, static_cast<int>(value.get<long long>()));
    return true;
}

bool ScriptRunner::SetFloat(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_object() || v.empty()) return Refuse(why, "expected {\"Key\": value}");
    float f = 0;
    for (auto& [key, value] : v.items())
        if (!Scripting::FloatIn(value, f))
            return Refuse(why, "\"" + key +
                                   "\" needs a number a float can hold (at most 3.4e38 either way), not " +
                                   DumpJson(value));
    // The second pass converts again because the check above kept only the last value in `f`.
    for (auto& [key, value] : v.items()) {
        Scripting::FloatIn(value, f);
        Prefs::SetFloat(key, f);
    }
    return true;
}

bool ScriptRunner::SetString(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_object() || v.empty()) return Refuse(why, "expected {\"Key\": value}");
    for (auto& [key, value] : v.items())
        if (!value.is_string()) return Refuse(why, "\"" + key + "\" needs a text");
    // Stored in a loop of its own for the same reason as in SetInt: one entry that is no text must
    // keep the others from being written.
    for (auto& [key, value] : v.items()) Prefs::SetString(key, value.get<std::string>());
    return true;
}

bool ScriptRunner::DeleteAll(const std::string&, const Json&, const Json&, std::string&) {
    Prefs::DeleteAll();
    return true;
}

bool ScriptRunner::Load(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected a scene name");
    return LoadScene(v.get<std::string>(), why);
}

bool ScriptRunner::Wait(const std::string&, const Json&, const Json& v, std::string& why) {
    // Anything but a number becomes -1, which falls outside the range and is refused by the same
    // test as a negative time; NaN fails it too.
    double seconds = v.is_number() ? v.get<double>() : -1;
    if (!(seconds >= 0 && seconds <= kMaxWaitSeconds)) return Refuse(why, "expected seconds from 0 to 86400");
    RunFor(seconds);
    return true;
}

// A scene loaded in the background becomes active after however long the load takes, a
// number of frames that differs from run to run; the frames after this step do not.
bool ScriptRunner::WaitFor(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected a type name");
    std::string type = v.get<std::string>();
    // Checked before waiting, so a misspelled type is refused at once and not after a minute of
    // frames.
    if (!TypeRegistry::Find(type)) return Refuse(why, "unknown type \"" + type + "\"");
    // The search comes before each frame, so a type that is already live costs no frame. Time is
    // counted in the game's seconds, not the wall clock's, and an object on a hidden panel also
    // ends the wait, since FindLive accepts inactive ones.
    for (double waited = 0; !FindLive(type);) {
        if (waited + 1e-9 >= kWaitForSeconds)
            return Refuse(why, "no live " + type + " after " +
                                   std::to_string(static_cast<int>(kWaitForSeconds)) + " s");
        double dt = NextFrameTime();
        advance_(dt);
        waited += dt;
    }
    return true;
}

bool ScriptRunner::FramesStep(const std::string&, const Json&, const Json& v, std::string& why) {
    long long n = 0;
    if (!Scripting::WholeIn(v, 0, kMaxFrames, n))
        return Refuse(why, "expected a frame count from 0 to 10000000");
    Frames(n);
    return true;
}

bool ScriptRunner::CallStep(const std::string&, const Json& step, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected \"Type.Operation\"");
    // Without "args" the operation is called with an empty list.
    Json args = step.value("args", Json::array());
    if (!args.is_array()) return Refuse(why, "\"args\" must be a list");
    return Call(v.get<std::string>(), args, why);
}

bool ScriptRunner::ClickStep(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected \"Type.field\" or an object path");
    return Click(v.get<std::string>(), why);
}

// A player's tap on what is shown at the middle of the object: the pointer goes down there
// and up a frame later, through the window's event queue in a window. Refused when the
// object is not shown or something else is on top there.
bool ScriptRunner::TapStep(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected \"Type.field\" or an object path");
    SceneObject* target = FindTarget(v.get<std::string>(), why);
    if (!target) return false;
    UiPlacement at = UiLayout::Resolve(*target);
    // An inactive parent hides the object too, so the whole hierarchy is asked, and the placement
    // must be valid for its middle to mean anything.
    if (!target->activeInHierarchy() || !at.valid())
        return Refuse(why, "\"" + target->name + "\" is not shown, so it cannot be tapped");
    Vector2 middle = at.screen.center();
    SceneObject* top = engine_.System<UiSystem>().Raycast(middle);
    bool onIt = false;
    // The hit is often a child of the object, such as the label on a button, so the walk goes from
    // the hit up through its parents until it meets the target. When nothing is hit the loop does
    // not run and the tap is refused.
    for (Transform* t = top ? &top->transform() : nullptr; t && !onIt; t = t->parent())
        onIt = &t->object() == target;
    if (!onIt)
        return Refuse(why, "\"" + target->name + "\" is covered by \"" +
                               (top ? top->transform().Path() : "nothing") + "\" at its middle");
    const InputState& in = engine_.input();
    // PressPointer expects reference coordinates of 1920 x 1080, so the pixel position is scaled:
    // the middle (640, 360) of a 1280 x 720 screen becomes (960, 540). The lower bound of 1 avoids
    // dividing by a screen size of zero.
    float x = middle.x * 1920.0f / static_cast<float>(std::max(1, in.screenWidth));
    float y = middle.y * 1080.0f / static_cast<float>(std::max(1, in.screenHeight));
    PressPointer(engine_, x, y, true);
    // One frame has to pass between press and release so the game sees the pointer held; the
    // second lets it react to the release before the next step.
    Frames(1);
    PressPointer(engine_, x, y, false);
    Frames(1);
    return true;
}

bool ScriptRunner::Pointer(const std::string& verb, const Json&, const Json& v, std::string& why) {
    float p[2];
    if (!AsPoint(v, 2, p)) return Refuse(why, "expected [x, y]");
    // No frame runs here, so a press stays down through the following steps until a "pointer_up",
    // which is how a script makes a drag.
    PressPointer(engine_, p[0], p[1], verb == "pointer_down");
    return true;
}

void ScriptRunner::PressPointer(Engine& engine, float x, float y, bool down) {
    // The hook takes reference coordinates as they are. Only without one is the position turned
    // into pixels here: x = 300 on a screen 1280 wide gives 300 * 1280 / 1920 = 200.
    if (auto& hook = Scripting::pointerHook()) {
        hook(x, y, down);
        return;
    }
    auto& in = engine.input();
    // Reference canvas coordinates (1920 x 1080, origin bottom-left) to screen pixels.
    in.mousePosition = {x * static_cast<float>(in.screenWidth) / 1920.0f,
                        y * static_cast<float>(in.screenHeight) / 1080.0f};
    in.SetMouseButton(0, down);
}

bool ScriptRunner::Key(const std::string& verb, const Json&, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected a key name such as \"Escape\"");
    KeyCode key = KeyFromName(v.get<std::string>());
    // KeyCode::None stands for a name that was not recognised, so it can never be sent as a key.
    if (key == KeyCode::None) return Refuse(why, "unknown key \"" + v.get<std::string>() + "\"");
    if (auto& hook = Scripting::keyHook())
        hook(key, verb == "key_down");  // a keyboard's event, through the window's queue
    else
        engine_.input().SetKey(key, verb == "key_down");
    return true;
}

bool ScriptRunner::Pad(const std::string& verb, const Json&, const Json& v, std::string& why) {
    std::string control;
    // Buttons travel through the same hook as axes, as full or no deflection: 1 for "pad_down", 0
    // for "pad_up". For "pad_axis" the script's own value replaces this.
    float value = verb == "pad_down" ? 1.0f : 0.0f;
    if (verb == "pad_axis") {
        if (!v.is_object() || v.size() != 1)
            return Refuse(why, "expected one axis and its value, such as {\"righttrigger\": 1}");
        control = v.begin().key();
        if (!Scripting::FloatIn(v.begin().value(), value) || value < -1.0f || value > 1.0f)
            return Refuse(why, "an axis value is a number from -1 to 1");
    } else {
        if (!v.is_string()) return Refuse(why, "expected a gamepad button such as \"a\"");
        control = v.get<std::string>();
    }
    // Unlike keys and the pointer, the gamepad has no fallback that writes to the engine's input,
    // so without a hook the step fails instead of passing with no effect.
    auto& hook = Scripting::padHook();
    if (!hook) return Refuse(why, "gamepad steps need a window (run without --headless)");
    std::string error;
    if (!hook(control, value, error)) return Refuse(why, error);
    return true;
}

// A window from a small phone's size to a large monitor's.
constexpr int kNarrowestWindow = 320, kWidestWindow = 4096;

bool ScriptRunner::WindowStep(const std::string&, const Json&, const Json& v, std::string& why) {
    // Takes JSON integers only: 1280 passes, 1280.0 does not. `out` is written only once the
    // number is within bounds.
    const auto whole = [](const Json& n, int& out) {
        if (!n.is_number_integer() || n.get<long long>() < kNarrowestWindow ||
            n.get<long long>() > kWidestWindow)
            return false;
        out = static_cast<int>(n.get<long long>());
        return true;
    };
    int w = 0, h = 0;
    if (!v.is_array() || v.size() != 2 || !whole(v[0], w) || !whole(v[1], h))
        return Refuse(why, "expected [width, height], whole numbers of pixels from 320 to 4096");
    auto& hook = Scripting::windowSizeHook();
    if (!hook) return Refuse(why, "a window size needs a window (run without --headless)");
    std::string error;
    if (!hook(w, h, error)) return Refuse(why, error);
    return true;
}

bool ScriptRunner::Accelerometer(const std::string&, const Json&, const Json& v, std::string& why) {
    float a[3];
    if (!AsPoint(v, 3, a)) return Refuse(why, "expected [x, y, z]");
    // The reading stays until another step or the host changes it; this step runs no frame.
    engine_.input().acceleration = {a[0], a[1], a[2]};
    return true;
}

bool ScriptRunner::ClockStep(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected \"YYYY-MM-DD hh:mm:ss\"");
    auto t = Clock::ParseIso(v.get<std::string>());
    if (!t) return Refuse(why, "not a time of the form \"YYYY-MM-DD hh:mm:ss\"");
    if (!DateText::CanWrite(*t)) return Refuse(why, "the year must be from 0 to 9999");
    Clock::SetScripted(*t);
    return true;
}

bool ScriptRunner::ReportStep(const std::string&, const Json& step, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected a label");
    Json get = step.value("get", Json::array());
    if (!get.is_array()) return Refuse(why, "\"get\" must be a list");
    for (auto& g : get)
        if (!g.is_string()) return Refuse(why, "\"get\" lists texts such as \"Type.field\"");
    // Snapshot answers with a lone "error" entry when a requested value cannot be read. A good
    // snapshot has no such key at its top level, so testing for it is enough, and a failed one is
    // not added to the report.
    Json snap = Snapshot(v.get<std::string>(), get);
    if (snap.contains("error")) return Refuse(why, snap["error"].get<std::string>());
    snapshots_.push_back(std::move(snap));
    return true;
}

bool ScriptRunner::Screenshot(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected a PNG path");
    auto& hook = Scripting::screenshotHook();
    if (!hook) return Refuse(why, "screenshots need a window (run without --headless)");
    return hook(v.get<std::string>(), why);
}

// Frames left undrawn still run whole; a headless run draws nothing anyway.
bool ScriptRunner::DrawStep(const std::string&, const Json&, const Json& v, std::string& why) {
    // Without a hook the step still succeeds, unlike a screenshot, so the same script runs in a
    // window and headless.
    if (!v.is_boolean()) return Refuse(why, "expected true or false");
    if (auto& hook = Scripting::drawHook()) hook(v.get<bool>());
    return true;
}

// The memory held now and the most held since the last memory step (or the start); the next
// peak starts here.
bool ScriptRunner::MemoryStep(const std::string&, const Json&, const Json& v, std::string& why) {
    if (!v.is_string()) return Refuse(why, "expected a label such as \"after level 3\"");
    auto figures = ProcessMemory::Read();
    if (!figures) return Refuse(why, "this system does not say how much memory the game holds");
    memory_.push_back({{"label", v.get<std::string>()},
                       {"resident_mb", figures->residentMb},
                       {"peak_mb", figures->peakMb}});
    // Reset only after the figures are stored, so each entry's peak covers the stretch that led up
    // to it.
    ProcessMemory::ResetPeak();
    return true;
}

bool ScriptRunner::MonkeyStep(const std::string&, const Json&, const Json& v, std::string& why) {
    MonkeyConfig config;
    if (!ParseMonkey(v, config, why)) return false;
    // The monkey's frames are the script's, jittered when the script's are.
    MonkeyResult result = RunMonkey(
        engine_, [this](double) { advance_(NextFrameTime()); }, frameMin_, config);
    // Kept before the result is judged, so that the report of a failed monkey run still holds its
    // counts and failure.
    monkey_.push_back(result.ToJson());
    if (!result.ok()) return Refuse(why, result.failure);
    return true;
}

// The handlers' counterpart to Fail: it only passes the reason back and returns false, while
// Perform does the recording and logging.
bool ScriptRunner::Refuse(std::string& why, const std::string& what) {
    why = what;
    return false;
}

static bool SplitTypeMember(const std::string& what, std::string& type, std::string& member) {
    auto dot = what.find('.');
    // A slash marks an object path, so "Menu/Panel.Left" is not split although it has a dot.
    // Without a slash the first dot divides: "PlayerData.currency" gives "PlayerData" and
    // "currency". A name with no slash but with a dot is therefore read as type and member.
    if (dot == std::string::npos || what.find('/') != std::string::npos) return false;
    type = what.substr(0, dot);
    member = what.substr(dot + 1);
    return !type.empty() && !member.empty();
}

static LoadContext ScriptContext(std::vector<std::string>& errors) {
    LoadContext ctx;
    ctx.file = "script";
    // The context keeps a pointer to the caller's list, so that list must outlive it.
    ctx.errors = &errors;
    ctx.resolveObject = [](const std::string& p) { return Engine::Current().FindByPath(p); };
    ctx.resolveTemplate = [](const std::string& n) {
        std::string e;
        return Engine::Current().LoadTemplate(n, e);
    };
    return ctx;
}

Component* ScriptRunner::FindLive(const std::string& type) const {
    // Active objects first; a script may also reach a behaviour on a hidden panel.
    Component* c = engine_.FindComponentByTypeName(type, true);
    return c ? c : engine_.FindComponentByTypeName(type, false);
}

// Runs a named operation of a type, on its live component or as a static. Problems the call puts
// into `errors` through the context fail the step, with the first one as the reason.
bool ScriptRunner::Call(const std::string& what, const Json& args, std::string& err) {
    std::string type, op;
    if (!SplitTypeMember(what, type, op)) {
        err = "expected \"Type.Operation\"";
        return false;
    }
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
        err = "unknown type \"" + type + "\"";
        return false;
    }
    std::vector<std::string> errors;
    LoadContext ctx = ScriptContext(errors);
    // An instance operation wins over a static one of the same name and needs a live component; a
    // static one runs without any.
    if (const MethodEntry* m = info->meta().FindMethod(op)) {
        Component* c = FindLive(type);
        if (!c) {
            err = "no live " + type + " in the scene";
            return false;
        }
        Engine::Guard(*c, op.c_str(), [&] { m->call(*c, args, ctx); });
    } else if (const StaticMethodEntry* s = info->meta().FindStaticMethod(op)) {
        try {
            s->call(args, ctx);
        } catch (const std::exception& e) {
            Log::Errorf("{}.{} failed: {}", type, op, e.what());
        }
    } else {
        err = type + " has no operation \"" + op + "\"";
        return false;
    }
    if (!errors.empty()) {
        err = errors.front();
        return false;
    }
    return true;
}

// The object a click or tap step names: "Type.field" or a path.
SceneObject* ScriptRunner::FindTarget(const std::string& what, std::string& err) {
    SceneObject* target = nullptr;
    std::string type, field;
    // A text that does not split as "Type.field" is looked up as an object path below.
    if (SplitTypeMember(what, type, field)) {
        if (!TypeRegistry::Find(type)) {
            err = "unknown type \"" + type + "\"";
            return nullptr;
        }
        Component* c = FindLive(type);
        if (!c) {
            err = "no live " + type + " in the scene";
            return nullptr;
        }
        bool found = false;
        for (auto& f : FieldsOf(*c))
            if (field == f.name) {
                found = true;
                // The field's own operations turn it into the object it refers to; null means that
                // the reference is empty, which is reported apart from a field that does not
                // exist.
                target = f.ops->target(f.ptr);
            }
        if (!found) {
            err = type + " has no field \"" + field + "\"";
            return nullptr;
        }
        if (!target) {
            err = what + " does not refer to an object";
            return nullptr;
        }
    } else {
        target = engine_.FindByPath(what);
        if (!target) {
            err = "names no object: \"" + what + "\"";
            return nullptr;
        }
    }
    return target;
}

// Sends the click to the target through the hook. Unlike a tap, nothing here checks whether the
// object is shown or covered, and no frame is run, so a script that wants the effect to play out
// must add frames.
bool ScriptRunner::Click(const std::string& what, std::string& err) {
    SceneObject* target = FindTarget(what, err);
    if (!target) return false;
    auto& hook = Scripting::clickHook();
    if (!hook) {
        err = "there is no interface to click through";
        return false;
    }
    return hook(*target, err);
}

// Reads a field, property or static, or an object reference for a path. A null result may be a
// real value, so callers tell failure by `err`, which must be empty on entry and is left alone on
// success.
Json ScriptRunner::GetValue(const std::string& what, std::string& err) {
    std::string type, member;
    if (!SplitTypeMember(what, type, member)) {
        SceneObject* o = engine_.FindByPath(what);
        if (!o) {
            err = "names no object: \"" + what + "\"";
            return nullptr;
        }
        return SaveObjectRef(o);
    }
    const TypeInfo* info = TypeRegistry::Find(type);
    if (!info) {
        err = "unknown type \"" + type + "\"";
        return nullptr;
    }
    Component* c = FindLive(type);
    if (c) {
        // Fields come before properties, and both before statics, so on equal names the live
        // component's own value is the one reported.
        for (auto& f : FieldsOf(*c))
            if (member == f.name) return f.ops->save(f.ptr);
        if (const PropertyEntry* p = info->meta().FindProperty(member)) return p->get(*c);
    }
    // Statics need no component, so they are tried even when none is live.
    if (const FieldEntry* s = info->meta().FindStatic(member)) return s->ops->save(s->ptr);
    if (!c && (info->meta().FindProperty(member))) {
        err = "no live " + type + " in the scene";
        return nullptr;
    }
    err = type + " has no field, property or static \"" + member + "\"";
    if (!c) err += " (and there is no live " + type + ")";
    return nullptr;
}

Json ScriptRunner::Snapshot(const std::string& label, const Json& get) {
    Json s = Json::object();
    s["label"] = label;
    s["scene"] = engine_.activeSceneName();
    s["time"] = engine_.time();
    s["frame"] = engine_.frameCount();
    s["timeScale"] = engine_.timeScale();
    std::string err;
    // The error is dropped on purpose of the flow: when the wallet cannot be read the snapshot
    // simply holds null for it, whereas a value listed in "get" fails the step.
    s["wallet"] = GetValue("PlayerData.currency", err);
    Json settings = Json::object();
    for (auto& e : Prefs::Store().Entries()) {
        Json value = std::visit([](auto& x) { return Json(x); }, e.value);
        settings[e.key] = {{"type", ToString(e.type())}, {"value", value}};
    }
    s["settings"] = settings;
    Json values = Json::object();
    for (auto& g : get) {
        // A fresh text for each value, so that a non-empty one can only come from this read; the
        // first failure discards the whole snapshot.
        std::string e;
        Json v = GetValue(g.get<std::string>(), e);
        if (!e.empty()) return {{"error", e}};
        values[g.get<std::string>()] = v;
    }
    s["values"] = values;
    return s;
}

// Builds the report from whatever has been gathered so far, so it also serves a run that failed or
// was stopped. Optional parts appear only when they have content.
Json ScriptRunner::Report() const {
    Json r = Json::object();
    r["script"] = name_;
    r["snapshots"] = snapshots_;
    Json log = Json::array();
    for (auto& l : Log::Lines())
        log.push_back({{"time", l.time}, {"level", ToString(l.level)}, {"text", l.text}});
    r["log"] = log;
    // Empty lists as defaults: a registered section of the same name replaces them below, and
    // without one the keys are still present.
    r["analytics"] = Json::array();
    r["ads"] = Json::array();
    Json sections = Scripting::Sections();  // kept alive: items() of a temporary would dangle
    // The order matters: sections can overwrite what was set above, while the frames, monkey,
    // memory, ended and error entries written later replace a section of the same name.
    for (auto& [k, v] : sections.items()) r[k] = v;
    auto costs = engine_.frameCosts();
    Json frames = {{"count", engine_.frameCount()}};
    if (!costs.empty()) {
        double sum = 0;
        for (float c : costs) sum += c;
        std::sort(costs.begin(), costs.end());
        // The index of the 99th percentile in the sorted costs, counted from 0: for 150 frames
        // 0.99 * 150 = 148.5, rounded up to 149, less 1 gives 148. A single frame gives 0, and the
        // emptiness test above keeps size() - 1 from wrapping around.
        size_t p99 = std::min(costs.size() - 1,
                              static_cast<size_t>(std::ceil(0.99 * static_cast<double>(costs.size()))) - 1);
        frames["mean_ms"] = sum / static_cast<double>(costs.size()) * 1000.0;
        frames["p99_ms"] = costs[p99] * 1000.0;
    }
    r["frames"] = frames;
    if (!monkey_.empty()) r["monkey"] = monkey_;
    if (!memory_.empty()) r["memory"] = memory_;
    if (!ended_.is_null()) r["ended"] = ended_;
    // Some errors from Validate come without details; those are reported with their message alone.
    if (!error_.empty()) r["error"] = errorInfo_.is_null() ? Json{{"message", error_}} : errorInfo_;
    return r;
}

}  // namespace tv
