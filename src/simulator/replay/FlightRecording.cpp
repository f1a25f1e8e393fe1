/*
 * Converts a FlightRecording to the bytes of a replay file and back. EncodeRecording serialises
 * the payload, deflates it when that makes it smaller, and puts a header with sizes and a CRC in
 * front. DecodeRecording checks the header and CRC before it inflates and parses, then checks the
 * input tape. The payload has no field tags, so Payload and ReadPayload, and each Write and Read
 * pair below them, must handle the same fields in the same order. ByteReader keeps its first
 * error, which lets the parsing run on over zeros and test ok() where a loop or a division depends
 * on it.
 */
#include "simulator/replay/FlightRecording.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/Deflate.h"
#include "simulator/replay/ByteIO.h"
#include "simulator/replay/InputTape.h"

namespace tv {

// One version number in the header covers both layouts, and DecodeRecording passes it to
// CheckTape, so the two constants must change together.
static_assert(FlightRecording::kVersion == kTapeFormat, "a recorded flight's tape is in the file's format");

namespace {

constexpr std::uint8_t kMagic[4] = {'T', 'V', 'R', 'P'};
// Four bytes of magic, two of version, two of flags, then three 32-bit numbers: stored size,
// inflated size and CRC.
constexpr std::size_t kHeaderSize = 20;
constexpr std::uint16_t kDeflated = 1;

// Limits far above any real flight, so a damaged number cannot make the reader allocate
// gigabytes: an hour of frames, a few hundred settings.
constexpr std::uint32_t kMaxFrames = 60 * 60 * 60;
constexpr std::uint32_t kMaxSteps = kMaxFrames;  // a logical frame holds at most one step at 1/60 s
// 64 MiB, applied to the inflated size the header claims. These limits are tested on reading only,
// so what is written must stay within them to load again.
constexpr std::size_t kMaxPayload = 64u << 20;
constexpr std::size_t kMaxTape = 32u << 20;
constexpr std::size_t kMaxSettings = 512;
constexpr std::size_t kMaxKey = 256;
constexpr std::size_t kMaxText = 4096;
// Bounds the button count as well as the axis count.
constexpr std::size_t kMaxAxes = 128;

// The clamp comes before the scaling so that a component slightly over 1 cannot exceed kUnit, the
// bound ReadPoses enforces.
std::int16_t Unit(float v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * PoseSample::kUnit));
}
// 1.234 becomes 123. The clamp at two thousand million keeps the result inside 32 bits, so the
// cast is defined for huge positions too.
std::int32_t Centimetres(float v) {
    double cm = std::round(static_cast<double>(v) * 100.0);
    return static_cast<std::int32_t>(std::clamp(cm, -2.0e9, 2.0e9));
}

// Writes the key, a type byte and then the value: 0 for none, 1 for an integer, 2 for a float, 3
// for text. ReadSetting switches on the same numbers.
void WriteSetting(ByteWriter& w, const SettingSnapshot& s) {
    w.Text(s.key);
    // A setting without a value is recorded as such, so it stays distinct from one holding zero or
    // empty text.
    if (!s.value) {
        w.U8(0);
        return;
    }
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                w.U8(1);
                w.Signed(v);
            } else if constexpr (std::is_same_v<T, float>) {
                w.U8(2);
                w.F32(v);
            } else {
                w.U8(3);
                w.Text(v);
            }
        },
        *s.value);
}

SettingSnapshot ReadSetting(ByteReader& r) {
    SettingSnapshot s;
    s.key = r.Text(kMaxKey, "a setting's name");
    switch (r.U8()) {
        case 0:
            break;
        case 1: {
            std::int64_t v = r.Signed();
            // Fail does not leave the function; the narrowed value below is stored but goes no
            // further, because ReadPayload then returns false.
            if (v < INT32_MIN || v > INT32_MAX) r.Fail("a setting's value is out of range");
            s.value = SettingValue(static_cast<std::int32_t>(v));
            break;
        }
        case 2:
            s.value = SettingValue(r.F32());
            break;
        case 3:
            s.value = SettingValue(r.Text(kMaxText, "a setting's text"));
            break;
        default:
            r.Fail("a setting has an unknown type");
    }
    return s;
}

