#pragma once
// Scripted runs: a JSON script of steps drives the game frame by frame and a JSON report
// records what happened. See docs/scripted-runs.md.

#include <functional>
#include <string>

#include "platform/Describe.h"

namespace tv {

class Engine;
class Component;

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
    double frameTime() const { return frame_; }

  private:
    bool Perform(size_t index, const Json& step);
    bool Fail(size_t index, const Json& step, const std::string& why);
    void Frames(long long n);
    Json Snapshot(const std::string& label, const Json& get);
    Json GetValue(const std::string& what, std::string& err);
    bool Call(const std::string& what, const Json& args, std::string& err);
    bool Click(const std::string& what, std::string& err);
    bool LoadScene(const std::string& name, std::string& err);
    Component* FindLive(const std::string& type) const;

    Engine& engine_;
    Json script_;
    std::string name_;
    std::function<void(double)> advance_;
    double frame_ = 1.0 / 60.0;
    Json snapshots_ = Json::array();
    std::string error_;
    Json errorInfo_;
};

}  // namespace tv
