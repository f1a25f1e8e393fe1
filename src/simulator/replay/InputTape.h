#pragma once
// A flight's input, one entry per logical frame, as compact as the frames allow: a run of
// frames in which nothing changed costs one small number, a frame that changed writes only
// what changed (keys that went down or up, the pointer, touches, the tilt vector, the screen
// size, a few facts that are not input). Float fields are written as the XOR of their bits
// with the frame before; from format 2 the pointer (on whole pixels) and the tilt (on a grid
// of 1/4096 g) as the steps they moved, so a mouse or a tilt moving every frame costs a
// byte or two a value. The format is described in docs/replays.md.
//
// A frame's input is compared with the one before after the engine's own roll-over
// (InputState::BeginFrame), so keys held on, an untouched pointer and resting fingers are
// "no change".

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Input.h"

namespace tv {

// What a frame knew that its input does not hold.
struct FrameFacts {
    static constexpr int kMaxPauses = 4;
    bool covered = false;    // a full-screen ad was over the game (it took the pointer and keys)
    bool autopilot = false;  // the automatic pilot was on
    // The application paused (true) or resumed (false) since the frame before, in order.
    int pauseCount = 0;
    std::array<bool, kMaxPauses> pauses{};

    friend bool operator==(const FrameFacts& a, const FrameFacts& b) {
        if (a.covered != b.covered || a.autopilot != b.autopilot || a.pauseCount != b.pauseCount)
            return false;
        for (int i = 0; i < a.pauseCount && i < kMaxPauses; ++i)
            if (a.pauses[static_cast<std::size_t>(i)] != b.pauses[static_cast<std::size_t>(i)]) return false;
        return true;
    }
};

class ByteReader;

// The tape formats: 1 wrote every float as bits; 2 (written now) writes the pointer and the
// tilt on their grids.
inline constexpr std::uint16_t kTapeFormat = 2;
inline constexpr float kTiltSteps = 4096.0f;  // the tilt's grid: 1/4096 g

class InputTapeWriter {
  public:
    // The tilt as a recorded flight's level gets it: on the tape's grid (a 70th of a degree
    // at most away), which the tape then holds in a byte or two.
    static Vector3 OnTiltGrid(Vector3 acceleration);
    // Writes into `out` (its earlier bytes are kept); reserve there what a long flight needs.
    explicit InputTapeWriter(std::vector<std::uint8_t>& out);
    // One frame: allocates nothing once `out` and the touch list have grown to the flight's size.
    void Append(const InputState& in, const FrameFacts& facts);
    // Closes the tape with the run of unchanged frames at its end.
    void Finish();
    std::uint32_t frames() const { return frames_; }

  private:
    std::vector<std::uint8_t>& out_;
    InputState prev_;
    FrameFacts prevFacts_;
    std::uint64_t run_ = 0;
    std::uint32_t frames_ = 0;
    bool finished_ = false;
};

class InputTapeReader {
  public:
    InputTapeReader(const std::uint8_t* data, std::size_t size, std::uint16_t format = kTapeFormat);
    // The next frame's input and facts (pointerOverInterface is left as `in` has it); false
    // when the tape is damaged (error() says how) or has no more frames.
    bool Next(InputState& in, FrameFacts& facts);
    // Every frame read and every byte used: the tape was whole.
    bool atEnd() const;
    const std::string& error() const { return error_; }

  private:
    bool Fail(std::string why);
    float Get(ByteReader& r, float before, float steps) const;
    const std::uint8_t* data_;
    std::size_t size_, pos_ = 0;
    std::uint16_t format_;
    InputState state_;
    FrameFacts facts_;
    std::uint64_t run_ = 0;
    bool haveRun_ = false;
    std::string error_;
};

// Checks a whole tape: exactly `frames` frames, every byte used. Empty when it is sound.
std::string CheckTape(const std::vector<std::uint8_t>& tape, std::uint32_t frames,
                      std::uint16_t format = kTapeFormat);

}  // namespace tv
