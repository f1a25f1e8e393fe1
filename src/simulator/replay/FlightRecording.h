#pragma once
// One recorded career flight, as kept in memory and in a replay file: what it was (level,
// plane, outcome, payout, time), what it started from (the seed, the settings it read, the
// statics and virtual controls that outlive a scene), the input of every logical frame, the
// plane's pose checksums that a replay must meet, and a coarse track of the plane for the
// ghost. The file (magic, version, CRC-32, deflated payload) is described in docs/replays.md.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Prefs.h"

namespace tv {

enum class FlightOutcome : std::uint8_t { Unfinished = 0, Completed = 1, Crashed = 2 };

// What a flight starts from that the scene does not set: the level statics, the arrow-button
// flags, the automatic pilot's switch, the time scale and the virtual axes and buttons.
struct FlightStart {
    int levelIndex = 0, checkPointValue = 0, coinsValue = 0, totalvalue = 0;
    bool isLevelCompleted = false, isControlEnable = false;
    bool up = false, low = false, left = false, right = false, controls = false, uppress = false;
    bool autopilot = false;
    float timeScale = 1.0f;
    std::vector<std::pair<std::string, float>> axes;
    std::vector<std::pair<std::string, bool>> buttons;
    Vector3 virtualMouse;

    friend bool operator==(const FlightStart&, const FlightStart&) = default;
};

// The plane every few frames: position in centimetres, rotation as a quaternion × 8191
// (a ghost needs no finer turn than a hundredth of a degree).
struct PoseSample {
    static constexpr int kUnit = 8191;
    std::int32_t x = 0, y = 0, z = 0;
    std::int16_t qx = 0, qy = 0, qz = 0, qw = kUnit;
    bool shown = true;

    static PoseSample Of(Vector3 position, Quaternion rotation, bool shown);
    Vector3 position() const;
    Quaternion rotation() const;
    friend bool operator==(const PoseSample&, const PoseSample&) = default;
};

struct FlightRecording {
    // 2: the pointer and the tilt on their grids on the tape; files of format 1 are read too.
    static constexpr std::uint16_t kVersion = 2;

    // The format the tape is written in (and the file is written again in): a flight read
    // from an older file keeps its own.
    std::uint16_t format = kVersion;

    std::string gameVersion;
    int level = 1;  // 1..30
    int plane = 0;  // 0..4
    std::uint32_t seed = 0;
    FlightOutcome outcome = FlightOutcome::Unfinished;
    int total = 0;                   // the payout of a completed flight
    std::int32_t timeMs = -1;        // from taking the controls to the goal (or the crash); -1 unknown
    std::uint32_t frames = 0;        // logical frames of input
    std::uint32_t steps = 0;         // physics steps in those frames
    std::int32_t controlFrame = -1;  // the frame the flight display first showed
    int screenWidth = 0, screenHeight = 0;

    std::vector<SettingSnapshot> settings;  // every key the flight read, as it stood before
    FlightStart start;
    std::vector<std::uint8_t> tape;  // InputTape.h
    std::uint32_t checkEvery = 30;   // physics steps between checksums
    std::vector<std::uint32_t> checks;
    std::uint32_t poseEvery = 6;  // logical frames between pose samples (10 a second)
    std::vector<PoseSample> poses;

    // A completed flight beats another by its payout, then by its time.
    bool Beats(const FlightRecording& other) const;
};

// The file's bytes (deflated).
std::vector<std::uint8_t> EncodeRecording(const FlightRecording& r);
// Reads and checks a file's bytes: false with `why` ("it is not a replay file", "it was made
// by a newer version of the game (3)", "it is damaged: ...") when they are not a sound
// recording this game can play. Never throws, whatever the bytes.
bool DecodeRecording(const std::uint8_t* data, std::size_t size, FlightRecording& out, std::string& why);

}  // namespace tv
