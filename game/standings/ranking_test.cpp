// rank_by_score: the order of tied players is the one these exact steps
// leave, which every standings screen shows.
#include "game/standings/ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/roster.h"
#include "tests/support/test_machine.h"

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

// The reference ranking of a roster file's bytes: every record decoded in
// file order, entry i := (i, the score picked), sorted with rank_by_score.
template <typename ScoreOf>
RankingTable reference_ranking(const std::string& file, ScoreOf score_of) {
    RankingTable t;
    for (std::size_t at = 0; at + 318 <= file.size(); at += 318)
        t.push_back({static_cast<int32_t>(at / 318),
                     score_of(decode_player_record(std::string_view(file).substr(at, 318)))});
    rank_by_score(t, static_cast<int32_t>(t.size()) - 1);
    return t;
}

void expect_same_ranking(const RankingTable& want, const RankingTable& got, const char* what) {
    ASSERT_EQ(want.size(), got.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(want[i].position, got[i].position) << what << " at place " << i + 1;
        ASSERT_EQ(want[i].score, got[i].score) << what << " at place " << i + 1;
    }
}

// Given rosters that end inside a block, exactly on one and far past the
// 16-bit record numbers, with many tied and negative scores and a trailing
// partial record, we expect the rankings read in blocks to hold every whole
// record in the order and ties of the record-by-record ranking.
TEST(RankRoster, BlocksRankEveryRecordAsRecordByRecord) {
    for (int count : {0, 1, 5, 823, 824, 825, 2000, 33000}) {
        TestMachine m;
        std::string file;
        file.reserve(static_cast<std::size_t>(count) * 318 + 100);
        for (int i = 0; i < count; ++i) {
            PlayerRecord p = new_player_record("P" + std::to_string(i));
            p.month_score = (i * 7919 % 13 - 3) * 100;
            p.days[14].score = static_cast<int32_t>(int64_t{i} * 104729 % 7 * 50);
            p.days[30].score = i % 3 == 0 ? i : -i;
            file += encode_player_record(p);
        }
        file += std::string(100, 'q');
        m.write_file("Toolshac.Dat", file);
        DosFile roster = open_roster();
        const std::string size = std::to_string(count) + " records";
        expect_same_ranking(
            reference_ranking(file, [](const PlayerRecord& r) { return r.month_score; }),
            rank_roster_by_month(roster), ("month, " + size).c_str());
        for (int day : {15, 31})
            expect_same_ranking(
                reference_ranking(file,
                                  [day](const PlayerRecord& r) { return day_entry(r, day).score; }),
                rank_roster_by_day(roster, day),
                ("day " + std::to_string(day) + ", " + size).c_str());
        file_close(roster);
    }
}

}  // namespace
