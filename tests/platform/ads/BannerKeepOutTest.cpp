// Where the rectangle banner goes beside the dialogs on screen.

#include <gtest/gtest.h>

#include "platform/ads/BannerKeepOut.h"

namespace tv {
namespace {

TEST(RectBannerRule, TheBannerTakesTheRoomTheDialogsLeave) {
    const Vector2 standard{600, 500};
    struct Case {
        const char* what;
        Vector2 canvas;
        std::vector<Rect> boxes;
        std::optional<Rect> expected;
    } cases[] = {
        {"no dialog: its corner at full size", {1920, 1080}, {}, Rect{0, 0, 600, 500}},
        {"a dialog clear of the corner", {1920, 1080}, {{700, 300, 500, 400}}, Rect{0, 0, 600, 500}},
        // A centred 900-wide box leaves 510 to its left: 486 after the gap, the height in proportion.
        {"beside a centred dialog", {1920, 1080}, {{510, 280, 900, 520}}, Rect{0, 0, 486, 405}},
        // Little room to the left, more below: the banner goes under it.
        {"below a wide, high dialog", {1663, 1247}, {{100, 700, 1463, 400}}, Rect{0, 0, 600, 500}},
        {"the wider of the two rooms wins",
         {1663, 1247},
         {{331, 273, 1000, 700}},
         Rect{0, 0, 307, 255.8333f}},
        // Every box counts: the low one beside it leaves no room below, so the banner goes left.
        {"several dialogs",
         {1920, 1080},
         {{560, 400, 300, 300}, {800, 50, 300, 200}},
         Rect{0, 0, 536, 446.6667f}},
        {"no room: not drawn", {1663, 966}, {{100, 100, 1463, 766}}, std::nullopt},
        {"under half size: not drawn", {1920, 1080}, {{250, 150, 1420, 780}}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<Rect> got = RectBannerRule::Place(c.canvas, standard, c.boxes);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (!got) continue;
        EXPECT_FLOAT_EQ(got->x, 0) << c.what;
        EXPECT_FLOAT_EQ(got->y, 0) << c.what;
        EXPECT_NEAR(got->width, c.expected->width, 0.01f) << c.what;
        EXPECT_NEAR(got->height, c.expected->height, 0.01f) << c.what;
        EXPECT_NEAR(got->width / got->height, standard.x / standard.y, 1e-4f)
            << c.what << ": the shape is kept";
    }
}

}  // namespace
}  // namespace tv
