// The frame budget's steps, from frame times given frame by frame (no clock): when it steps
// down, when it steps back up, and how it keeps the picture from pumping.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "platform/view/FrameBudget.h"

namespace tv {
namespace {

// Frame `i` (counted from 1) drawn at share `step` takes this many milliseconds.
using Cost = std::function<double(int i, int step)>;

Cost Always(double ms) {
    return [ms](int, int) { return ms; };
}
// Runs of frames: `count` frames of `ms` each, one run after another.
Cost Runs(std::vector<std::pair<int, double>> runs) {
    return [runs](int i, int) {
        for (auto [count, ms] : runs) {
            if (i <= count) return ms;
            i -= count;
        }
        return runs.back().second;
    };
}
// A machine on which the full picture runs long and the next share has room to spare.
double FullTooDear(int, int step) {
    return step == 0 ? 18.0 : 9.0;
}

struct Case {
    const char* name;
    float levelScale;
    int frames;
    Cost cost;
    std::vector<std::pair<int, int>> steps;  // (frame, step it moved to) in order
    int overAtSmallest = 0;                  // at the end
};

TEST(FrameBudget, StepsFromFrameTimes) {
    const Case cases[] = {
        {"inside the budget nothing moves", 1.0f, 1200, Always(10.0), {}},
        {"long frames step down one share each ten frames, to the smallest",
         1.0f,
         100,
         Always(20.0),
         {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}},
         50},
        {"a level drawn at half the pixels stops at the smallest scale",
         0.5f,
         60,
         Always(20.0),
         {{10, 1}, {20, 2}, {30, 3}},
         30},
        {"one long frame among short ones is smoothed away",
         1.0f,
         200,
         Runs({{50, 10.0}, {1, 40.0}, {149, 10.0}}),
         {}},
        {"frames between room and running long hold the share",
         1.0f,
         800,
         Runs({{30, 20.0}, {770, 12.0}}),
         {{10, 1}, {20, 2}, {30, 3}}},
        {"a second of room steps back up one share at a time",
         1.0f,
         300,
         Runs({{20, 20.0}, {280, 8.0}}),
         {{10, 1}, {20, 2}, {80, 1}, {140, 0}}},
        // The wait before a step up doubles each time one is taken back, up to a quarter of a
        // minute: the picture changes a few times a minute at most, not every second.
        {"a step up taken back makes the next wait twice as long",
         1.0f,
         3600,
         FullTooDear,
         {{10, 1},
          {70, 0},
          {80, 1},
          {200, 0},
          {210, 1},
          {450, 0},
          {460, 1},
          {940, 0},
          {950, 1},
          {1850, 0},
          {1860, 1},
          {2760, 0},
          {2770, 1}}},
        // Once a step up has held for ten seconds the wait is short again, for the next time.
        {"a step up that held makes the wait short again",
         1.0f,
         2100,
         [](int i, int step) {
             if (step > 0) return 9.0;
             return i < 455 ? 18.0 : i < 2000 ? 12.0 : 20.0;
         },
         {{10, 1}, {70, 0}, {80, 1}, {200, 0}, {210, 1}, {450, 0}, {2003, 1}, {2063, 0}, {2073, 1}}},
        {"times that are no times are not counted",
         1.0f,
         40,
         [](int i, int) { return i % 2   ? 20.0
                                 : i % 4 ? -1.0
                                         : std::numeric_limits<double>::quiet_NaN(); },
         {{19, 1}, {39, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameBudget budget;
        budget.Reset();
        budget.SetLevelScale(c.levelScale);
        std::vector<std::pair<int, int>> steps;
        for (int i = 1; i <= c.frames; ++i) {
            const int before = budget.step();
            budget.Report(c.cost(i, before) / 1000.0);
            if (budget.step() != before) steps.emplace_back(i, budget.step());
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(budget.overAtSmallest(), c.overAtSmallest);
    }
}

TEST(FrameBudget, ScaleIsTheLevelsShareAndNeverBelowTheSmallest) {
    struct Scale {
        float level;
        int lowest;      // the deepest step the level allows
        float atLowest;  // the scale drawn there
    } scales[] = {{1.0f, 5, 0.5f}, {0.8f, 5, 0.4f}, {0.67f, 4, 0.402f}, {0.5f, 3, 0.35f}, {0.35f, 0, 0.35f}};
    for (const Scale& s : scales) {
        SCOPED_TRACE(s.level);
        FrameBudget budget;
        budget.SetLevelScale(s.level);
        EXPECT_FLOAT_EQ(budget.Scale(s.level), s.level);  // the full share until frames run long
        for (int i = 0; i < 200; ++i) budget.Report(0.030);
        EXPECT_EQ(budget.step(), s.lowest);
        EXPECT_NEAR(budget.Scale(s.level), s.atLowest, 1e-4);
        EXPECT_GE(budget.Scale(s.level), FrameBudget::kSmallestScale - 1e-4f);
    }
    // A lighter level taken while stepped down keeps the step inside what it allows.
    FrameBudget budget;
    budget.SetLevelScale(1.0f);
    for (int i = 0; i < 200; ++i) budget.Report(0.030);
    ASSERT_EQ(budget.step(), 5);
    budget.SetLevelScale(0.5f);
    EXPECT_EQ(budget.step(), 3);
    EXPECT_NEAR(budget.Scale(0.5f), 0.35f, 1e-4);
    // A new scene starts from the full share.
    budget.Reset();
    EXPECT_EQ(budget.step(), 0);
    EXPECT_FLOAT_EQ(budget.Scale(0.5f), 0.5f);
}

}  // namespace
}  // namespace tv
