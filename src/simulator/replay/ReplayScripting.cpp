// Scripted runs and replays: the report's "replay" section (where a replay is, how its
// checks went, the last flight recorded) and the step
//   {"replay": {"seek": 61.5, "pause": true, "speed": 4, "camera": "orbit",
//               "yaw": 40, "pitch": 20, "distance": 30, "leave": true}}
// which does what the replay's own controls do (any of the keys, in that order).

#include "platform/Engine.h"
#include "platform/Scripting.h"
#include "simulator/replay/ReplayControls.h"
#include "simulator/replay/ReplaySystem.h"

namespace tv {

namespace {

// A value outside the enum falls through to "idle".
const char* StateName(ReplaySystem::State s) {
    switch (s) {
        case ReplaySystem::State::Idle:
            return "idle";
        case ReplaySystem::State::Recording:
            return "recording";
        case ReplaySystem::State::Loading:
            return "loading";
        case ReplaySystem::State::Playing:
            return "playing";
        case ReplaySystem::State::Ended:
            return "ended";
        case ReplaySystem::State::Leaving:
            return "leaving";
    }
    return "idle";
}

// Null when there is no replay system. "frames" appears only while a flight is loaded, and "last"
// only once there is a last flight, so a script must allow for their absence.
Json Section() {
    ReplaySystem* r = ReplaySystem::Find();
    if (!r) return nullptr;
    Json j = {{"state", StateName(r->state())},
              {"frame", r->frame()},
              {"steps", r->stepsPlayed()},
              {"checks", r->checksCompared()},
              {"mismatches", r->mismatches()}};
    if (const FlightRecording* f = r->flight()) j["frames"] = f->frames;
    if (auto last = r->lastFlight())
        j["last"] = {{"level", last->level},
                     {"plane", last->plane},
                     {"frames", last->frames},
                     {"steps", last->steps},
                     {"input_bytes", last->tape.size()},
                     {"checks", last->checks.size()},
                     {"time_ms", last->timeMs},
                     {"total", last->total}};
    return j;
}

// Applies the keys in the order of the code, whatever their order in the step. Each value is
// checked just before it is used, so an error leaves the earlier keys applied: {"seek": 30,
// "speed": 0} seeks and then fails.
bool Step(const Json& v, std::string& error) {
    ReplaySystem* r = ReplaySystem::Find();
    if (!v.is_object()) {
        error = "replay: expected an object such as {\"seek\": 30, \"pause\": true}";
        return false;
    }
    if (!r || !r->replaying()) {
        error = "replay: no replay is playing";
        return false;
    }
    // Names are checked before anything is applied, so a misspelt key changes nothing.
    for (auto& [key, value] : v.items())
        if (key != "seek" && key != "pause" && key != "speed" && key != "camera" && key != "yaw" &&
            key != "pitch" && key != "distance" && key != "leave") {
            error = "replay: unknown key \"" + key + "\"";
            return false;
        }
    float f = 0;
    if (v.contains("seek")) {
        if (!Scripting::FloatIn(v["seek"], f) || f < 0) {
            error = "replay: \"seek\" takes seconds from the start (0 or more)";
            return false;
        }
        // Seconds to the nearest frame at 60 a second: 61.5 becomes 3690.
        r->SeekTo(static_cast<std::uint32_t>(f * 60.0f + 0.5f));
    }
    if (v.contains("pause")) {
        if (!v["pause"].is_boolean()) {
            error = "replay: \"pause\" takes true or false";
            return false;
        }
        r->SetPaused(v["pause"].get<bool>());
    }
    if (v.contains("speed")) {
        // Not limited to the three speeds of the bar; 0 is refused, as standing still is what
        // "pause" is for.
        if (!Scripting::FloatIn(v["speed"], f) || f <= 0) {
            error = "replay: \"speed\" takes a number above 0";
            return false;
        }
        r->SetSpeed(f);
    }
    ReplayControls& c = r->controls();
    if (v.contains("camera")) {
        if (v["camera"] != "orbit" && v["camera"] != "chase") {
            error = "replay: \"camera\" is \"orbit\" or \"chase\"";
            return false;
        }
        c.SetOrbit(v["camera"] == "orbit");
    }
    // Values not given keep their present setting. They are gathered in locals first, so a bad one
    // leaves the orbit unmoved. PlaceOrbit also switches the orbit on, so "chase" together with
    // "yaw" ends in the orbit camera.
    if (v.contains("yaw") || v.contains("pitch") || v.contains("distance")) {
        float yaw = c.yaw(), pitch = c.pitch(), distance = c.distance();
        for (auto [key, out] :
             {std::pair{"yaw", &yaw}, std::pair{"pitch", &pitch}, std::pair{"distance", &distance}})
            if (v.contains(key) && !Scripting::FloatIn(v[key], *out)) {
                error = std::string("replay: \"") + key + "\" takes a number";
                return false;
            }
        c.PlaceOrbit(yaw, pitch, distance);
    }
    // Comes last because the other keys need the replay still running. False is the same as
    // leaving the key out.
    if (v.value("leave", false)) r->Leave();
    return true;
}

}  // namespace

// The report section and the step share the name "replay" but are registered separately.
void RegisterReplayScripting() {
    Scripting::AddSection("replay", Section);
    Scripting::AddVerb("replay", Step);
}

}  // namespace tv
