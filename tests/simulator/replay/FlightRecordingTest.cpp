// The replay file: a recording comes back from its bytes exactly; a file that is cut short,
// foreign, from a newer game, altered or random is refused with the reason, never half-read
// and never a crash; the store names such a file in one warning and leaves it alone; the
// best flight of a level is the higher payout, then the shorter time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/Deflate.h"
#include "platform/Log.h"
#include "simulator/replay/FlightRecording.h"
#include "simulator/replay/InputTape.h"
#include "simulator/replay/ReplayStore.h"

namespace tv {
namespace {

// Builds the same recording on each call, so a test can change one field and know that nothing
// else differs. The parts agree with each other: the tape holds as many frames as the frame count
// says, and the checks and poses span the whole flight.
FlightRecording Sample() {
    FlightRecording r;
    r.gameVersion = "0.1.0";
    r.level = 12;
    r.plane = 3;
    r.seed = 0xdeadbeef;
    r.outcome = FlightOutcome::Completed;
    r.total = 245;
    r.timeMs = 95400;
    r.controlFrame = 400;
    r.screenWidth = 1280;
    r.screenHeight = 720;
    // One setting of each kind: a whole number, a fraction, a text, and a name with no value,
    // which must come back as an entry without a value and not disappear.
    r.settings = {{"Level", SettingValue(12)},
                  {"Music", SettingValue(0.5f)},
                  {"FirstTime", std::nullopt},
                  {"PlayDate", SettingValue(std::string("12/22/2026 10:15:30"))}};
    r.start.levelIndex = 10;
    r.start.checkPointValue = 35;
    r.start.isLevelCompleted = true;
    r.start.uppress = true;
    r.start.autopilot = true;
    r.start.timeScale = 1.0f;
    r.start.axes = {{"Mouse X", 0.25f}, {"Vertical", -1.0f}};
    r.start.buttons = {{"Fire1", true}};
    r.start.virtualMouse = {3, 4, 5};
    InputTapeWriter w(r.tape);
    InputState in;
    for (int f = 0; f < 900; ++f) {
        // J changes at frames 0, 100 and so on to 800, so it is held in the even hundreds and is
        // still down when the tape ends.
        if (f % 100 == 0) in.SetKey(KeyCode::J, !in.held[static_cast<size_t>(KeyCode::J)]);
        // Runs from 0 to 0.049 and starts over every 50 frames, which gives the tape a value that
        // changes each frame beside a key that seldom does.
        in.acceleration.x = 0.001f * static_cast<float>(f % 50);
        w.Append(in, {});
        in.BeginFrame();
    }
    // The tape is finished before the recording is returned, as the tests encode it straight away.
    w.Finish();
    r.frames = 900;
    // 900 frames at 60 a second last 15 seconds, which is 750 physics steps at 50 a second.
    r.steps = 750;
    // One check per 30 steps, 25 in all. The product wraps around in 32 bits, which is well
    // defined for unsigned numbers, and spreads the values so that a lost or swapped check shows.
    for (std::uint32_t s = 30; s <= r.steps; s += 30) r.checks.push_back(s * 2654435761u);
    // With a pose every 6 frames this makes 150. The flag is false up to frame 30 and true from
    // frame 36, so both values are stored.
    for (std::uint32_t f = 0; f < r.frames; f += r.poseEvery)
        r.poses.push_back(
            PoseSample::Of({static_cast<float>(f) * 1.3f, 200.0f + static_cast<float>(f % 7), -40.0f},
                           Quaternion::Euler(0, static_cast<float>(f) * 0.1f, 5), f > 30));
    return r;
}

// Gives the refusal's reason, or an empty string on success, so one comparison covers both. A
// refusal that gave no reason would look like success and fail the tests that expect one. The
// recording is copied out even when decoding failed.
std::string Decoded(const std::vector<std::uint8_t>& bytes, FlightRecording* out = nullptr) {
    FlightRecording r;
    std::string why;
    bool ok = DecodeRecording(bytes.data(), bytes.size(), r, why);
    if (out) *out = r;
    return ok ? "" : why;
}

TEST(FlightRecording, ComesBackFromItsBytesExactly) {
    const FlightRecording r = Sample();
    const std::vector<std::uint8_t> bytes = EncodeRecording(r);
    FlightRecording back;
    // Stops the test here on failure, since comparing the fields of a refused recording would only
    // add noise.
    ASSERT_EQ(Decoded(bytes, &back), "");
    EXPECT_EQ(back.gameVersion, r.gameVersion);
    EXPECT_EQ(back.level, r.level);
    EXPECT_EQ(back.plane, r.plane);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.outcome, r.outcome);
    EXPECT_EQ(back.total, r.total);
    EXPECT_EQ(back.timeMs, r.timeMs);
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.steps, r.steps);
    EXPECT_EQ(back.controlFrame, r.controlFrame);
    EXPECT_EQ(back.screenWidth, r.screenWidth);
    EXPECT_EQ(back.screenHeight, r.screenHeight);
    EXPECT_EQ(back.settings, r.settings);
    EXPECT_EQ(back.start, r.start);
    EXPECT_EQ(back.tape, r.tape);
    EXPECT_EQ(back.checks, r.checks);
    EXPECT_EQ(back.poses, r.poses);
    // Samples keep the pose to a centimetre and a hundredth of a degree.
    const PoseSample& p = back.poses[10];
    // Pose 10 was taken at frame 60, so x was 78 and the yaw 6 degrees. These two lines compare
    // with the numbers that went in; the equality of the poses above compares samples that were
    // already rounded.
    EXPECT_NEAR(p.position().x, 60 * 1.3f, 0.01f);
    EXPECT_LT(Quaternion::Angle(p.rotation(), Quaternion::Euler(0, 6.0f, 5)), 0.02f);
    EXPECT_EQ(EncodeRecording(back), bytes) << "written again, the same bytes";
}

