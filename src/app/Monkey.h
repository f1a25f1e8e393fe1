#pragma once
// The monkey: a seeded stream of random player input (pointer taps and drags, touches, keys,
// gamepad buttons, focus changes, ad closes) sent to every scene in the asset folder in turn,
// with the game's invariants checked after every frame. A failure names the seed and the
// event, so `{"monkey": {"seed": S, "events": N}}` replays it exactly. See docs/scripted-runs.md.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Describe.h"

namespace tv {

class Engine;

struct MonkeyConfig {
    unsigned seed = 1;
    long long events = 1000;
    long long eventsPerScene = 400;     // then the next scene, by way of the menu
    std::vector<std::string> scenes;    // empty: every scene file in the asset folder
    std::vector<std::string> expected;  // error lines containing one of these are allowed
};

struct MonkeyResult {
    long long events = 0, frames = 0;
    std::map<std::string, long long> kinds;   // events sent, by kind
    std::map<std::string, long long> scenes;  // frames run, by active scene
    int menuReturns = 0;
    size_t menuObjects = 0;  // live objects in the menu after the first return
    int menuLayouts = 0;     // sets of built garage planes seen; each keeps its own object count
    int quits = 0;           // taps that quit the game (it plays on)
    std::string failure;     // empty when every invariant held

    bool ok() const { return failure.empty(); }
    Json ToJson() const;
};

// The menu's objects, path for path, compared after each return with the first return that had
// the same garage planes built (the menu builds the stored plane's model beside its own).
class MenuCensus {
  public:
    // Empty the first time and whenever the menu holds what it held then; else what differs.
    std::string Take(const Engine& engine);
    int layouts() const { return static_cast<int>(firsts_.size()); }
    static std::string BuiltGaragePlanes(const Engine& engine);

  private:
    std::map<std::string, std::map<std::string, int>> firsts_;  // by the built garage planes
};

// The scene names of the asset folder's scene files, sorted; "Start" first, as the game begins.
std::vector<std::string> SceneNames(const std::string& assetFolder);

// Reads {"seed": 7, "events": 1000, "events_per_scene": 400, "scenes": [...], "expect_errors": [...]}.
bool ParseMonkey(const Json& value, MonkeyConfig& out, std::string& error);

// Runs the monkey; `advance` runs one frame of `frame` seconds.
MonkeyResult RunMonkey(Engine& engine, const std::function<void(double)>& advance, double frame,
                       const MonkeyConfig& config);

}  // namespace tv
