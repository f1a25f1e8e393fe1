/*
 * Packs the input of each frame into a byte tape and unpacks it again, bit for bit. The tape is a
 * count of unchanged frames, then a changed frame (a mask byte and the groups it names), and so
 * on, closed by a last count. Groups are mostly stored against the frame before, so the writer's
 * prev_ and the reader's state_ must go through the same steps; any change to the order or the
 * meaning of a field has to be made on both sides. Append is called once a frame and Finish once
 * at the end; Next undoes them frame by frame, and CheckTape runs it over a whole tape to prove it
 * sound.
 */
#include "simulator/replay/InputTape.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "simulator/replay/ByteIO.h"

namespace tv {

namespace {

// The bits of a changed frame's mask byte. The groups follow it in this order, lowest bit first,
// and all eight bits are taken, so another group would need a new format.
enum Field : std::uint8_t {
    kKeys = 1,
    kMouseButtons = 2,
    kMousePosition = 4,
    kScroll = 8,
    kTouches = 16,
    kTilt = 32,
    kScreen = 64,
    kFacts = 128,
};

constexpr std::size_t kMaxTouches = 16;

std::uint32_t Bits(float f) {
    return ByteWriter::Bits(f);
}
float Float(std::uint32_t u) {
    return ByteReader::Float(u);
}
// Compares bits, not values: -0 differs from 0, and a NaN equals itself, so it is not written
// again every frame.
bool Same(float a, float b) {
    return Bits(a) == Bits(b);
}
bool Same(Vector2 a, Vector2 b) {
    return Same(a.x, b.x) && Same(a.y, b.y);
}
bool Same(const Touch& a, const Touch& b) {
    return a.fingerId == b.fingerId && Same(a.position, b.position) &&
           Same(a.deltaPosition, b.deltaPosition) && Same(a.deltaTime, b.deltaTime) && a.phase == b.phase;
}
bool SameTouches(const std::vector<Touch>& a, const std::vector<Touch>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}
// Held is 1, down 2, up 4: a key pressed in this frame and still held gives 3.
std::uint8_t KeyFlags(const InputState& in, std::size_t k) {
    return static_cast<std::uint8_t>((in.held[k] ? 1 : 0) | (in.down[k] ? 2 : 0) | (in.up[k] ? 4 : 0));
}
// The same finger in the frame before, or null.
const Touch* Before(const std::vector<Touch>& prev, int fingerId) {
    for (const Touch& t : prev)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}
Vector2 Moved(const Touch* before, Vector2 position) {
    return before ? position - before->position : Vector2{};
}

// The bits of `now`, as the XOR with the bits before.
void PutXor(ByteWriter& w, float now, float before) {
    // Equal values cost a single zero, and close ones share their high bits, which cancel and
    // leave a short number.
    w.Varint(Bits(now) ^ Bits(before));
}
float GetXor(ByteReader& r, float before) {
    std::uint64_t v = r.Varint();
    if (v > 0xffffffffu) r.Fail("a value in it is out of range");
    return Float(static_cast<std::uint32_t>(v) ^ Bits(before));
}

// A value on a grid of 1/`steps` (a whole pixel, a tilt of 1/4096 g): its whole number of
// steps, when it is exactly one and small enough to come back exactly.
constexpr std::int64_t kGridLimit = 1 << 23;
bool OnGrid(float v, float steps, std::int64_t& q) {
    const double s = static_cast<double>(v) * steps;
    // The range test is written as a negation so that a NaN, which fails every comparison, is
    // refused too.
    if (!(s > -kGridLimit && s < kGridLimit) || s != std::floor(s)) return false;
    q = static_cast<std::int64_t>(s);
    return Bits(static_cast<float>(static_cast<double>(q) / steps)) == Bits(v);  // -0 is not 0
}

// Format 2's float field: on the grid, both it and the value before, it is the even number
// of twice its steps' difference (a mouse moved a few pixels, a tilt glide: a byte or two);
// else the odd number of twice the XOR of the bits (format 1's way).
void PutGridded(ByteWriter& w, float now, float before, float steps) {
    std::int64_t qn = 0, qb = 0;
    // Both values must be on the grid, because the reader works out the earlier one's steps again
    // from its own state. A mouse going from 100 to 103 has a difference of 3, zigzag 6, and is
    // written as 12; going back, -3 becomes 5 and then 10.
    if (OnGrid(now, steps, qn) && OnGrid(before, steps, qb)) {
        w.Varint(ByteWriter::Zigzag(qn - qb) << 1);
        return;
    }
    // Widened to 64 bits first: the XOR can fill 32 bits, and the shift would lose the top one.
    w.Varint((static_cast<std::uint64_t>(Bits(now) ^ Bits(before)) << 1) | 1);
}
float GetGridded(ByteReader& r, float before, float steps) {
    std::uint64_t v = r.Varint();
    if (v & 1) {
        v >>= 1;
        if (v > 0xffffffffu) r.Fail("a value in it is out of range");
        return Float(static_cast<std::uint32_t>(v) ^ Bits(before));
    }
    std::int64_t qb = 0;
    v >>= 1;
    // Undoes the zigzag: 6 gives 3, 5 gives -3.
    const auto d = static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    // The difference is bounded before it is added, so a damaged tape cannot overflow the sum. Two
    // grid values lie less than twice the limit apart, so nothing the writer makes is refused
    // here.
    if (!OnGrid(before, steps, qb) || d <= -2 * kGridLimit || d >= 2 * kGridLimit || qb + d <= -kGridLimit ||
        qb + d >= kGridLimit) {
        r.Fail("a value in it is out of range");
        return before;
    }
    return static_cast<float>(static_cast<double>(qb + d) / steps);
}

}  // namespace

InputTapeWriter::InputTapeWriter(std::vector<std::uint8_t>& out) : out_(out) {
    prev_.touches.reserve(kMaxTouches);
}

// Two quiet frames, a mouse move from x = 100 to 103 with y unchanged, and one more quiet frame
// become 2, 4, 12, 0 and, from Finish, 1: the run, the mask, the two coordinates and the closing
// run.
void InputTapeWriter::Append(const InputState& in, const FrameFacts& factsIn) {
    prev_.BeginFrame();  // the frame before as this one found it, before its own events
    FrameFacts facts = factsIn;
    // The facts byte has three bits left for pause flags, so the count must be cut before it is
    // packed.
    facts.pauseCount = std::min(facts.pauseCount, FrameFacts::kMaxPauses);
    std::uint8_t mask = 0;
    int keyCount = 0;
    // Key 0 is left out here and in the writing loop below, and the reader refuses it.
    for (std::size_t k = 1; k < InputState::kKeys; ++k)
        if (KeyFlags(in, k) != KeyFlags(prev_, k)) ++keyCount;
    if (keyCount) mask |= kKeys;
    for (std::size_t b = 0; b < 3; ++b)
        if (in.mouseHeld[b] != prev_.mouseHeld[b] || in.mouseDown[b] || in.mouseUp[b]) mask |= kMouseButtons;
    if (!Same(in.mousePosition, prev_.mousePosition)) mask |= kMousePosition;
    // Tested against zero, not the frame before: a wheel turning at a steady rate is written in
    // every frame it turns.
    if (!Same(in.mouseScroll, Vector2{})) mask |= kScroll;
    std::size_t touches = std::min(in.touches.size(), kMaxTouches);
    // A frame with more fingers than the tape takes is marked as changed each time, and its first
    // 16 are kept.
    if (touches != in.touches.size() || !SameTouches(in.touches, prev_.touches)) mask |= kTouches;
    if (!Same(in.acceleration.x, prev_.acceleration.x) || !Same(in.acceleration.y, prev_.acceleration.y) ||
        !Same(in.acceleration.z, prev_.acceleration.z))
        mask |= kTilt;
    if (in.screenWidth != prev_.screenWidth || in.screenHeight != prev_.screenHeight) mask |= kScreen;
    if (facts.covered != prevFacts_.covered || facts.autopilot != prevFacts_.autopilot ||
        facts.pauseCount > 0)
        mask |= kFacts;

    ByteWriter w(out_);
    ++frames_;
    // Nothing is written yet, and prev_ needs no copy: an empty mask means it already matches this
    // frame.
    if (mask == 0) {
        ++run_;
        return;
    }
    // Written even when it is 0, as the reader expects a run before each mask.
    w.Varint(run_);
    run_ = 0;
    w.U8(mask);
    if (mask & kKeys) {
        w.Varint(static_cast<std::uint64_t>(keyCount));
        // Must pick keys by the same test as the count above, or the reader would take the next
        // group's bytes for keys.
        for (std::size_t k = 1; k < InputState::kKeys; ++k) {
            std::uint8_t f = KeyFlags(in, k);
            if (f == KeyFlags(prev_, k)) continue;
            w.U8(static_cast<std::uint8_t>(k));
            w.U8(f);
        }
    }
    if (mask & kMouseButtons) {
        std::uint16_t bits = 0;
        // Three bits a button, laid out as in KeyFlags: the first pressed and held (3) with the
        // second released (4 << 3) gives 35.
        for (std::size_t b = 0; b < 3; ++b)
            bits |= static_cast<std::uint16_t>(
                ((in.mouseHeld[b] ? 1 : 0) | (in.mouseDown[b] ? 2 : 0) | (in.mouseUp[b] ? 4 : 0)) << (3 * b));
        w.U16(bits);
    }
    if (mask & kMousePosition) {
        PutGridded(w, in.mousePosition.x, prev_.mousePosition.x, 1.0f);
        PutGridded(w, in.mousePosition.y, prev_.mousePosition.y, 1.0f);
    }
    if (mask & kScroll) {
        // Plain bits, which the reader takes as an XOR against 0.0f, whose bits are all zero.
        w.Varint(Bits(in.mouseScroll.x));
        w.Varint(Bits(in.mouseScroll.y));
    }
    if (mask & kTouches) {
        w.Varint(touches);
        for (std::size_t i = 0; i < touches; ++i) {
            const Touch& t = in.touches[i];
            const Touch* before = Before(prev_.touches, t.fingerId);
            w.Signed(t.fingerId);
            w.U8(static_cast<std::uint8_t>(t.phase));
            Vector2 from = before ? before->position : Vector2{};
            // The position goes before the delta, since the reader needs it to work out the same
            // expected move. A finger that was not there before is stored against zeros.
            PutXor(w, t.position.x, from.x);
            PutXor(w, t.position.y, from.y);
            // Most deltas are the move since the frame before: then they cost a zero each.
            Vector2 moved = Moved(before, t.position);
            PutXor(w, t.deltaPosition.x, moved.x);
            PutXor(w, t.deltaPosition.y, moved.y);
            PutXor(w, t.deltaTime, before ? before->deltaTime : 0.0f);
        }
    }
    if (mask & kTilt) {
        PutGridded(w, in.acceleration.x, prev_.acceleration.x, kTiltSteps);
        PutGridded(w, in.acceleration.y, prev_.acceleration.y, kTiltSteps);
        PutGridded(w, in.acceleration.z, prev_.acceleration.z, kTiltSteps);
    }
    if (mask & kScreen) {
        w.Varint(static_cast<std::uint32_t>(in.screenWidth));
        w.Varint(static_cast<std::uint32_t>(in.screenHeight));
    }
    if (mask & kFacts) {
        // Bit 0 is covered, bit 1 the autopilot, bits 2 to 4 the pause count, and the pause flags
        // start at bit 5. Autopilot on with two pauses, true then false, is 2 + 8 + 32 = 42.
        std::uint8_t f = static_cast<std::uint8_t>((facts.covered ? 1 : 0) | (facts.autopilot ? 2 : 0) |
                                                   (facts.pauseCount << 2));
        for (int i = 0; i < facts.pauseCount; ++i)
            if (facts.pauses[static_cast<std::size_t>(i)]) f |= static_cast<std::uint8_t>(1 << (5 + i));
        w.U8(f);
    }
    // Keep this frame as the one before the next; the touch list keeps its room.
    prev_.held = in.held;
    prev_.down = in.down;
    prev_.up = in.up;
    prev_.mouseHeld = in.mouseHeld;
    prev_.mouseDown = in.mouseDown;
    prev_.mouseUp = in.mouseUp;
    prev_.mousePosition = in.mousePosition;
    prev_.mouseScroll = in.mouseScroll;
    // Only the fingers that were taped are kept, so that the next frame is compared with what the
    // reader will have.
    prev_.touches.assign(in.touches.begin(), in.touches.begin() + static_cast<long>(touches));
    prev_.acceleration = in.acceleration;
    prev_.screenWidth = in.screenWidth;
    prev_.screenHeight = in.screenHeight;
    prevFacts_ = facts;
    // Pauses belong to one frame; the reader clears its count at the start of each frame too.
    prevFacts_.pauseCount = 0;
}

// Must come after the last Append: the reader takes the end of the bytes after a run as the end of
// the tape, so the run is written even when it is 0. A second call does nothing.
void InputTapeWriter::Finish() {
    if (finished_) return;
    finished_ = true;
    ByteWriter(out_).Varint(run_);
    run_ = 0;
}

// Rounds each axis to the grid that PutGridded stores briefly: at 4096 steps, 0.1 is 409.6 steps
// and becomes 410 / 4096. Append does not call this; a tilt off the grid is still taped exactly,
// only in more bytes.
Vector3 InputTapeWriter::OnTiltGrid(Vector3 a) {
    auto snap = [](float v) {
        if (!std::isfinite(v) || std::fabs(v) > 1000.0f) return v;  // kept as it is, in its bits
        return static_cast<float>(std::round(static_cast<double>(v) * kTiltSteps) / kTiltSteps);
    };
    return {snap(a.x), snap(a.y), snap(a.z)};
}

// Keeps the pointer and copies nothing, so the bytes must outlive the reader.
InputTapeReader::InputTapeReader(const std::uint8_t* data, std::size_t size, std::uint16_t format)
    : data_(data), size_(size), format_(format) {
    state_.touches.reserve(kMaxTouches);
}

// Only the mouse position and the tilt differ between formats; touches and scroll are read by
// GetXor in both.
float InputTapeReader::Get(ByteReader& r, float before, float steps) const {
    return format_ >= 2 ? GetGridded(r, before, steps) : GetXor(r, before);
}

// The first reason is kept and ends the reading for good, as Next gives up at once when there is
// one.
bool InputTapeReader::Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    return false;
}

