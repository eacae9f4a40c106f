// rank_by_score: the order of tied players is the one these exact steps
// leave, which every standings screen shows.
#include "game/standings/ranking.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

RankingTable table_of(const std::vector<int32_t>& scores) {
    RankingTable t;
    for (std::size_t i = 0; i < scores.size(); ++i)
        t.push_back({static_cast<int32_t>(i), scores[i]});
    return t;
}

std::vector<int32_t> positions(const RankingTable& t) {
    std::vector<int32_t> p;
    for (const RankEntry& e : t) p.push_back(e.position);
    return p;
}

struct RankCase {
    const char* what;
    std::vector<int32_t> scores;
    std::vector<int32_t> order;
};

TEST(RankByScore, OrderOfRecordsIncludingTies) {
    const RankCase cases[] = {
        // Gaps 4, 2, 1: tied players do not keep their roster order.
        {"five players", {100, 300, 300, 300, 200}, {2, 1, 3, 4, 0}},
        {"two tied players keep their order", {500, 500}, {0, 1}},
        {"gap 2 swaps the last tied player to the top", {0, 500, 500}, {2, 1, 0}},
        {"one player is not sorted", {700}, {0}},
        {"signed comparison", {-100, 300}, {1, 0}},
        {"already ordered", {900, 800, 700, 600}, {0, 1, 2, 3}},
        {"everyone at zero stays", {0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5}},
    };
    for (const RankCase& c : cases) {
        RankingTable t = table_of(c.scores);
        rank_by_score(t, static_cast<int32_t>(t.size()) - 1);
        EXPECT_EQ(c.order, positions(t)) << c.what;
    }
}

// Given an empty table (N = -1) nothing happens and nothing is touched.
TEST(RankByScore, EmptyTableIsLeftAlone) {
    RankingTable t;
    rank_by_score(t, -1);
    EXPECT_TRUE(t.empty());
}

// Given a large roster, the table grows with it and ends in descending order,
// each record once.
TEST(RankByScore, LargeTableIsAPermutationInDescendingOrder) {
    std::vector<int32_t> scores;
    for (int i = 0; i < 5000; ++i) scores.push_back((i * 7919) % 1013 * 100);
    RankingTable t = table_of(scores);
    rank_by_score(t, static_cast<int32_t>(t.size()) - 1);
    std::vector<bool> seen(scores.size(), false);
    for (std::size_t i = 0; i < t.size(); ++i) {
        ASSERT_EQ(scores[t[i].position], t[i].score);
        ASSERT_FALSE(seen[t[i].position]);
        seen[t[i].position] = true;
        if (i > 0) {
            ASSERT_GE(t[i - 1].score, t[i].score) << "at " << i;
        }
    }
}

}  // namespace