void WriteStart(ByteWriter& w, const FlightStart& s) {
    w.Signed(s.levelIndex);
    w.Signed(s.checkPointValue);
    w.Signed(s.coinsValue);
    w.Signed(s.totalvalue);
    std::uint16_t flags = 0;
    // The position in this list is the bit number in the file, and ReadStart repeats the order.
    // With only isControlEnable and up set, flags is 2 + 4 = 6. A new flag belongs at the end,
    // with the reader's shift by 9 raised to match.
    const bool bits[] = {s.isLevelCompleted, s.isControlEnable, s.up,       s.low, s.left, s.right,
                         s.controls,         s.uppress,         s.autopilot};
    for (std::size_t i = 0; i < std::size(bits); ++i)
        if (bits[i]) flags |= static_cast<std::uint16_t>(1u << i);
    w.U16(flags);
    w.F32(s.timeScale);
    w.Varint(s.axes.size());
    for (auto& [name, value] : s.axes) {
        w.Text(name);
        w.F32(value);
    }
    w.Varint(s.buttons.size());
    for (auto& [name, pressed] : s.buttons) {
        w.Text(name);
        w.U8(pressed ? 1 : 0);
    }
    w.F32(s.virtualMouse.x);
    w.F32(s.virtualMouse.y);
    w.F32(s.virtualMouse.z);
}

// Reads a signed number limited to a thousand million either way, which fits an int. After a
// failure the returned value has no meaning, and the reader's error is what counts.
int SmallInt(ByteReader& r, const char* what) {
    std::int64_t v = r.Signed();
    if (v < -1000000000 || v > 1000000000) r.Fail(std::string(what) + " is out of range");
    return static_cast<int>(v);
}

FlightStart ReadStart(ByteReader& r) {
    FlightStart s;
    s.levelIndex = SmallInt(r, "the level index");
    s.checkPointValue = SmallInt(r, "the ring bonus");
    s.coinsValue = SmallInt(r, "the coin bonus");
    s.totalvalue = SmallInt(r, "the payout");
    std::uint16_t flags = r.U16();
    // Nine flags use bits 0 to 8, so a higher bit cannot have come from WriteStart.
    if (flags >> 9) r.Fail("the start's flags are unknown");
    bool* bits[] = {&s.isLevelCompleted, &s.isControlEnable, &s.up,       &s.low, &s.left, &s.right,
                    &s.controls,         &s.uppress,         &s.autopilot};
    for (std::size_t i = 0; i < std::size(bits); ++i) *bits[i] = flags & (1u << i);
    s.timeScale = r.F32();
    // Written as a negated range test so that a NaN, which fails both comparisons, is refused too.
    if (!(s.timeScale >= 0.0f && s.timeScale <= 100.0f)) r.Fail("the start's time scale is out of range");
    std::size_t axes = r.Count(kMaxAxes, "the axis count");
    // Testing ok() ends the loop at the first bad entry instead of adding empty names up to the
    // count.
    for (std::size_t i = 0; i < axes && r.ok(); ++i) {
        std::string name = r.Text(kMaxKey, "an axis name");
        s.axes.emplace_back(std::move(name), r.F32());
    }
    std::size_t buttons = r.Count(kMaxAxes, "the button count");
    for (std::size_t i = 0; i < buttons && r.ok(); ++i) {
        std::string name = r.Text(kMaxKey, "a button name");
        std::uint8_t pressed = r.U8();
        if (pressed > 1) r.Fail("a button's state is unknown");
        s.buttons.emplace_back(std::move(name), pressed == 1);
    }
    s.virtualMouse.x = r.F32();
    s.virtualMouse.y = r.F32();
    s.virtualMouse.z = r.F32();
    return s;
}

// Each sample as its difference from the one its two before predict (the track goes on as
// it was going): a steady flight costs a byte or so a number.
struct PoseTerms {
    std::int64_t v[7];
};
// Position first, then the quaternion: ReadPoses's limits and its unpacking rely on this order.
// The 64-bit terms leave room for the prediction arithmetic.
PoseTerms TermsOf(const PoseSample& p) {
    return {{p.x, p.y, p.z, p.qx, p.qy, p.qz, p.qw}};
}

// Predicts each number as 2a - b from the two samples before and writes the difference. For x
// values of 100, 110 and 121 the predictions are 0, 200 and 120, so 100, -90 and 1 are written.
// Differences from -64 to 63 take one byte.
void WritePoses(ByteWriter& w, const std::vector<PoseSample>& poses) {
    w.Varint(poses.size());
    PoseTerms a{}, b{};  // the samples one and two before
    for (const PoseSample& p : poses) {
        PoseTerms now = TermsOf(p);
        w.U8(p.shown ? 1 : 0);
        for (int k = 0; k < 7; ++k) w.Signed(now.v[k] - (2 * a.v[k] - b.v[k]));
        b = a;
        a = now;
    }
}

