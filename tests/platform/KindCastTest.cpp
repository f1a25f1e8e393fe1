// KindCast remembers, per dynamic type, whether it is a T: its answers must be dynamic_cast's
// for every kind of class tree, also once more types have been met than it has places for.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/KindCast.h"

namespace tv::test {
namespace {

struct Base {
    virtual ~Base() = default;
};
struct Mid : Base {};
struct Leaf final : Mid {};
struct Iface {
    virtual ~Iface() = default;
};
struct Both : Base, Iface {};
struct Virtual : virtual Base {};
template <int N>
struct Many : std::conditional_t<N % 3 == 0, Mid, Base> {};

template <int... N>
void AddMany(std::vector<std::unique_ptr<Base>>& out, std::integer_sequence<int, N...>) {
    (out.push_back(std::make_unique<Many<N>>()), ...);
}

TEST(KindCastTest, AnswersAsDynamicCastForEveryKindOfTree) {
    std::vector<std::unique_ptr<Base>> all;
    all.push_back(std::make_unique<Base>());
    all.push_back(std::make_unique<Mid>());
    all.push_back(std::make_unique<Leaf>());
    all.push_back(std::make_unique<Both>());
    all.push_back(std::make_unique<Virtual>());
    // More dynamic types than the remembered places, so some share a place.
    AddMany(all, std::make_integer_sequence<int, 80>{});

    for (int round = 0; round < 3; ++round) {
        for (auto& p : all) {
            Base* b = p.get();
            EXPECT_EQ(KindCast<Mid>(b), dynamic_cast<Mid*>(b));
            EXPECT_EQ(KindCast<Leaf>(b), dynamic_cast<Leaf*>(b));
            EXPECT_EQ(KindCast<const Mid>(b), dynamic_cast<const Mid*>(b));
            EXPECT_EQ(KindCast<Iface>(b), dynamic_cast<Iface*>(b)) << "a cross cast lands on the other base";
            EXPECT_EQ(KindCast<Virtual>(b), dynamic_cast<Virtual*>(b)) << "down from a virtual base";
            EXPECT_EQ(KindCast<Base>(b), b);
        }
    }
    EXPECT_EQ(KindCast<Mid>(static_cast<Base*>(nullptr)), nullptr);
    Both both;
    Iface* side = &both;
    EXPECT_EQ(KindCast<Base>(side), static_cast<Base*>(&both)) << "from the second base back to the first";
}

}  // namespace
}  // namespace tv::test
