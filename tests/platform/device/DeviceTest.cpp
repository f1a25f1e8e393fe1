/*
 * Checks the services between the game and the machine: the choice of quality level, the reported
 * memory and cores, links and quitting, and sharing text. Their state is static and outlives a
 * test, and there is no fixture, so tests reset what they depend on or put back what they changed.
 * Several values can be scripted by setting them, and std::nullopt hands them back to the real
 * machine. Automatic quality takes two calls: ForThisDevice limits a wanted level, then
 * SetQualityLevel applies the result.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scripting.h"
#include "platform/device/Application.h"
#include "platform/device/Clipboard.h"
#include "platform/device/Intent.h"
#include "platform/device/Notice.h"
#include "platform/device/QualitySettings.h"
#include "platform/device/SystemInfo.h"

namespace tv {
namespace {

// Neighbouring levels must differ in at least one of the five compared settings, or a step in the
// menu would change nothing. Render scale and shadow map size may stay equal from one level to the
// next but never drop.
TEST(QualitySettings, EveryLevelChangesWhatTheRendererDraws) {
    const auto& levels = QualitySettings::Levels();
    // Level 4 is set by number here and in other tests, so the list needs at least five entries.
    ASSERT_GE(levels.size(), 5u);
    for (size_t i = 1; i < levels.size(); ++i) {
        const auto &a = levels[i - 1], &b = levels[i];
        bool differs = a.renderScale != b.renderScale || a.msaaSamples != b.msaaSamples ||
                       a.shadowMapSize != b.shadowMapSize || a.particleDetail != b.particleDetail ||
                       a.drawDistance != b.drawDistance;
        EXPECT_TRUE(differs) << a.name << " and " << b.name;
        EXPECT_GE(b.renderScale, a.renderScale);
        EXPECT_GE(b.shadowMapSize, a.shadowMapSize);
    }
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::Current().shadowMapSize, 0);
    EXPECT_LT(QualitySettings::Current().renderScale, 1.0f);
    QualitySettings::SetQualityLevel(4);
    EXPECT_GT(QualitySettings::Current().msaaSamples, 0);
    QualitySettings::SetQualityLevel(99);
    // A level past the end is not ignored: it becomes the last one, and the log names the number
    // that was asked for.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(levels.size()) - 1);
    EXPECT_TRUE(Log::Contains("Quality level 99 does not exist"));
    // The level is shared by the whole process, so the test does not leave the last one set for
    // whatever runs next.
    QualitySettings::SetQualityLevel(3);
}

// ForThisDevice first brings the wanted level into the range of the list, then applies the ceiling
// if there is one: 99 becomes the last level and -3 becomes 0. With a ceiling of 1, 4 becomes 1
// while 0 stays 0, since a ceiling never raises a level.
TEST(QualitySettings, TheDeviceCeilingCapsTheAutomaticChoiceOnly) {
    const int last = static_cast<int>(QualitySettings::Levels().size()) - 1;
    QualitySettings::SetDeviceCeiling(std::nullopt);
    EXPECT_EQ(QualitySettings::ForThisDevice(4), 4);
    EXPECT_EQ(QualitySettings::ForThisDevice(99), last);
    EXPECT_EQ(QualitySettings::ForThisDevice(-3), 0);
    QualitySettings::SetDeviceCeiling(1);
    EXPECT_EQ(QualitySettings::ForThisDevice(4), 1);
    EXPECT_EQ(QualitySettings::ForThisDevice(0), 0);
    // A level set by hand still goes above it (the benchmarks measure every level).
    QualitySettings::SetQualityLevel(4);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    QualitySettings::SetDeviceCeiling(std::nullopt);
    QualitySettings::SetQualityLevel(3);
}

TEST(QualitySettings, ASoftwareRasterizerGetsALevelByItsCores) {
    // The rows sit on both sides of each change: 2 and 3 cores, then 4 and 5. The row for 16 shows
    // that many cores still give level 2.
    const struct { int cores, level; } table[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {16, 2}};
    for (auto [cores, level] : table)
        EXPECT_EQ(QualitySettings::SoftwareRasterizerLevel(cores), level) << cores;
}

TEST(QualitySettings, APlayersChoiceHoldsOverEveryAutomaticOne) {
    QualitySettings::ResetForThisRun();
    QualitySettings::SetDeviceCeiling(1);
    // The wanted 4 meets the ceiling of 1, so level 1 is applied and still counts as automatic.
    QualitySettings::SetQualityLevel(QualitySettings::ForThisDevice(4));
    EXPECT_TRUE(QualitySettings::Automatic());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);

    // The player's level is used whatever the device's ceiling, and the menu's choice made
    // after it does not take it away.
    QualitySettings::SetPlayerChoice(4);
    EXPECT_FALSE(QualitySettings::Automatic());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    EXPECT_EQ(QualitySettings::Current().name, QualitySettings::Levels()[4].name);
    // This request has no visible effect while the player's choice holds, but it must be
    // remembered: it is the level that returns when the choice is cleared below.
    QualitySettings::SetQualityLevel(QualitySettings::ForThisDevice(0));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    // Slow first seconds do not lower what the player chose.
    EXPECT_FALSE(QualitySettings::LowerForThisDevice());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);

    // A saved choice can be out of range as well. It is stored as the last level, so PlayerChoice
    // does not give back 42.
    QualitySettings::SetPlayerChoice(42);
    EXPECT_EQ(QualitySettings::PlayerChoice(), static_cast<int>(QualitySettings::Levels().size()) - 1);
    EXPECT_TRUE(Log::Contains("Quality level 42 does not exist"));

    QualitySettings::SetPlayerChoice(std::nullopt);
    EXPECT_TRUE(QualitySettings::Automatic());
    // The level is 0, from the latest automatic request, and not the 1 that was in use before the
    // player chose.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    QualitySettings::SetDeviceCeiling(std::nullopt);
    QualitySettings::SetQualityLevel(3);
}

// Each lowering goes down one level and also limits later automatic choices, as a ceiling would.
// Starting from 2, the first call gives 1 and turns a wanted 4 into 1; the second gives 0. The
// return value tells whether there was a lower level to go to.
TEST(QualitySettings, SlowFirstSecondsLowerTheAutomaticLevelForTheRun) {
    QualitySettings::ResetForThisRun();
    QualitySettings::SetDeviceCeiling(std::nullopt);
    QualitySettings::SetQualityLevel(2);
    EXPECT_TRUE(QualitySettings::LowerForThisDevice());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    // The next scene's choice (the menu's memory rule) stays at or below it.
    EXPECT_EQ(QualitySettings::ForThisDevice(4), 1);
    EXPECT_EQ(QualitySettings::ForThisDevice(0), 0);
    EXPECT_TRUE(QualitySettings::LowerForThisDevice());
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(QualitySettings::LowerForThisDevice());  // nothing lighter
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    // Drops the limit that the lowering left behind; otherwise a wanted 4 would still come out as
    // 0 here and in later tests.
    QualitySettings::ResetForThisRun();
    EXPECT_EQ(QualitySettings::ForThisDevice(4), 4);
    QualitySettings::SetQualityLevel(3);
}

TEST(QualitySettings, ScriptedRunsSetTheCoresAndThePlayersLevel) {
    const Scripting::Verb* device = Scripting::FindVerb("device");
    // The verb is called through this pointer, so a missing one must end the test here.
    ASSERT_NE(device, nullptr);
    std::string err;
    QualitySettings::ResetForThisRun();
    // One step may carry several settings. The verb returns true when it accepts them, or false
    // with the reason in err.
    EXPECT_TRUE((*device)(Json{{"cores", 2}, {"quality", 1}}, err)) << err;
    EXPECT_EQ(SystemInfo::processorCount(), 2);
    EXPECT_EQ(QualitySettings::PlayerChoice(), 1);
    const struct {
        Json step;
        const char* error;
    } wrong[] = {
        {{{"cores", 0}}, "device.cores: expected a whole number of processor cores from 1 to 1024, got 0"},
        {{{"cores", 2.5}}, "device.cores: expected a whole number"},
        {{{"quality", 9}}, "device.quality: expected a quality level from 0 to 5, got 9"},
        {{{"quality", "high"}}, "device.quality: expected a quality level"},
        {{{"speed", 1}}, "device: unknown setting \"speed\" (memory_mb, network, cores, quality)"},
    };
    for (const auto& w : wrong) {
        err.clear();
        EXPECT_FALSE((*device)(w.step, err)) << w.step.dump();
        // rfind with position 0 matches only at the start of the text, so the entries in the table
        // may be just the beginning of a message.
        EXPECT_EQ(err.rfind(w.error, 0), 0u) << err;
    }
    EXPECT_EQ(QualitySettings::PlayerChoice(), 1);  // a refused step changes nothing
    // Both overrides would outlast the test: the scripted core count, and the player's level,
    // which would keep overruling automatic ones.
    SystemInfo::SetProcessorCount(std::nullopt);
    QualitySettings::ResetForThisRun();
}

TEST(SystemInfo, ReportsRealMemoryUnlessScripted) {
    // Clears any size scripted earlier, so that the next check reads the machine's own.
    SystemInfo::SetSystemMemorySize(std::nullopt);
    EXPECT_GT(SystemInfo::systemMemorySize(), 64);
    SystemInfo::SetSystemMemorySize(1550);
    EXPECT_EQ(SystemInfo::systemMemorySize(), 1550);
    SystemInfo::SetSystemMemorySize(std::nullopt);
    // The cores it may run on, as taskset limits them.
    SystemInfo::SetProcessorCount(std::nullopt);
    // The real count differs between machines, so one is all that can be asked for.
    EXPECT_GE(SystemInfo::processorCount(), 1);
    SystemInfo::SetProcessorCount(3);
    EXPECT_EQ(SystemInfo::processorCount(), 3);
    SystemInfo::SetProcessorCount(std::nullopt);
}

TEST(Application, OpensOnlyHttpAndHttpsLinksWithAHost) {
    // Empties the list of opened links, which is compared as a whole below and must hold just the
    // accepted one.
    Application::ResetForTests();
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com/games", true},
        {"HTTP://example.com", true},
        {"http://example.com/?a=1&b=2", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"http://exa mple.com", false},
        {"http://example.com\n--help", false},
        {"https://example.com/a;b$(x)`y`", true},  // one argument, no shell: only text
        {"--version", false},
        {"", false},
    };
    for (auto& c : cases) EXPECT_EQ(Application::IsOpenableUrl(c.url), c.ok) << c.url;
    EXPECT_TRUE(Application::OpenURL("https://example.com/games"));
    EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://example.com/games"});
    EXPECT_TRUE(Log::Contains("Refused to open the link \"file:///etc/passwd\""));
}

TEST(Application, QuitCallsTheFrameLoopsHandler) {
    Application::ResetForTests();
    int calls = 0;
    // The handler keeps a reference to the local calls, so it must not run once this test has
    // returned.
    Application::SetQuitHandler([&] { ++calls; });
    EXPECT_FALSE(Application::quitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::quitRequested());
    // The handler has already run when Quit returns; no frame has to pass first.
    EXPECT_EQ(calls, 1);
    Application::ResetForTests();
}

TEST(Application, ScriptedReachabilityOverridesTheMachine) {
    Application::SetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    // Removes the override, so that later code sees the machine's own network state again.
    Application::SetReachability(std::nullopt);
}

TEST(Intent, SharedTextGoesToTheClipboardWithANotice) {
    // The notice ends through engine steps, so the engine has to live for the whole test.
    Engine engine;
    // Started intents are kept in a list, and the check below expects exactly one.
    Activity::Current().ClearForTests();
    Intent intent;
    intent.setAction(Intent::ACTION_SEND);
    intent.setType("text/plain");
    intent.putExtra(Intent::EXTRA_SUBJECT, "Tolvara");
    intent.putExtra(Intent::EXTRA_TEXT, "Fly with me!");
    Activity::Current().startActivity(intent);
    // Subject and text are joined by a line break, with the subject first.
    EXPECT_EQ(Clipboard::GetText(), "Tolvara\nFly with me!");
    EXPECT_NE(Notice::Current().find("copied to the clipboard"), std::string::npos);
    ASSERT_EQ(Activity::Current().started().size(), 1u);
    EXPECT_EQ(Activity::Current().started()[0].getStringExtra(Intent::EXTRA_TEXT), "Fly with me!");

    // The notice goes after its few seconds.
    for (int i = 0; i < 60 * 4; ++i) engine.Step(1.0 / 60.0);
    EXPECT_EQ(Notice::Current(), "");
}

// Action and type must both fit: plain text with another action is refused, and so is the send
// action with an image. The refusal is an exception, so a caller has to catch it.
TEST(Intent, NothingHandlesOtherRequests) {
    Intent view;
    view.setAction("ACTION_VIEW").setType("text/plain");
    EXPECT_THROW(Activity::Current().startActivity(view), ActivityNotFoundException);
    Intent image;
    image.setAction(Intent::ACTION_SEND).setType("image/png");
    EXPECT_THROW(Activity::Current().startActivity(image), ActivityNotFoundException);
}

}  // namespace
}  // namespace tv