// Undoes WritePoses by adding each difference to the same prediction, so a and b must start at
// zero and move on exactly as they do there. The count is held to max before memory is reserved
// for it.
std::vector<PoseSample> ReadPoses(ByteReader& r, std::size_t max) {
    std::size_t n = r.Count(max, "the ghost's sample count");
    std::vector<PoseSample> poses;
    poses.reserve(n);
    PoseTerms a{}, b{};
    // Checking each restored term against these limits makes the narrowing casts below exact. It
    // also keeps a and b small enough that the next prediction cannot overflow.
    constexpr std::int64_t kLimit[7] = {INT32_MAX,         INT32_MAX,         INT32_MAX,
                                        PoseSample::kUnit, PoseSample::kUnit, PoseSample::kUnit,
                                        PoseSample::kUnit};
    for (std::size_t i = 0; i < n && r.ok(); ++i) {
        std::uint8_t shown = r.U8();
        if (shown > 1) r.Fail("a ghost sample is malformed");
        PoseTerms now{};
        for (int k = 0; k < 7 && r.ok(); ++k) {
            std::int64_t d = r.Signed();
            if (d < -(1ll << 40) || d > (1ll << 40)) {
                r.Fail("a ghost sample is out of range");
                break;  // not added: the sum would overflow
            }
            now.v[k] = 2 * a.v[k] - b.v[k] + d;
            if (now.v[k] < -kLimit[k] || now.v[k] > kLimit[k]) r.Fail("a ghost sample is out of range");
        }
        // A sample that failed part way is dropped rather than added with its remaining terms at
        // zero.
        if (!r.ok()) break;
        PoseSample p;
        p.shown = shown == 1;
        p.x = static_cast<std::int32_t>(now.v[0]);
        p.y = static_cast<std::int32_t>(now.v[1]);
        p.z = static_cast<std::int32_t>(now.v[2]);
        p.qx = static_cast<std::int16_t>(now.v[3]);
        p.qy = static_cast<std::int16_t>(now.v[4]);
        p.qz = static_cast<std::int16_t>(now.v[5]);
        p.qw = static_cast<std::int16_t>(now.v[6]);
        poses.push_back(p);
        // b takes the old a before a is overwritten; in the other order both would hold the newest
        // sample and the prediction would lose its slope.
        b = a;
        a = now;
    }
    return poses;
}

// Builds the uncompressed body that ReadPayload parses; a change in field order or width here
// changes the file format.
std::vector<std::uint8_t> Payload(const FlightRecording& rec) {
    std::vector<std::uint8_t> out;
    // Only an estimate to save regrowing the vector, with about 12 bytes for a pose; a wrong guess
    // does not alter the output.
    out.reserve(rec.tape.size() + rec.checks.size() * 4 + rec.poses.size() * 12 + 1024);
    ByteWriter w(out);
    w.Text(rec.gameVersion);
    w.Varint(static_cast<std::uint64_t>(rec.level));
    w.Varint(static_cast<std::uint64_t>(rec.plane));
    w.U32(rec.seed);
    w.U8(static_cast<std::uint8_t>(rec.outcome));
    w.Signed(rec.total);
    w.Signed(rec.timeMs);
    w.Varint(rec.frames);
    w.Varint(rec.steps);
    w.Signed(rec.controlFrame);
    // A negative size cast to unsigned would become a huge varint that the reader refuses, so it
    // is stored as 0.
    w.Varint(static_cast<std::uint64_t>(std::max(0, rec.screenWidth)));
    w.Varint(static_cast<std::uint64_t>(std::max(0, rec.screenHeight)));
    w.Varint(rec.settings.size());
    for (const SettingSnapshot& s : rec.settings) WriteSetting(w, s);
    WriteStart(w, rec.start);
    w.Bytes(rec.tape);
    // The interval goes before the list because the reader uses it to bound the count; poseEvery
    // precedes the poses for the same reason.
    w.Varint(rec.checkEvery);
    w.Varint(rec.checks.size());
    for (std::uint32_t c : rec.checks) w.U32(c);
    w.Varint(rec.poseEvery);
    WritePoses(w, rec.poses);
    return out;
}

