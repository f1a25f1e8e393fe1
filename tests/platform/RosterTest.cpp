// The members a system walks: in the order they joined, a member that leaves leaves an
// empty place until the roster closes up, and one that joins after a closing comes last.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Roster.h"

namespace tv::test {
namespace {

struct Member {
    int id;
    size_t place = Roster<Member>::kOff;
};

std::vector<int> Ids(const Roster<Member>& r) {
    std::vector<int> out;
    for (Member* m : r) out.push_back(m ? m->id : -1);
    return out;
}

TEST(Roster, MembersKeepTheirOrderThroughLeavingAndClosingUp) {
    std::vector<Member> members{{0}, {1}, {2}, {3}, {4}};
    Roster<Member> r(&Member::place);
    for (Member& m : members) r.Join(&m);
    EXPECT_EQ(r.size(), 5u);
    r.Leave(&members[1]);
    r.Leave(&members[3]);
    r.Leave(&members[3]);  // leaving twice is once
    EXPECT_EQ(Ids(r), (std::vector<int>{0, -1, 2, -1, 4})) << "an empty place until the roster closes";
    EXPECT_EQ(r.size(), 3u);
    EXPECT_FALSE(r.Has(&members[1]));
    r.Close();
    EXPECT_EQ(Ids(r), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(members[4].place, 2u) << "renumbered as it closed up";
    r.Join(&members[1]);
    EXPECT_EQ(Ids(r), (std::vector<int>{0, 2, 4, 1})) << "one joining again comes last";
    r.Leave(&members[0]);
    r.Leave(&members[4]);
    r.Close();
    EXPECT_EQ(Ids(r), (std::vector<int>{2, 1}));
    EXPECT_TRUE(r.Has(&members[1]));
    EXPECT_EQ(r.at(members[1].place), &members[1]);
}

TEST(Roster, AHundredThousandLeaveAtOnceAndTheRestKeepTheirOrder) {
    std::vector<Member> members(100000);
    Roster<Member> r(&Member::place);
    for (size_t i = 0; i < members.size(); ++i) {
        members[i].id = static_cast<int>(i);
        r.Join(&members[i]);
    }
    for (size_t i = 0; i < members.size(); i += 2) r.Leave(&members[i]);
    r.Close();
    ASSERT_EQ(r.size(), members.size() / 2);
    for (size_t k = 0; k < r.places(); ++k) ASSERT_EQ(r.at(k)->id, static_cast<int>(2 * k + 1));
}

}  // namespace
}  // namespace tv::test
