#pragma once
// Scripted runs: a JSON script of steps drives the game frame by frame and a JSON report
// records what happened. See docs/scripted-runs.md.

#include <functional>
#include <map>
#include <random>
#include <string>

#include "platform/Describe.h"

namespace tv {

class Engine;
class Component;
class SceneObject;

class ScriptRunner {
  public:
    // `advance` runs one frame of the script's frame time (headless or windowed).
    ScriptRunner(Engine& engine, Json script, std::string scriptName, std::function<void(double)> advance);

    // One headless frame as scripted runs take it: the step, then the input rolls over, so
    // a press a step makes between frames is seen by the next frame.
    static void StepHeadless(Engine& engine, double dt);

    // Checks the script's shape; false with error() set when it is malformed.
    bool Validate();
    // Loads the first scene and performs every step. False when a step failed.
    bool Run();
    Json Report() const;
    const std::string& error() const { return error_; }
    // The time of the next real frame: the script's "frame", or one drawn from its range
    // [shortest, longest] with the run's seed.
    double NextFrameTime();
    static constexpr double kShortestFrame = 0.0001, kLongestFrame = 1.0;

    // A pointer press or release at reference-canvas coordinates (1920 x 1080, origin
    // bottom-left), through the window's event queue when there is one.
    static void PressPointer(Engine& engine, float x, float y, bool down);

  private:
    using Handler = bool (ScriptRunner::*)(const std::string& verb, const Json& step, const Json& value,
                                           std::string& why);
    static const std::map<std::string, Handler>& Handlers();
    static bool Refuse(std::string& why, const std::string& what);
    bool SetInt(const std::string&, const Json&, const Json& v, std::string& why);
    bool SetFloat(const std::string&, const Json&, const Json& v, std::string& why);
    bool SetString(const std::string&, const Json&, const Json& v, std::string& why);
    bool DeleteAll(const std::string&, const Json&, const Json&, std::string&);
    bool Load(const std::string&, const Json&, const Json& v, std::string& why);
    bool Wait(const std::string&, const Json&, const Json& v, std::string& why);
    bool FramesStep(const std::string&, const Json&, const Json& v, std::string& why);
    bool CallStep(const std::string&, const Json& step, const Json& v, std::string& why);
    bool ClickStep(const std::string&, const Json&, const Json& v, std::string& why);
    bool TapStep(const std::string&, const Json&, const Json& v, std::string& why);
    bool Pointer(const std::string& verb, const Json&, const Json& v, std::string& why);
    bool Key(const std::string& verb, const Json&, const Json& v, std::string& why);
    bool Pad(const std::string& verb, const Json&, const Json& v, std::string& why);
    bool WindowStep(const std::string& verb, const Json&, const Json& v, std::string& why);
    bool Accelerometer(const std::string&, const Json&, const Json& v, std::string& why);
    bool ClockStep(const std::string&, const Json&, const Json& v, std::string& why);
    bool ReportStep(const std::string&, const Json& step, const Json& v, std::string& why);
    bool Screenshot(const std::string&, const Json&, const Json& v, std::string& why);
    bool DrawStep(const std::string&, const Json&, const Json& v, std::string& why);
    bool WaitFor(const std::string&, const Json&, const Json& v, std::string& why);
    bool MonkeyStep(const std::string&, const Json&, const Json& v, std::string& why);
    bool MemoryStep(const std::string&, const Json&, const Json& v, std::string& why);

    bool Perform(size_t index, const Json& step);
    bool Fail(size_t index, const Json& step, const std::string& why);
    bool Ended(size_t index);
    void Frames(long long n);
    void RunFor(double seconds);                // frames until that much real time has passed
    std::string ReadFrameTimes(const Json& v);  // why "frame" cannot be taken, or empty
    Json Snapshot(const std::string& label, const Json& get);
    Json GetValue(const std::string& what, std::string& err);
    bool Call(const std::string& what, const Json& args, std::string& err);
    bool Click(const std::string& what, std::string& err);
    SceneObject* FindTarget(const std::string& what, std::string& err);
    bool LoadScene(const std::string& name, std::string& err);
    Component* FindLive(const std::string& type) const;

    Engine& engine_;
    Json script_;
    std::string name_;
    std::function<void(double)> advance_;
    double frameMin_ = 1.0 / 60.0, frameMax_ = 1.0 / 60.0;
    std::mt19937_64 frameRng_;
    Json snapshots_ = Json::array();
    Json monkey_ = Json::array();
    Json memory_ = Json::array();
    std::string error_;
    Json errorInfo_;
    Json ended_;  // how the run ended early (the game quit, a signal), when it did
    bool validated_ = false;
};

}  // namespace tv