// Fills rec in the order Payload wrote it and returns false once anything has failed. rec may then
// be partly filled, which is why DecodeRecording passes a local one.
bool ReadPayload(ByteReader& r, FlightRecording& rec) {
    rec.gameVersion = r.Text(64, "the game version");
    rec.level = static_cast<int>(r.Varint());
    rec.plane = static_cast<int>(r.Varint());
    if (r.ok() && (rec.level < 1 || rec.level > 30)) r.Fail("its level is not one of the game's");
    if (r.ok() && (rec.plane < 0 || rec.plane > 4)) r.Fail("its plane is not one of the game's");
    rec.seed = r.U32();
    std::uint8_t outcome = r.U8();
    if (outcome > 2) r.Fail("its outcome is unknown");
    rec.outcome = static_cast<FlightOutcome>(outcome);
    rec.total = SmallInt(r, "its payout");
    rec.timeMs = SmallInt(r, "its time");
    rec.frames = static_cast<std::uint32_t>(r.Count(kMaxFrames, "its frame count"));
    rec.steps = static_cast<std::uint32_t>(r.Count(kMaxSteps, "its step count"));
    rec.controlFrame = SmallInt(r, "the frame it took the controls");
    rec.screenWidth = static_cast<int>(r.Count(1 << 16, "its screen width"));
    rec.screenHeight = static_cast<int>(r.Count(1 << 16, "its screen height"));
    std::size_t settings = r.Count(kMaxSettings, "its setting count");
    for (std::size_t i = 0; i < settings && r.ok(); ++i) rec.settings.push_back(ReadSetting(r));
    rec.start = ReadStart(r);
    rec.tape = r.Bytes(kMaxTape, "its input");
    rec.checkEvery = static_cast<std::uint32_t>(r.Count(kMaxSteps, "its checksum interval"));
    if (r.ok() && rec.checkEvery == 0) r.Fail("its checksum interval is zero");
    // At most one checksum per interval plus one: 600 steps checked every 60 allow 11. The zero
    // case is tested again because Fail does not stop the function and the division would still
    // run.
    std::size_t checks = r.Count(rec.checkEvery ? rec.steps / rec.checkEvery + 1 : 0, "its checksum count");
    // Each checksum takes four bytes, so a count the rest of the input cannot hold is reported
    // before the loop starts.
    if (checks * 4 > r.remaining()) r.Fail("it ends too soon");
    rec.checks.reserve(checks);
    for (std::size_t i = 0; i < checks && r.ok(); ++i) rec.checks.push_back(r.U32());
    rec.poseEvery = static_cast<std::uint32_t>(r.Count(kMaxFrames, "its ghost interval"));
    if (r.ok() && rec.poseEvery == 0) r.Fail("its ghost interval is zero");
    // The ok() test also guards the division, since a zero interval has already failed the reader.
    if (r.ok()) rec.poses = ReadPoses(r, rec.frames / rec.poseEvery + 1);
    // Bytes left over mean the contents do not match this layout, even if each field read so far
    // was in range.
    if (r.ok() && !r.atEnd()) r.Fail("it has bytes after its end");
    return r.ok();
}

}  // namespace

// Normalises the rotation before packing, so that its components fill the range Unit keeps.
PoseSample PoseSample::Of(Vector3 position, Quaternion rotation, bool shown) {
    PoseSample s;
    s.x = Centimetres(position.x);
    s.y = Centimetres(position.y);
    s.z = Centimetres(position.z);
    Quaternion q = rotation.normalized();
    s.qx = Unit(q.x);
    s.qy = Unit(q.y);
    s.qz = Unit(q.z);
    s.qw = Unit(q.w);
    s.shown = shown;
    return s;
}

Vector3 PoseSample::position() const {
    return {static_cast<float>(x) * 0.01f, static_cast<float>(y) * 0.01f, static_cast<float>(z) * 0.01f};
}

Quaternion PoseSample::rotation() const {
    constexpr float u = PoseSample::kUnit;
    Quaternion q{qx / u, qy / u, qz / u, qw / u};
    // Four zero terms give no direction to normalise, so they read as no rotation. Otherwise the
    // length is put back to 1, which rounding to whole units has shifted slightly.
    if (Quaternion::Dot(q, q) < 1e-6f) return Quaternion::identity();
    return q.normalized();
}

