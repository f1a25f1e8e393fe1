#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/SmallSort.h"

namespace tv {
namespace {

// Equal keys keep their order, as the cameras of one depth and the canvases of one sort
// order are drawn in the order they came.
TEST(SmallSort, OrdersByKeyAndKeepsEqualKeysAsTheyCame) {
    using Item = std::pair<int, std::string>;
    const struct {
        std::vector<Item> in, out;
    } cases[] = {
        {{}, {}},
        {{{1, "a"}}, {{1, "a"}}},
        {{{2, "a"}, {1, "b"}, {2, "c"}, {0, "d"}, {1, "e"}},
         {{0, "d"}, {1, "b"}, {1, "e"}, {2, "a"}, {2, "c"}}},
        {{{3, "a"}, {2, "b"}, {1, "c"}}, {{1, "c"}, {2, "b"}, {3, "a"}}},
        {{{5, "a"}, {5, "b"}, {5, "c"}}, {{5, "a"}, {5, "b"}, {5, "c"}}},
    };
    for (const auto& c : cases) {
        std::vector<Item> v = c.in;
        SortSmallStable(v.begin(), v.end(), [](const Item& a, const Item& b) { return a.first < b.first; });
        EXPECT_EQ(v, c.out);
    }
}

}  // namespace
}  // namespace tv
