/*
 * Turns JSON sound recipes into clips and measures the samples that come out. Recipes arrive by
 * clip name through Synth::Load, which reads the current sound directory and shares the clip it
 * made, or inline through FromText and FromJson, whose last argument is the source label quoted in
 * error lines. A failure is a null clip plus a line in the log, so the failure tests check both.
 * The log, cache, directory and made count belong to the whole process, so the fixture clears the
 * log before a test and restores the directory after it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Log.h"
#include "platform/audio/ClipStats.h"
#include "platform/audio/SoundRecipe.h"
#include "platform/audio/Synth.h"
#include "platform/audio/WavFile.h"

namespace tv {
namespace {

// Lengths are in seconds and both bounds are inclusive. The loop flag is compared with the clip's
// own and also picks which end-of-clip checks apply.
struct GameClip {
    const char* name;
    float minLength, maxLength;
    bool loop;
};

// A clip is checked only if it has a row here. The test looks one way: a recipe in the sound
// directory without a row fails nothing.
const GameClip kGameClips[] = {
    {"click", 0.02f, 0.2f, false},        {"coin", 0.1f, 1.0f, false},
    {"chime", 0.3f, 2.5f, false},         {"complete", 1.0f, 5.0f, false},
    {"fail", 0.5f, 4.0f, false},          {"whoosh", 0.3f, 2.0f, false},
    {"engine", 0.5f, 5.0f, true},         {"jet", 0.5f, 5.0f, true},
    {"wind", 1.0f, 10.0f, true},          {"explosion", 0.5f, 3.0f, false},
    {"propeller", 0.3f, 3.0f, true},      {"tyre", 0.2f, 1.5f, false},
    {"bird", 0.1f, 1.0f, false},          {"bomb_drop", 0.3f, 2.0f, false},
    {"gun", 0.05f, 0.5f, false},          {"pickup", 0.1f, 1.0f, false},
    {"music_menu", 8.0f, 20.0f, true},    {"music_flight", 8.0f, 20.0f, true},
    {"music_mini", 8.0f, 20.0f, true},    {"jingle", 1.0f, 4.0f, false},
    {"mini_complete", 1.0f, 4.0f, false},
};

class SynthTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Clear(); }
    // One test points the synthesizer at a temporary folder and then deletes it. Without this
    // reset, later loads in the same process would look for game clips there.
    void TearDown() override { Synth::SetDirectory(std::filesystem::path(TOLVARA_ASSET_DIR) / "sounds"); }
};

// Every clip the game asks for exists, has a sensible length, is neither silence nor clipped,
// carries no DC offset, and loops without a jump at the seam. Set TOLVARA_WAV_DIR to keep WAV
// copies for listening.
TEST_F(SynthTest, EveryGameClipIsMadeAndSane) {
    const char* wavDir = std::getenv("TOLVARA_WAV_DIR");
    for (const auto& c : kGameClips) {
        SCOPED_TRACE(c.name);
        auto clip = Synth::Load(c.name);
        // The message after << is evaluated only when the assertion fails, so a good load with an
        // empty log never reaches back().
        ASSERT_TRUE(clip) << Log::Lines().back().text;
        EXPECT_EQ(clip->name, c.name);
        EXPECT_EQ(clip->loopable, c.loop);
        EXPECT_GE(clip->length, c.minLength);
        EXPECT_LE(clip->length, c.maxLength);
        // Length is derived from the data, not copied from the recipe: 4000 samples at 8000 per
        // second must read 0.5.
        EXPECT_FLOAT_EQ(clip->length, static_cast<float>(clip->samples.size()) / clip->sampleRate);
        ClipStats s = MeasureClip(*clip);
        EXPECT_GT(s.peak, 0.3);
        EXPECT_LT(s.peak, 0.99);
        // A one-shot that fades spends much of its length near silence, which pulls its average
        // level down, so it gets the lower floor.
        EXPECT_GT(s.rms, c.loop ? 0.05 : 0.01);
        EXPECT_LT(std::abs(s.dc), 0.01);
        if (c.loop) {
            // The limit comes from the clip itself, so a bright sound whose neighbouring samples
            // lie far apart may have an equally large step at the seam. The 1e-6 absorbs rounding.
            EXPECT_LE(s.seamStep, s.maxStep + 1e-6);
        } else {
            // A one-shot has silence on both sides, so a first or last sample far from zero would
            // be heard as a click.
            EXPECT_LT(std::abs(clip->samples.front()), 0.01f);
            EXPECT_LT(std::abs(clip->samples.back()), 0.01f);
        }
        if (wavDir) {
            EXPECT_TRUE(WriteWav(*clip, std::filesystem::path(wavDir) / (std::string(c.name) + ".wav")));
        }
    }
    EXPECT_FALSE(Log::Contains("Sound recipe"));
    auto names = Synth::Available();
    for (const auto& c : kGameClips)
        EXPECT_NE(std::find(names.begin(), names.end(), c.name), names.end()) << c.name;
}

TEST_F(SynthTest, LoadMakesEachClipOnceAndSharesIt) {
    int before = Synth::MadeCount();
    auto a = Synth::Load("coin");
    auto b = Synth::Load("coin");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    // At most one, not exactly one: an earlier test in this process may have left "coin" in the
    // cache, and then neither call makes anything.
    EXPECT_LE(Synth::MadeCount() - before, 1);
}

TEST_F(SynthTest, ThreadsAskingForOneClipGetTheSameOne) {
    // With "whoosh" still cached from an earlier test, nothing would be made and the two threads
    // would not compete to make it.
    Synth::ClearCache();
    int before = Synth::MadeCount();
    std::shared_ptr<AudioClip> a, b;
    std::thread loader([&] { a = Synth::Load("whoosh"); });
    b = Synth::Load("whoosh");
    // The loader thread writes a, so it may be read only after the join.
    loader.join();
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(Synth::MadeCount() - before, 1);
}

const char* kNoisy = R"({"length": 0.2, "seed": 7, "layers": [
    {"wave": "noise", "lowpass": 3000},
    {"wave": "saw", "freq": 220, "freq_end": 110, "envelope": {"attack": 0.01, "decay": 0.1, "sustain": 0.3}}]})";

// The two clips carry different names, so equal samples also show that the name does not feed the
// noise.
TEST_F(SynthTest, SameRecipeGivesSameSamplesAndSeedChangesNoise) {
    auto a = Synth::FromText(kNoisy, "a", "test");
    auto b = Synth::FromText(kNoisy, "b", "test");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->samples, b->samples);
    // The recipe gives no sample rate, so this fixes the default too: 0.2 s at 44100 per second is
    // 8820 samples.
    EXPECT_EQ(a->samples.size(), 8820u);

    auto recipe = nlohmann::json::parse(kNoisy);
    recipe["seed"] = 8;
    auto c = Synth::FromJson(recipe, "c", "test");
    ASSERT_TRUE(c);
    EXPECT_NE(a->samples, c->samples);
}

TEST_F(SynthTest, LengthComesFromSecondsOrFromBeats) {
    auto seconds =
        Synth::FromText(R"({"length": 0.5, "sample_rate": 8000, "layers": [{"wave": "sine"}]})", "s", "t");
    ASSERT_TRUE(seconds);
    EXPECT_EQ(seconds->samples.size(), 4000u);
    EXPECT_EQ(seconds->sampleRate, 8000);
    EXPECT_FLOAT_EQ(seconds->length, 0.5f);

    // 8 beats at 120 per minute: 4 seconds, whatever the notes add up to.
    auto music = Synth::FromText(R"({"tempo": 120, "beats": 8, "loop": true, "sample_rate": 8000,
        "tracks": [{"wave": "triangle", "notes": "C4:1 E4:1"}]})",
                                 "m", "t");
    ASSERT_TRUE(music);
    EXPECT_FLOAT_EQ(music->length, 4.0f);
    // Without "beats" the longest line sets the length.
    auto line = Synth::FromText(R"({"tempo": 60, "sample_rate": 8000,
        "tracks": [{"wave": "sine", "notes": "C4:1 R:0.5 E4+G4:1.5"}]})",
                                "l", "t");
    ASSERT_TRUE(line);
    // The beats are 1 + 0.5 + 1.5 = 3, and at 60 per minute each lasts a second. The rest counts,
    // and the chord E4+G4 counts once.
    EXPECT_FLOAT_EQ(line->length, 3.0f);
}

// In 0.37 s the 123.4 Hz sine makes about 45.66 cycles, so it would break at the seam if left as
// it is. The triangle's note ends at 0.35 s and its 0.2 s release runs to 0.55 s, which is 0.18 s
// past the end.
TEST_F(SynthTest, LoopsAreSeamless) {
    // A pitch that does not fit the loop a whole number of times, with tremolo, filtered noise
    // and a note whose release runs past the end: all must wrap without a jump.
    auto clip = Synth::FromText(R"({"length": 0.37, "loop": true, "seed": 4, "layers": [
        {"wave": "sine", "freq": 123.4, "tremolo": {"rate": 3.3, "depth": 0.5}},
        {"wave": "saw", "freq": 77.7, "gain": 0.5, "lowpass": 500},
        {"wave": "noise", "freq": 300, "gain": 0.3, "lowpass": 2000},
        {"wave": "triangle", "freq": 660, "start": 0.3, "length": 0.05, "envelope": {"release": 0.2}}]})",
                                "loop", "test");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->loopable);
    ClipStats s = MeasureClip(*clip);
    EXPECT_LE(s.seamStep, s.maxStep);
    // The seam step is no bigger than the steps around it.
    const auto& x = clip->samples;
    // The largest step in the whole clip may come from a rough stretch far from the seam and hide
    // a jump there. This second limit uses just the first and last 50 samples, with half as much
    // again for chance.
    double nearby = 0.0;
    for (size_t i = 1; i < 50; ++i) nearby = std::max(nearby, static_cast<double>(std::abs(x[i] - x[i - 1])));
    for (size_t i = x.size() - 50; i < x.size(); ++i)
        nearby = std::max(nearby, static_cast<double>(std::abs(x[i] - x[i - 1])));
    EXPECT_LE(s.seamStep, nearby * 1.5);

    // The triangle's release wrapped to the start: without it, the clip begins differently.
    auto recipe = nlohmann::json::parse(R"({"length": 0.4, "loop": true, "layers": [
        {"wave": "triangle", "freq": 660, "start": 0.35, "length": 0.04, "envelope": {"release": 0.2}}]})");
    auto wrapped = Synth::FromJson(recipe, "w", "test");
    ASSERT_TRUE(wrapped);
    // The only layer starts at 0.35 s, so any sound in the first 2000 samples (about 0.045 s) must
    // be its release, carried over from the end.
    double early = 0.0;
    for (size_t i = 0; i < 2000; ++i)
        early = std::max(early, static_cast<double>(std::abs(wrapped->samples[i])));
    EXPECT_GT(early, 0.1);
}

// A name that is not a note gives -1. Valid names follow equal temperament from A4 = 440: C4 lies
// nine semitones lower, 440 / 2^(9/12) = 261.626. Letters must be capitals, and the octave is
// required and has one digit.
TEST_F(SynthTest, NoteNames) {
    struct Case {
        const char* name;
        double freq;
    } cases[] = {{"A4", 440.0},  {"C4", 261.626},  {"A#4", 466.164}, {"Bb4", 466.164},
                 {"C0", 16.352}, {"G9", 12543.85}, {"H4", -1.0},     {"A", -1.0},
                 {"a4", -1.0},   {"A44", -1.0},    {"C#", -1.0}};
    for (const auto& c : cases) EXPECT_NEAR(NoteFrequency(c.name), c.freq, 0.01) << c.name;
}

// The expected texts are fragments, so the rest of a message may be reworded, but the path to the
// field must stay. List indexes in the path count from 0 while notes count from 1: "H4:1" is note
// 2 of tracks[0].
TEST_F(SynthTest, BadRecipesNameTheField) {
    struct Case {
        const char* recipe;
        const char* message;
    } cases[] = {
        {R"({"length": 1, "layers": [{"wave": "sine", "frequency": 3}]})",
         "layers[0].frequency: unknown field"},
        {R"({"length": 1, "layers": [{"wave": "sinus"}]})", "layers[0].wave: \"sinus\" is not a wave"},
        {R"({"length": 1, "layers": [{"freq": 200}]})", "layers[0].wave: missing"},
        {R"({"length": 1, "layers": [{"wave": "sine", "envelope": {"attack": -1}}]})",
         "layers[0].envelope.attack: must be between"},
        {R"({"length": 1, "layers": [{"wave": "sine", "gain": "loud"}]})",
         "layers[0].gain: must be a number"},
        {R"({"layers": [{"wave": "sine"}]})", "length: missing"},
        {R"({"length": 1})", "layers: missing"},
        {R"({"length": 1, "layers": {"wave": "sine"}})", "layers: must be a list"},
        {R"({"tracks": [{"wave": "sine", "notes": "C4"}]})", "tempo: missing"},
        {R"({"tempo": 90, "tracks": [{"wave": "sine", "notes": "C4:1 H4:1"}]})",
         "tracks[0].notes (note 2 \"H4:1\"): \"H4\" is not a note"},
        {R"({"tempo": 90, "tracks": [{"wave": "sine", "notes": "C4:fast"}]})",
         "the beats after ':' must be a number"},
        {R"({"length": 1, "loop": true, "layers": [{"wave": "sine", "envelope": {}}]})",
         "layers[0].envelope: a layer that fills a loop cannot fade"},
        {R"({"length": 1, "layers": [{"wave": "sine", "gain": 0}]})", "makes only silence"},
        {R"({"length": 1, "layers": [{"wave": "sine"}], "volume": 2})", "volume: unknown field"},
        {R"({"length": 1, "layers": [{"wave": "sine"}]} trailing)", "not valid JSON"},
        {R"({"length": 18e432, "layers": [{"wave": "sine"}]})", "number overflow parsing '18e432'"},
        {R"([1, 2])", "must be an object"},
    };
    for (const auto& c : cases) {
        // Cleared for each recipe, since the checks below need exactly one line and read it by
        // index 0.
        Log::Clear();
        EXPECT_EQ(Synth::FromText(c.recipe, "bad", "recipes/bad.json"), nullptr) << c.recipe;
        ASSERT_EQ(Log::Lines().size(), 1u) << c.recipe;
        EXPECT_EQ(Log::Lines()[0].level, LogLevel::Error);
        const std::string& line = Log::Lines()[0].text;
        EXPECT_NE(line.find("recipes/bad.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.message), std::string::npos) << line << "\n  wanted: " << c.message;
    }
}

TEST_F(SynthTest, MissingOrBadFilesAreReportedOnceWithTheirPath) {
    // Per process, so suites running side by side (debug, asan) do not share it.
    auto dir = std::filesystem::temp_directory_path() / ("tolvara_synth_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "broken.json") << R"({"length": 0.1, "layers": [{"wave": "sine", "duty": 2}]})";
    Synth::SetDirectory(dir);

    EXPECT_EQ(Synth::Load("broken"), nullptr);
    // The second request fails as well but must add no second line, so the failure has to be
    // remembered. Otherwise a game asking every frame would flood the log.
    EXPECT_EQ(Synth::Load("broken"), nullptr);
    EXPECT_EQ(Log::Count("broken.json: layers[0].duty: must be between"), 1);

    EXPECT_EQ(Synth::Load("nothing_here"), nullptr);
    EXPECT_EQ(Log::Count((dir / "nothing_here.json").string()), 1);

    // A name that holds a path is refused as a name, instead of being joined to the sound
    // directory.
    EXPECT_EQ(Synth::Load("../etc/passwd"), nullptr);
    EXPECT_TRUE(Log::Contains("not a clip name"));
    // The checks above are all EXPECT, which do not leave the function, so a failed one still gets
    // to this removal.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tv