// Only a completed flight can beat another, and it beats any that was not completed. Then the
// higher total wins, and on equal totals the shorter time: 90000 ms beats 95000. A full tie
// returns false, so neither beats the other.
bool FlightRecording::Beats(const FlightRecording& other) const {
    if (outcome != FlightOutcome::Completed) return false;
    if (other.outcome != FlightOutcome::Completed) return true;
    if (total != other.total) return total > other.total;
    // A negative time counts as no time, and on equal totals it loses to any real one.
    if (other.timeMs < 0) return timeMs >= 0;
    return timeMs >= 0 && timeMs < other.timeMs;
}

std::vector<std::uint8_t> EncodeRecording(const FlightRecording& rec) {
    std::vector<std::uint8_t> payload = Payload(rec);
    std::vector<std::uint8_t> packed = Deflate::Compress(payload.data(), payload.size());
    // An empty result or one no smaller than the payload is set aside and the raw bytes are stored
    // with the flag clear.
    const bool deflated = !packed.empty() && packed.size() < payload.size();
    const std::vector<std::uint8_t>& body = deflated ? packed : payload;
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + body.size());
    ByteWriter w(out);
    for (std::uint8_t b : kMagic) w.U8(b);
    w.U16(rec.format);
    w.U16(deflated ? kDeflated : 0);
    w.U32(static_cast<std::uint32_t>(body.size()));
    w.U32(static_cast<std::uint32_t>(payload.size()));
    // Taken over the bytes as stored, so the reader can verify them before it inflates anything.
    w.U32(Deflate::Crc32(body.data(), body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// On failure sets why and leaves out untouched; on success fills out and does not write why.
bool DecodeRecording(const std::uint8_t* data, std::size_t size, FlightRecording& out, std::string& why) {
    // The size test comes first because the comparison reads four bytes.
    if (size < 4 || !std::equal(kMagic, kMagic + 4, data)) {
        why = "it is not a replay file";
        return false;
    }
    // Limited to the header, so a file shorter than 20 bytes fails the reads instead of running
    // past its data.
    ByteReader head(data, std::min(size, kHeaderSize));
    head.U32();  // the magic
    std::uint16_t version = head.U16();
    std::uint16_t flags = head.U16();
    std::uint32_t stored = head.U32(), inflated = head.U32(), crc = head.U32();
    if (!head.ok()) {
        why = "it is damaged: its header is cut short";
        return false;
    }
    // Tested ahead of the flags and sizes, so that a file from a later format is reported as newer
    // rather than as damaged.
    if (version > FlightRecording::kVersion) {
        why = "it was made by a newer version of the game (format " + std::to_string(version) +
              ", this game reads " + std::to_string(FlightRecording::kVersion) + ")";
        return false;
    }
    if (version == 0) {
        why = "it is damaged: its format version is 0";
        return false;
    }
    if (flags & ~kDeflated) {
        why = "it is damaged: its header has unknown flags";
        return false;
    }
    // The header was read in full, so size is at least 20 and the subtraction cannot wrap.
    if (size - kHeaderSize != stored) {
        why = size - kHeaderSize < stored ? "it is damaged: it is cut short"
                                          : "it is damaged: it has bytes after its end";
        return false;
    }
    const std::uint8_t* body = data + kHeaderSize;
    if (Deflate::Crc32(body, stored) != crc) {
        why = "it is damaged: its checksum does not match";
        return false;
    }
    // The CRC covers the body and not the header, so the claimed size needs its own bound before
    // it is used to inflate. Without deflation the two sizes must be equal, or the reader below
    // would be given the wrong length.
    if (inflated > kMaxPayload || (!(flags & kDeflated) && inflated != stored)) {
        why = "it is damaged: its size is out of range";
        return false;
    }
    std::vector<std::uint8_t> unpacked;
    if (flags & kDeflated) {
        if (!Deflate::Decompress(body, stored, inflated, unpacked)) {
            why = "it is damaged: its contents do not inflate";
            return false;
        }
        // The reader works on this buffer directly, so unpacked has to stay alive and unchanged
        // until ReadPayload returns.
        body = unpacked.data();
    }
    FlightRecording rec;
    ByteReader r(body, inflated);
    if (!ReadPayload(r, rec)) {
        why = "it is damaged: " + r.error();
        return false;
    }
    rec.format = version;
    // Runs after the payload is parsed because it needs the frame count; an empty answer means the
    // tape was accepted.
    if (std::string bad = CheckTape(rec.tape, rec.frames, version); !bad.empty()) {
        why = "it is damaged: " + bad;
        return false;
    }
    out = std::move(rec);
    return true;
}

}  // namespace tv
