#include <gtest/gtest.h>

#include "platform/ui/UiDrawList.h"

namespace tv {
namespace {

// The list reuses the frame before's commands for their texts' room: what Add hands out
// must be a fresh command, nothing of the one it was left over from.
TEST(UiDrawList, ACommandAddedAfterAClearIsFresh) {
    UiDrawList list;
    UiDrawCommand& a = list.Add();
    a.kind = UiDrawKind::Text;
    a.text = "a long enough text to live on the heap, not inside the string";
    a.rotation = 30;
    a.color = Color::clear();
    a.radialAmount = 0.25f;
    list.Add().kind = UiDrawKind::PopClip;
    ASSERT_EQ(list.size(), 2u);

    list.Clear();
    EXPECT_TRUE(list.empty());
    UiDrawCommand& b = list.Add();
    const UiDrawCommand fresh;
    EXPECT_EQ(b.kind, fresh.kind);
    EXPECT_TRUE(b.text.empty());
    EXPECT_EQ(b.rotation, 0);
    EXPECT_EQ(b.radialAmount, 1);
    EXPECT_EQ(b.color.a, fresh.color.a);
    // More commands than the frame before had: new ones, as fresh.
    list.Add();
    UiDrawCommand& c = list.Add();
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(c.kind, fresh.kind);
    EXPECT_TRUE(c.text.empty());
}

}  // namespace
}  // namespace tv