TEST(FlightRecording, ADamagedForeignOrFutureFileIsRefusedWithTheReason) {
    const std::vector<std::uint8_t> good = EncodeRecording(Sample());
    // Changes a fresh copy each time, so every case has just the one fault it names.
    auto with = [&](auto change) {
        std::vector<std::uint8_t> b = good;
        change(b);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::vector<std::uint8_t> random(4000);
    for (auto& b : random) b = static_cast<std::uint8_t>(rng());
    // Byte 4 of the header is the version and byte 6 holds flags; the payload starts at byte 20.
    // The cut at 10 therefore falls inside the header, while the byte changed in the middle lies
    // in the payload and leaves the header intact, so it is the checksum that has to notice it.
    const Case cases[] = {
        {"empty", {}, "not a replay file"},
        {"random bytes", random, "not a replay file"},
        {"a text file", {'{', '"', 'a', '"', ':', '1', '}'}, "not a replay file"},
        {"the header only, cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 10), "cut short"},
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 30), "cut short"},
        {"bytes after its end", with([](auto& b) { b.push_back(0); }), "bytes after its end"},
        {"a future version", with([](auto& b) { b[4] = 9; }), "newer version of the game"},
        {"version 0", with([](auto& b) { b[4] = 0; }), "format version is 0"},
        {"unknown flags", with([](auto& b) { b[6] |= 4; }), "unknown flags"},
        {"a changed byte", with([](auto& b) { b[b.size() / 2] ^= 0x40; }), "checksum does not match"},
    };
    for (const Case& c : cases) {
        std::string why = Decoded(c.bytes);
        // Looks for a part of the message, so the rest of its wording may change.
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

// Any cut of a good file, and random bytes behind a good header, are refused: never a crash.
TEST(FlightRecording, EveryCutAndRandomBodyIsRefused) {
    const std::vector<std::uint8_t> good = EncodeRecording(Sample());
    // Stops one byte short of the full length, which is the good file itself.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(Decoded(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(n))), "")
            << "cut to " << n;
    std::mt19937 rng(9);
    for (int round = 0; round < 500; ++round) {
        // The first 20 bytes are the sample's whole header, so its sizes and checksum still
        // describe the real payload. The random body behind it is 0 to 299 bytes long.
        std::vector<std::uint8_t> b(good.begin(), good.begin() + 20);
        b.resize(20 + rng() % 300);
        for (size_t i = 20; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(rng());
        EXPECT_NE(Decoded(b), "");
    }
}

// A payload the fuzzer found: a ghost sample's step far past its range was added before it
// was refused (an overflow). Now it is refused as it is read.
TEST(FlightRecording, AGhostStepPastItsRangeIsRefusedBeforeItIsAdded) {
    std::ifstream in(std::string(TOLVARA_TEST_DIR) + "/../fuzz/seeds/replay/ghost_step_past_its_range.bin",
                     std::ios::binary);
    // Without this stop a missing seed would be tested as an empty payload.
    ASSERT_TRUE(in) << "the fuzz seed";
    const std::vector<std::uint8_t> payload{std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>()};
    // The seed is a bare payload, so a header is built around it: four letters, the version, then
    // three zero bytes that leave the flags clear.
    std::vector<std::uint8_t> file = {'T', 'V', 'R', 'P', FlightRecording::kVersion, 0, 0, 0};
    // Both size fields get the same number because the payload goes in as it is. Each is written
    // low byte first: 300 would be 44, 1, 0, 0.
    for (int twice = 0; twice < 2; ++twice)
        for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(payload.size() >> (8 * i)));
    // The checksum has to be right, or the file would be refused for that and the ghost samples
    // would never be read.
    const std::uint32_t crc = Deflate::Crc32(payload.data(), payload.size());
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    file.insert(file.end(), payload.begin(), payload.end());
    // Asks for this very reason, so a refusal at an earlier check does not pass.
    EXPECT_NE(Decoded(file).find("a ghost sample is out of range"), std::string::npos) << Decoded(file);
}

TEST(FlightRecording, TheBestIsTheHigherPayoutThenTheShorterTime) {
    auto flight = [](FlightOutcome o, int total, int ms) {
        FlightRecording r;
        r.outcome = o;
        r.total = total;
        r.timeMs = ms;
        return r;
    };
    using O = FlightOutcome;
    struct Case {
        FlightRecording a, b;
        bool beats;
    };
    // 200 beats 150 although it took 30 seconds longer, so time decides between equal payouts. Two
    // equal flights do not beat each other, which lets the earlier one stay. A time of -1 loses to
    // 60000 although it is the smaller number.
    const Case cases[] = {
        {flight(O::Completed, 200, 90000), flight(O::Completed, 150, 60000), true},
        {flight(O::Completed, 150, 60000), flight(O::Completed, 200, 90000), false},
        {flight(O::Completed, 150, 60000), flight(O::Completed, 150, 61000), true},
        {flight(O::Completed, 150, 61000), flight(O::Completed, 150, 61000), false},
        {flight(O::Completed, 100, 99000), flight(O::Crashed, 0, 10000), true},
        {flight(O::Crashed, 0, 10000), flight(O::Completed, 100, 99000), false},
        {flight(O::Completed, 150, 60000), flight(O::Completed, 150, -1), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a.Beats(c.b), c.beats) << c.a.total << "/" << c.a.timeMs;
}

class ReplayStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs at the same time apart. Tests in one process share the
        // folder, so it is removed both before and after each.
        folder_ =
            std::filesystem::path(::testing::TempDir()) / ("tolvara-replays-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        // The store is shared by the whole process and remembers what it has read, so each test
        // points it at the emptied folder again.
        ReplayStore::Get().SetFolder(folder_);
        Log::Clear();
    }
    void TearDown() override {
        // The store is turned away from the folder before the folder is deleted, so the next user
        // of the store does not inherit it.
        ReplayStore::Get().SetFolder({});
        std::filesystem::remove_all(folder_);
    }
    // Counts log lines, not matches: a warning that holds the text twice counts once.
    int Warnings(const std::string& about) {
        int n = 0;
        for (auto& l : Log::Lines())
            if (l.level == LogLevel::Warning && l.text.find(about) != std::string::npos) ++n;
        return n;
    }
    void WriteBytes(const std::filesystem::path& p, const std::vector<std::uint8_t>& b) {
        // SetUp leaves no folder behind, so it is made here. The stream is a temporary and closes
        // at the end of its statement, so the bytes are in the file before the store looks.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<long>(b.size()));
    }
    std::filesystem::path folder_;
};

TEST_F(ReplayStoreTest, KeepsTheLastFlightAndEachLevelsBestAndReadsThemBack) {
    ReplayStore& store = ReplayStore::Get();
    // Three flights that differ in one number each: better takes 94400 ms against 95400, and worse
    // pays 235 against 245.
    auto first = std::make_shared<FlightRecording>(Sample());
    auto better = std::make_shared<FlightRecording>(Sample());
    better->timeMs -= 1000;
    auto worse = std::make_shared<FlightRecording>(Sample());
    worse->total -= 10;
    EXPECT_EQ(store.OfferBest(first), nullptr) << "no best before the first";
    // OfferBest hands back the best that stood before the offer. Pointers are compared, so it must
    // be the same object and not an equal copy.
    EXPECT_EQ(store.OfferBest(better), first);
    EXPECT_EQ(store.OfferBest(worse), better) << "a worse flight leaves the best";
    store.KeepLast(worse);
    EXPECT_EQ(store.Best(12), better);

    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder_))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order. Capital letters sort before small ones, so
    // "Level12" comes ahead of "last".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Level12-best.tvr", "last.tvr"})) << "nothing else is kept";

    store.SetFolder(folder_);  // a new run reads them from the files
    // The recordings are new objects after reading, so from here on their fields are compared
    // instead of their pointers.
    ASSERT_NE(store.Best(12), nullptr);
    EXPECT_EQ(store.Best(12)->timeMs, better->timeMs);
    ASSERT_NE(store.last(), nullptr);
    EXPECT_EQ(store.last()->total, worse->total);
    EXPECT_EQ(store.Best(3), nullptr);
}