// After a changed frame this is false even when only the closing run is left: one more Next has to
// read that run first.
bool InputTapeReader::atEnd() const {
    return error_.empty() && pos_ == size_ && haveRun_ && run_ == 0;
}

// False means either the end of the tape or damage, and error() tells them apart. In both cases
// the caller's `in` and `facts` are left as they were, because they are filled only after the
// whole frame has been read.
bool InputTapeReader::Next(InputState& in, FrameFacts& facts) {
    if (!error_.empty()) return false;
    ByteReader r(data_ + pos_, size_ - pos_);
    // Stores how far the reader got and turns its error, if it has one, into the tape's. Reads
    // below may therefore fail without returning; their values go no further than state_.
    auto done = [&](bool ok) {
        pos_ = size_ - r.remaining();
        if (!r.ok()) return Fail("the input of a frame is damaged: " + r.error());
        return ok;
    };
    state_.BeginFrame();
    facts_.pauseCount = 0;
    // A run is read once and then counted down over the following calls, one quiet frame each.
    if (!haveRun_) {
        run_ = r.Varint();
        haveRun_ = true;
        if (!r.ok()) return done(false);
    }
    if (run_ > 0) {
        --run_;
    } else {
        if (r.atEnd()) return done(false);  // the closing run was read: no more frames
        haveRun_ = false;
        std::uint8_t mask = r.U8();
        // The writer puts a frame without changes into the run, so an empty mask can only be
        // damage.
        if (mask == 0) r.Fail("a frame says it changed but names nothing");
        if (mask & kKeys) {
            std::size_t n = r.Count(InputState::kKeys, "a key count");
            for (std::size_t i = 0; i < n && r.ok(); ++i) {
                std::uint8_t k = r.U8(), f = r.U8();
                // Checked before the index is used, as k comes straight from the file.
                if (k == 0 || k >= InputState::kKeys || f > 7) {
                    r.Fail("a key in it is unknown");
                    break;
                }
                state_.held[k] = f & 1;
                state_.down[k] = f & 2;
                state_.up[k] = f & 4;
            }
        }
        if (mask & kMouseButtons) {
            std::uint16_t bits = r.U16();
            if (bits >> 9) r.Fail("a mouse button in it is unknown");
            for (std::size_t b = 0; b < 3; ++b) {
                state_.mouseHeld[b] = bits & (1 << (3 * b));
                state_.mouseDown[b] = bits & (2 << (3 * b));
                state_.mouseUp[b] = bits & (4 << (3 * b));
            }
        }
        if (mask & kMousePosition) {
            state_.mousePosition.x = Get(r, state_.mousePosition.x, 1.0f);
            state_.mousePosition.y = Get(r, state_.mousePosition.y, 1.0f);
        }
        if (mask & kScroll) {
            state_.mouseScroll.x = GetXor(r, 0.0f);
            state_.mouseScroll.y = GetXor(r, 0.0f);
        }
        if (mask & kTouches) {
            std::size_t n = r.Count(kMaxTouches, "a touch count");
            // The fingers before this frame, to read this frame's against.
            std::array<Touch, kMaxTouches> before{};
            std::size_t beforeCount = std::min(state_.touches.size(), kMaxTouches);
            std::copy_n(state_.touches.begin(), beforeCount, before.begin());
            state_.touches.clear();
            for (std::size_t i = 0; i < n && r.ok(); ++i) {
                Touch t;
                std::int64_t id = r.Signed();
                std::uint8_t phase = r.U8();
                // Keeps the casts below within an int and within the known phases.
                if (id < -0x7fffffff || id > 0x7fffffff ||
                    phase > static_cast<std::uint8_t>(TouchPhase::Canceled)) {
                    r.Fail("a touch in it is malformed");
                    break;
                }
                t.fingerId = static_cast<int>(id);
                t.phase = static_cast<TouchPhase>(phase);
                const Touch* prev = nullptr;
                for (std::size_t k = 0; k < beforeCount; ++k)
                    if (before[k].fingerId == t.fingerId) prev = &before[k];
                Vector2 from = prev ? prev->position : Vector2{};
                t.position.x = GetXor(r, from.x);
                t.position.y = GetXor(r, from.y);
                Vector2 moved = Moved(prev, t.position);
                t.deltaPosition.x = GetXor(r, moved.x);
                t.deltaPosition.y = GetXor(r, moved.y);
                t.deltaTime = GetXor(r, prev ? prev->deltaTime : 0.0f);
                state_.touches.push_back(t);
            }
        }
        if (mask & kTilt) {
            state_.acceleration.x = Get(r, state_.acceleration.x, kTiltSteps);
            state_.acceleration.y = Get(r, state_.acceleration.y, kTiltSteps);
            state_.acceleration.z = Get(r, state_.acceleration.z, kTiltSteps);
        }
        if (mask & kScreen) {
            std::uint64_t w = r.Count(1 << 16, "the screen width"), h = r.Count(1 << 16, "the screen height");
            state_.screenWidth = static_cast<int>(w);
            state_.screenHeight = static_cast<int>(h);
        }
        if (mask & kFacts) {
            std::uint8_t f = r.U8();
            facts_.covered = f & 1;
            facts_.autopilot = f & 2;
            facts_.pauseCount = (f >> 2) & 7;
            if (facts_.pauseCount > FrameFacts::kMaxPauses) r.Fail("a frame's facts are malformed");
            for (int i = 0; i < FrameFacts::kMaxPauses; ++i)
                facts_.pauses[static_cast<std::size_t>(i)] = i < facts_.pauseCount && (f & (1 << (5 + i)));
            // The writer leaves the flag bits past the count at zero, so a set one means damage.
            if (facts_.pauseCount < FrameFacts::kMaxPauses && (f >> (5 + facts_.pauseCount)))
                r.Fail("a frame's facts are malformed");
        }
    }
    if (!done(true)) return false;
    // Whether the pointer is over the interface is not on the tape, so the caller's own value
    // stays.
    bool over = in.pointerOverInterface;
    in.held = state_.held;
    in.down = state_.down;
    in.up = state_.up;
    in.mouseHeld = state_.mouseHeld;
    in.mouseDown = state_.mouseDown;
    in.mouseUp = state_.mouseUp;
    in.mousePosition = state_.mousePosition;
    in.mouseScroll = state_.mouseScroll;
    in.touches.assign(state_.touches.begin(), state_.touches.end());
    in.acceleration = state_.acceleration;
    in.screenWidth = state_.screenWidth;
    in.screenHeight = state_.screenHeight;
    in.pointerOverInterface = over;
    facts = facts_;
    return true;
}

// Returns an empty string for a sound tape, else the reason. It decodes every frame with the
// reader that playback input comes from, so damage deep in the tape is found before a flight
// starts.
std::string CheckTape(const std::vector<std::uint8_t>& tape, std::uint32_t frames, std::uint16_t format) {
    InputTapeReader reader(tape.data(), tape.size(), format);
    InputState in;
    FrameFacts facts;
    for (std::uint32_t f = 0; f < frames; ++f) {
        if (reader.Next(in, facts)) continue;
        if (!reader.error().empty()) return reader.error();
        return "its input ends after " + std::to_string(f) + " of its " + std::to_string(frames) + " frames";
    }
    // The closing run must be read to say the tape is whole.
    if (!reader.atEnd()) {
        // If the last frame was a changed one, this call reads the closing run of 0 and returns
        // false without an error; a frame coming back means the tape is longer than stated.
        if (reader.Next(in, facts)) return "its input holds more frames than it says";
        if (!reader.error().empty()) return reader.error();
        if (!reader.atEnd()) return "its input has bytes after its last frame";
    }
    return {};
}

}  // namespace tv
