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
            p.month_score = (static_cast<int>(i * 7919LL % 13) - 3) * 100;
            p.days[14].score = static_cast<int>(i * 104729LL % 7) * 50;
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
        // The listings' rankings: the same order, and each record's row as
        // the record decodes.
        for (int day : {15, 31}) {
            const RankedRoster by_day = rank_roster_rows_by_day(roster, day);
            expect_same_ranking(
                reference_ranking(file,
                                  [day](const PlayerRecord& r) { return day_entry(r, day).score; }),
                by_day.table, ("listing, day " + std::to_string(day) + ", " + size).c_str());
            const RankedRoster by_month = rank_roster_rows_by_month(roster, day);
            expect_same_ranking(
                reference_ranking(file, [](const PlayerRecord& r) { return r.month_score; }),
                by_month.table, ("listing, month, " + size).c_str());
            ASSERT_EQ(static_cast<std::size_t>(count), by_month.rows.size()) << size;
            for (int i = 0; i < count; i += 97) {
                const PlayerRecord r = decode_player_record(
                    std::string_view(file).substr(static_cast<std::size_t>(i) * 318, 318));
                const StandingsRow& row = by_month.rows[static_cast<std::size_t>(i)];
                EXPECT_EQ(r.name, row.name()) << i;
                EXPECT_EQ(day_entry(r, day).score, row.day_score) << i;
                EXPECT_EQ(day_entry(r, day).started, row.started) << i;
                EXPECT_EQ(r.month_score, row.month_score) << i;
            }
        }
        // The month end's one pass finds the ranking's top and its tie.
        const RankingTable ranked =
            reference_ranking(file, [](const PlayerRecord& r) { return r.month_score; });
        const RosterTop top = top_of_roster_by_month(roster);
        EXPECT_EQ(count, top.count) << size;
        if (count > 0) {
            EXPECT_EQ(ranked[0].score, top.score) << size;
            EXPECT_EQ(count >= 2 && ranked[0].score == ranked[1].score, top.tied) << size;
        }
        file_close(roster);
    }
}

// A roster record with every field a row shows set apart from the others.
PlayerRecord row_fixture(const std::string& name, int day) {
    PlayerRecord p = new_player_record(name);
    p.days_played = 7;
    p.last_day = 23;
    p.month_score = 123456;
    p.hands_won = 41;
    p.free_hands_won = 3;
    for (int d = 1; d <= 31; ++d) day_entry(p, d).score = d * 10;
    day_entry(p, day).started = true;
    day_entry(p, day).score = -900;
    return p;
}

// Given records with full-length, short and over-long names, we expect
// each row to show the record's fields and the chosen day's entry only.
TEST(StandingsRowOfRecord, FieldsAndTheChosenDay) {
    struct Case {
        std::string name;
        int day;
        std::string shown;
    };
    const Case cases[] = {
        {"ANN", 1, "ANN"}, {"ABCDEFGHIJKLMNOPQRST", 31, "ABCDEFGHIJKLMNOPQRST"}, {"", 15, ""}};
    for (const Case& c : cases) {
        const std::string bytes = encode_player_record(row_fixture(c.name, c.day));
        const StandingsRow row = standings_row_of_record(bytes, c.day);
        EXPECT_EQ(c.shown, row.name()) << c.name;
        EXPECT_TRUE(row.started) << c.name;
        EXPECT_EQ(-900, row.day_score) << c.name;
        EXPECT_EQ(7, row.days_played);
        EXPECT_EQ(23, row.last_day);
        EXPECT_EQ(123456, row.month_score);
        EXPECT_EQ(41, row.hands_won);
        EXPECT_EQ(3, row.free_hands_won);
        const int other = c.day == 1 ? 2 : 1;
        const StandingsRow other_day = standings_row_of_record(bytes, other);
        EXPECT_FALSE(other_day.started) << c.name;
        EXPECT_EQ(other * 10, other_day.day_score) << c.name;
    }
    // A length byte above the field's 20 characters reads as 20.
    std::string bytes = encode_player_record(row_fixture("ABCDEFGHIJKLMNOPQRST", 5));
    bytes[281] = static_cast<char>(200);
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRST", standings_row_of_record(bytes, 5).name());
}

// Given small rosters of monthly totals, we expect the one pass to name the
// first record holding the top total and whether another holds it too.
TEST(TopOfRoster, TopAndTie) {
    struct Case {
        const char* what;
        std::vector<int32_t> totals;
        int32_t position, score;
        bool tied;
    };
    const Case cases[] = {
        {"one player with 0", {0}, 0, 0, false},
        {"top two tied after a lower one", {5000, 12000, 12000}, 1, 12000, true},
        {"tied top far apart", {12000, 5000, 3, 12000}, 0, 12000, true},
        {"a tie below the top is no tie", {9, 3, 3}, 0, 9, false},
        {"top at the last record", {1, 2, 3, 9}, 3, 9, false},
        {"all negative", {-5, -3, -7}, 1, -3, false},
        {"a higher total after a tie ends it", {4, 4, 6}, 2, 6, false},
    };
    for (const Case& c : cases) {
        TestMachine m;
        std::string file;
        for (std::size_t i = 0; i < c.totals.size(); ++i) {
            PlayerRecord p = new_player_record("P" + std::to_string(i));
            p.month_score = c.totals[i];
            file += encode_player_record(p);
        }
        m.write_file("Toolshac.Dat", file);
        DosFile roster = open_roster();
        const RosterTop top = top_of_roster_by_month(roster);
        file_close(roster);
        EXPECT_EQ(static_cast<int32_t>(c.totals.size()), top.count) << c.what;
        EXPECT_EQ(c.position, top.position) << c.what;
        EXPECT_EQ(c.score, top.score) << c.what;
        EXPECT_EQ(c.tied, top.tied) << c.what;
    }
}

}  // namespace