// A damaged best is named in one warning however often the level is flown, and a flight that
// completes the level then takes its place.
TEST_F(ReplayStoreTest, ADamagedFileIsNamedInOneWarningAndReplacedByTheNextBest) {
    ReplayStore& store = ReplayStore::Get();
    const std::filesystem::path best = store.BestPath(12);
    std::vector<std::uint8_t> bytes = EncodeRecording(Sample());
    // Takes 7 bytes off the end: the header is whole, but the payload is shorter than it says.
    bytes.resize(bytes.size() - 7);
    WriteBytes(best, bytes);
    for (int i = 0; i < 3; ++i) {
        // Setting the folder stands for a new run and forgets the earlier refusal. Best is then
        // asked twice, so six questions in all must leave three warnings.
        store.SetFolder(folder_);
        EXPECT_EQ(store.Best(12), nullptr);
        EXPECT_EQ(store.Best(12), nullptr);
    }
    EXPECT_EQ(Warnings(best.string()), 3) << "one a run, each naming the file";
    EXPECT_EQ(Warnings("cut short"), 3);
    EXPECT_TRUE(std::filesystem::exists(best)) << "the file is left alone";

    auto flight = std::make_shared<FlightRecording>(Sample());
    // The damaged file does not count as a best that stood before, so there is none to hand back.
    EXPECT_EQ(store.OfferBest(flight), nullptr);
    // Read again from disk, to show that the damaged file was overwritten and not just passed over
    // in memory.
    store.SetFolder(folder_);
    ASSERT_NE(store.Best(12), nullptr);
    EXPECT_EQ(store.Best(12)->total, flight->total);
}

// The file is sound and has the name for level 12, but its content says 5. The level stored inside
// decides, so it is refused with a warning that names that level.
TEST_F(ReplayStoreTest, AFileHoldingAnotherLevelIsNotItsBest) {
    FlightRecording other = Sample();
    other.level = 5;
    WriteBytes(ReplayStore::Get().BestPath(12), EncodeRecording(other));
    EXPECT_EQ(ReplayStore::Get().Best(12), nullptr);
    EXPECT_EQ(Warnings("holds a flight of level 5"), 1);
}

}  // namespace
}  // namespace tv
