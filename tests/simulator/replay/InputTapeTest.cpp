// The input tape: every frame read back exactly as it was written (keys, buttons, the
// pointer, touches, the tilt vector to the bit, the screen, the frame's facts), frames
// that change nothing costing next to nothing, the pointer and the tilt on their grids and off
// them, a tape of the first format read as such, and a damaged tape refused, not half-read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "simulator/replay/InputTape.h"

namespace tv {
namespace {

bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Field by field, floats by their bits (a NaN or a -0 must come back as it went).
::testing::AssertionResult SameInput(const InputState& a, const InputState& b) {
    if (a.held != b.held || a.down != b.down || a.up != b.up)
        return ::testing::AssertionFailure() << "keys differ";
    if (a.mouseHeld != b.mouseHeld || a.mouseDown != b.mouseDown || a.mouseUp != b.mouseUp)
        return ::testing::AssertionFailure() << "mouse buttons differ";
    for (auto [x, y] :
         {std::pair{a.mousePosition.x, b.mousePosition.x}, std::pair{a.mousePosition.y, b.mousePosition.y},
          std::pair{a.mouseScroll.x, b.mouseScroll.x}, std::pair{a.mouseScroll.y, b.mouseScroll.y},
          std::pair{a.acceleration.x, b.acceleration.x}, std::pair{a.acceleration.y, b.acceleration.y},
          std::pair{a.acceleration.z, b.acceleration.z}})
        if (!SameBits(x, y)) return ::testing::AssertionFailure() << "a float differs: " << x << " / " << y;
    if (a.screenWidth != b.screenWidth || a.screenHeight != b.screenHeight)
        return ::testing::AssertionFailure() << "the screen differs";
    if (a.touches.size() != b.touches.size()) return ::testing::AssertionFailure() << "touch counts differ";
    for (size_t i = 0; i < a.touches.size(); ++i) {
        const Touch &s = a.touches[i], &t = b.touches[i];
        if (s.fingerId != t.fingerId || s.phase != t.phase || !SameBits(s.position.x, t.position.x) ||
            !SameBits(s.position.y, t.position.y) || !SameBits(s.deltaPosition.x, t.deltaPosition.x) ||
            !SameBits(s.deltaPosition.y, t.deltaPosition.y) || !SameBits(s.deltaTime, t.deltaTime))
            return ::testing::AssertionFailure() << "touch " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

struct Frame {
    InputState in;
    FrameFacts facts;
};

// A player's input over `n` frames, as a window feeds it: presses and releases, a pointer
// that wanders and clicks, fingers that touch, move and lift, an eased tilt, a resize, an
// ad over the game for a while, the automatic pilot switched, the window losing focus.
std::vector<Frame> PlayerFrames(int n, unsigned seed) {
    std::mt19937 rng(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    std::vector<Frame> frames;
    InputState in;
    FrameFacts facts;
    Vector2 tiltTarget{0.2f, -0.6f};
    for (int f = 0; f < n; ++f) {
        in.BeginFrame();
        facts.pauseCount = 0;
        if (chance(0.05)) {
            auto key = static_cast<KeyCode>(1 + rng() % (static_cast<unsigned>(KeyCode::Count) - 1));
            in.SetKey(key, !in.held[static_cast<size_t>(key)]);
        }
        if (chance(0.01)) {  // a key pressed and let go between two frames
            in.SetKey(KeyCode::Space, true);
            in.SetKey(KeyCode::Space, false);
        }
        if (chance(0.1))
            in.mousePosition = {std::uniform_real_distribution<float>(0, 1920)(rng),
                                std::uniform_real_distribution<float>(0, 1080)(rng)};
        if (chance(0.03)) in.SetMouseButton(static_cast<int>(rng() % 3), !in.mouseHeld[0]);
        if (chance(0.02)) in.mouseScroll = {0, chance(0.5) ? 1.0f : -2.0f};
        if (chance(0.02) && in.touches.size() < 3) {
            Touch t;
            t.fingerId = static_cast<int>(rng() % 5);
            t.position = {static_cast<float>(rng() % 1920), static_cast<float>(rng() % 1080)};
            t.phase = TouchPhase::Began;
            bool taken = false;
            for (auto& o : in.touches) taken = taken || o.fingerId == t.fingerId;
            if (!taken) in.touches.push_back(t);
        }
        for (auto& t : in.touches) {
            if (chance(0.2)) {
                Vector2 d{static_cast<float>(rng() % 7) - 3.0f, 1.5f};
                t.position += d;
                t.deltaPosition = d;
                t.deltaTime = 0.016f;
                t.phase = TouchPhase::Moved;
            }
            if (chance(0.03)) t.phase = chance(0.5) ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        if (chance(0.01)) tiltTarget = {std::uniform_real_distribution<float>(-0.7f, 0.7f)(rng), -0.6f};
        in.acceleration.x += (tiltTarget.x - in.acceleration.x) * 0.105f;  // an eased tilt
        in.acceleration.y += (tiltTarget.y - in.acceleration.y) * 0.105f;
        if (f == n / 2) in.screenWidth = 1280, in.screenHeight = 720;
        if (f == n / 3) facts.covered = true;
        if (f == n / 3 + 90) facts.covered = false;
        if (chance(0.005)) facts.autopilot = !facts.autopilot;
        if (chance(0.004)) {
            facts.pauseCount = 2;
            facts.pauses = {true, false, false, false};
        }
        frames.push_back({in, facts});
    }
    return frames;
}

TEST(InputTape, EveryFrameReadsBackExactly) {
    const std::vector<Frame> frames = PlayerFrames(6000, 7);
    std::vector<std::uint8_t> tape;
    InputTapeWriter writer(tape);
    for (const Frame& f : frames) writer.Append(f.in, f.facts);
    writer.Finish();
    ASSERT_EQ(writer.frames(), frames.size());
    EXPECT_EQ(CheckTape(tape, static_cast<std::uint32_t>(frames.size())), "");

    InputTapeReader reader(tape.data(), tape.size());
    InputState in;
    FrameFacts facts;
    for (size_t i = 0; i < frames.size(); ++i) {
        in.pointerOverInterface = i % 2 == 0;  // the game's own, left as it is
        ASSERT_TRUE(reader.Next(in, facts)) << "frame " << i << ": " << reader.error();
        ASSERT_TRUE(SameInput(in, frames[i].in)) << "frame " << i;
        ASSERT_EQ(facts, frames[i].facts) << "frame " << i;
        ASSERT_EQ(in.pointerOverInterface, i % 2 == 0);
    }
    EXPECT_FALSE(reader.Next(in, facts)) << "no frame after the last";
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(reader.error(), "");
}

// The pointer on whole pixels and the tilt on its grid go as their steps; whatever is off
// the grid (a half pixel, -0, NaN, infinities, the far edges of the grid) still comes back
// to the bit, on and off the grid in any order.
TEST(InputTape, GriddedValuesAndTheRestComeBackToTheBit) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f,       1.0f,        1919.0f, -0.0f, 640.5f,      8388607.0f, -8388607.0f,
                            8388608.0f, 1e9f,        -3.0f,   nan,   2.0f,        inf,        -inf,
                            0.25f,      1.0f / 3.0f, 0.0f,    -1.0f, 4.0f / 4096, 17.0f};
    std::vector<Frame> frames;
    InputState in;
    for (float a : values)
        for (float b : values) {
            in.BeginFrame();
            in.mousePosition = {a, b};
            in.acceleration = {a / 4096.0f, InputTapeWriter::OnTiltGrid({b, 0, 0}).x, b};
            frames.push_back({in, {}});
        }
    std::vector<std::uint8_t> tape;
    InputTapeWriter writer(tape);
    for (const Frame& f : frames) writer.Append(f.in, f.facts);
    writer.Finish();
    InputTapeReader reader(tape.data(), tape.size());
    InputState back;
    FrameFacts facts;
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_TRUE(reader.Next(back, facts)) << "frame " << i << ": " << reader.error();
        ASSERT_TRUE(SameInput(back, frames[i].in)) << "frame " << i;
    }
    EXPECT_FALSE(reader.Next(back, facts));
    EXPECT_TRUE(reader.atEnd()) << reader.error();

    // The tilt's grid is a 70th of a degree at most away from the reading.
    Vector3 a{0.123456f, -0.654321f, -0.747f};
    Vector3 g = InputTapeWriter::OnTiltGrid(a);
    EXPECT_LE(std::fabs(g.x - a.x), 0.5f / kTiltSteps);
    EXPECT_LE(std::fabs(g.y - a.y), 0.5f / kTiltSteps);
    EXPECT_EQ(InputTapeWriter::OnTiltGrid(g), g) << "on the grid stays put";
}

// A tape of format 1 (every float as the XOR of its bits) is read as such.
TEST(InputTape, AFormatOneTapeReadsAsFormatOne) {
    auto bits = [](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return u;
    };
    std::vector<std::uint8_t> tape;
    auto varint = [&](std::uint64_t v) {
        do {
            std::uint8_t b = v & 0x7f;
            v >>= 7;
            tape.push_back(static_cast<std::uint8_t>(b | (v ? 0x80 : 0)));
        } while (v);
    };
    varint(0);               // no unchanged frames before
    tape.push_back(4 | 32);  // the pointer and the tilt
    varint(bits(640.0f));
    varint(bits(360.0f));
    varint(bits(0.25f));
    varint(bits(-0.5f));
    varint(bits(-0.75f) ^ bits(-1.0f));  // against the tilt before: flat, screen up
    varint(0);
    ASSERT_EQ(CheckTape(tape, 1, 1), "");
    InputTapeReader reader(tape.data(), tape.size(), 1);
    InputState in;
    FrameFacts facts;
    ASSERT_TRUE(reader.Next(in, facts)) << reader.error();
    EXPECT_EQ(in.mousePosition, (Vector2{640, 360}));
    EXPECT_EQ(in.acceleration, (Vector3{0.25f, -0.5f, -0.75f}));
    EXPECT_FALSE(reader.Next(in, facts));
    EXPECT_TRUE(reader.atEnd()) << reader.error();
}

// A frame that changes nothing is part of a run: minutes of held controls are a few bytes.
TEST(InputTape, FramesThatChangeNothingCostNextToNothing) {
    std::vector<std::uint8_t> tape;
    InputTapeWriter writer(tape);
    InputState in;
    in.SetKey(KeyCode::L, true);  // held for the whole flight
    in.mousePosition = {300, 200};
    in.acceleration = {0.1f, -0.6f, -0.7f};
    for (int f = 0; f < 7 * 60 * 60; ++f) {
        writer.Append(in, {});
        in.BeginFrame();
    }
    writer.Finish();
    EXPECT_LT(tape.size(), 40u) << "seven minutes of one held key";
    EXPECT_EQ(CheckTape(tape, 7 * 60 * 60), "");
}

TEST(InputTape, ADamagedTapeIsRefused) {
    const std::vector<Frame> frames = PlayerFrames(600, 3);
    std::vector<std::uint8_t> tape;
    InputTapeWriter writer(tape);
    for (const Frame& f : frames) writer.Append(f.in, f.facts);
    writer.Finish();
    const auto n = static_cast<std::uint32_t>(frames.size());

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint32_t frames;
    };
    std::vector<std::uint8_t> cut(tape.begin(), tape.begin() + static_cast<long>(tape.size() / 2));
    std::vector<std::uint8_t> longer = tape;
    longer.push_back(0x05);
    std::vector<std::uint8_t> unknownKey = {0, 1, 1, 200, 1, 0};  // a key past the last one
    std::vector<std::uint8_t> emptyMask = {0, 0, 0};
    const Case cases[] = {
        {"cut short", cut, n},
        {"bytes after its end", longer, n},
        {"more frames than it says", tape, n - 1},
        {"fewer frames than it says", tape, n + 1},
        {"an unknown key", unknownKey, 1},
        {"a change that names nothing", emptyMask, 1},
        {"empty", {}, 1},
    };
    for (const Case& c : cases) EXPECT_NE(CheckTape(c.bytes, c.frames), "") << c.what;
}

// Whatever the bytes, reading stops with an error or at the end: it never reads past them.
TEST(InputTape, RandomBytesNeverReadPastTheirEnd) {
    std::mt19937 rng(11);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes(rng() % 64);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
        InputTapeReader reader(bytes.data(), bytes.size());
        InputState in;
        FrameFacts facts;
        int frames = 0;
        while (reader.Next(in, facts) && frames < 2000) ++frames;
        EXPECT_LE(in.touches.size(), 16u);
    }
}

}  // namespace
}  // namespace tv
