// The Score Card as the caller sees it: ranked rows cell by cell, the More
// prompt, the champion lines and the plain display.
#include "game/standings/score_card.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "game/records/roster.h"
#include "game/standings/standings_fixture_test.h"

namespace {

class ScoreCardTest : public StandingsScreenTest {
  protected:
    void SetUp() override {
        StandingsScreenTest::SetUp();
        write_champions(initial_champion_record());
    }
    // Players "PLAYER 0", "PLAYER 1", ... with these monthly totals.
    void write_totals(const std::vector<int32_t>& totals) {
        std::vector<PlayerRecord> players;
        for (std::size_t i = 0; i < totals.size(); ++i)
            players.push_back(player_with("PLAYER " + std::to_string(i), totals[i]));
        write_roster(players);
    }
    void expect_press_any_key(int star_fore = 15, int text_fore = 14) {
        expect_text(32, 23, "* ", star_fore);
        expect_text(34, 23, "Press Any Key ", text_fore);
        expect_text(48, 23, "*", star_fore);
    }
};

// Given the month totals 100, 300, 300, 300, 200 in records 0 to 4, we
// expect the order of records 2, 1, 3, 4, 0.
TEST_F(ScoreCardTest, RanksByTotalWithTheTiedOrderOfTheRanking) {
    write_totals({100, 300, 300, 300, 200});
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    const char* names[] = {"PLAYER 2", "PLAYER 1", "PLAYER 3", "PLAYER 4", "PLAYER 0"};
    const char* totals[] = {"300", "300", "300", "200", "100"};
    for (int i = 0; i < 5; ++i) {
        const int row = 6 + i;
        expect_text(4, row, std::to_string(i + 1) + ".", 15);
        expect_text(8, row, names[i], 14);
        expect_text(76, row, totals[i], 14);
    }
    EXPECT_EQ("", row(11));
    expect_press_any_key();
    expect_caller_sees_local();
}

// Given December, the frame, headings and rules stand cell by cell.
TEST_F(ScoreCardTest, FrameAndTitle) {
    write_totals({});
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(29, 1, "* ", 12);
    expect_text(31, 1, "December", 14);
    expect_text(39, 1, " Score Card", 15);
    expect_text(50, 1, " *", 12);
    expect_text(1, 2, times("▀", 80), 4);
    expect_text(1, 3,
                "  Place    Player's         Last    Days   Hands  Free     Today's       Total ",
                15);
    expect_text(1, 4,
                "             Name          Played  Played   Won   Hands     Score        Score ",
                15);
    expect_text(1, 5, "  " + times("─", 76), 4);
    expect_text(1, 17, " " + times("═", 78), 4);
    expect_text(1, 19, "    " + times("─", 71), 4);
    expect_text(1, 21, " " + times("═", 78), 4);
    expect_text(1, 22, times("▄", 80), 4);
    // An empty roster still gives the champion lines and "Press Any Key".
    expect_text(20, 18, "Last Month's High Score Was Nobody With 0");
    expect_press_any_key();
    expect_caller_sees_local();
}

struct TitleCase {
    const char* month;
    int number;
    int column;
};

TEST_F(ScoreCardTest, TitleColumnByMonth) {
    const TitleCase cases[] = {{"January", 1, 29},  {"February", 2, 29},  {"March", 3, 30},
                               {"April", 4, 30},    {"May", 5, 32},       {"June", 6, 31},
                               {"July", 7, 31},     {"August", 8, 30},    {"September", 9, 28},
                               {"October", 10, 29}, {"November", 11, 29}, {"December", 12, 29}};
    write_totals({});
    for (const TitleCase& c : cases) {
        set_month(c.month, c.number, 30);
        EXPECT_EQ(kWaitingForInput, run(show_score_card));
        expect_text(c.column, 1, std::string("* ") + c.month + " Score Card *");
        EXPECT_EQ(' ', screen_cell(c.column - 1, 1).ch) << c.month;
    }
}

struct ChampionCase {
    const char* name;
    const char* text;
    int last_month_column;
    int record_column;
};

// Given names and score texts of total length L, the lines start at columns
// 24 - ceil(L/2) and 27 - ceil(L/2).
TEST_F(ScoreCardTest, ChampionLineColumns) {
    const ChampionCase cases[] = {
        {"Nobody", "0", 20, 23},
        {"A", "0", 23, 26},
        {"AB", "0", 22, 25},
        {"Player's Tied", "31,200", 14, 17},
        {"TWENTY CHARACTERS XY", "12,345,600", 9, 12},
        {"TWENTY CHARACTERS XY", "1,234,600", 9, 12},
    };
    write_totals({});
    for (const ChampionCase& c : cases) {
        ChampionRecord champions = initial_champion_record();
        champions.last_month_name = c.name;
        champions.last_month_score_text = c.text;
        champions.record_name = c.name;
        champions.record_score_text = c.text;
        write_champions(champions);
        EXPECT_EQ(kWaitingForInput, run(show_score_card));
        SCOPED_TRACE(c.name + std::string(" ") + c.text);
        const std::string name = c.name;
        const int lm = c.last_month_column;
        expect_text(lm, 18, "Last Month's High Score Was ", 15);
        expect_text(lm + 28, 18, name, 12);
        expect_text(lm + 28 + static_cast<int>(name.size()), 18, " With ", 15);
        expect_text(lm + 34 + static_cast<int>(name.size()), 18, c.text, 14);
        EXPECT_EQ(' ', screen_cell(lm - 1, 18).ch);
        const int rc = c.record_column;
        expect_text(rc, 20, "Record High Score Is ", 15);
        expect_text(rc + 21, 20, name, 12);
        expect_text(rc + 21 + static_cast<int>(name.size()), 20, " With ", 15);
        expect_text(rc + 27 + static_cast<int>(name.size()), 20, c.text, 14);
        EXPECT_EQ(' ', screen_cell(rc - 1, 20).ch);
    }
}

// Given one player's fields, each stands in its column; Today's Score is the
// score of today's date even while a make-up day is played.
TEST_F(ScoreCardTest, PlayerRowColumns) {
    PlayerRecord a = player_with("ALICE", 1234600, 25400);
    a.last_day = 2;
    a.days_played = 12;
    a.hands_won = 7;
    a.free_hands_won = 15;
    a.days[2].score = 999900;  // day 3, the make-up day being played
    PlayerRecord b = player_with("BOB", 800, 0);
    b.last_day = 21;
    b.days_played = 3;
    write_roster({b, a});
    game_run.play_day = 3;
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(4, 6, "1.", 15);
    expect_text(8, 6, "ALICE", 14);
    expect_text(30, 6, "2nd", 15);
    expect_text(38, 6, "12", 15);
    expect_text(46, 6, "7", 15);
    expect_text(53, 6, "15", 15);
    expect_text(60, 6, "25,400", 14);
    expect_text(70, 6, "1,234,600", 14);
    EXPECT_EQ("   1.  ALICE                 2nd     12      7      15     25,400    1,234,600",
              row(6));
    expect_text(29, 7, "21st", 15);
    expect_text(39, 7, "3", 15);
    expect_text(65, 7, "0", 14);
    expect_text(76, 7, "800", 14);
    expect_caller_sees_local();
}

struct BigScoreCase {
    int32_t today;
    int32_t total;
    const char* row_end;  // from column 55
};

// Given a day score of a million or a total of a hundred million, that field
// is left blank; just below, the texts end in columns 65 and 78.
TEST_F(ScoreCardTest, OversizedScoresAreLeftBlank) {
    const BigScoreCase cases[] = {
        {999900, 99999900, "     999,900   99,999,900"},
        {1000000, 99999900, "               99,999,900"},
        {999900, 100000000, "     999,900"},
    };
    for (const BigScoreCase& c : cases) {
        write_roster({player_with("X", c.total, c.today)});
        EXPECT_EQ(kWaitingForInput, run(show_score_card));
        EXPECT_EQ(std::string("   1.  X                    15th      1      0      0") + c.row_end,
                  row(6))
            << c.today << " " << c.total;
    }
}

// Given eleven players, they fit on one page without a More prompt.
TEST_F(ScoreCardTest, ElevenPlayersFitOnePage) {
    write_totals(std::vector<int32_t>(11, 100));
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(3, 16, "11.", 15);
    expect_press_any_key();
}

// Given twelve players, the twelfth brings the More prompt; after "Y" he is
// place 12 on row 6, the rest of the list is cleared and "Press Any Key"
// follows.
TEST_F(ScoreCardTest, TwelfthPlayerBringsTheMorePrompt) {
    std::vector<int32_t> totals;
    for (int i = 0; i < 12; ++i) totals.push_back((12 - i) * 100);
    write_totals(totals);
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(3, 16, "11.", 15);
    expect_text(35, 23, "More ", 14);
    expect_text(40, 23, "[", 7);
    expect_text(41, 23, "Y/N", 15);
    expect_text(44, 23, "]", 7);
    expect_text(45, 23, " ?", 15);
    expect_caller_sees_local();

    for (const char* yes : {"Y", "y", "\r"}) {
        keys({"x", yes});
        EXPECT_EQ(kWaitingForInput, run(show_score_card)) << yes;
        expect_text(3, 6, "12.", 15);
        expect_text(8, 6, "PLAYER 11", 14);
        expect_text(76, 6, "100", 14);
        for (int y = 7; y <= 16; ++y) EXPECT_TRUE(row_blank_from(3, y)) << y;
        expect_press_any_key();
        EXPECT_EQ(' ', screen_cell(49, 23).ch);
        expect_caller_sees_local();
    }
}

// Given "N" at the More prompt, the card returns at once, without "Press Any
// Key"; given "Y" and one key it returns after the last page.
TEST_F(ScoreCardTest, NoAtTheMorePromptReturnsAtOnce) {
    write_totals(std::vector<int32_t>(12, 0));
    keys({"N"});
    EXPECT_EQ(0, run(show_score_card));
    EXPECT_TRUE(keys_used_up());
    expect_text(35, 23, "More [Y/N] ?");
    keys({"y", "q"});
    EXPECT_EQ(0, run(show_score_card));
    EXPECT_TRUE(keys_used_up());
}

// Given twenty-three players, the places count on across three pages.
TEST_F(ScoreCardTest, PlacesCountOnAcrossPages) {
    write_totals(std::vector<int32_t>(23, 500));
    keys({"y", "y"});
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(3, 6, "23.", 15);
    EXPECT_TRUE(row_blank_from(3, 7));
}

// Given the plain display, the colours become light grey and white.
TEST_F(ScoreCardTest, PlainDisplay) {
    game_run.color_display = false;
    write_totals({300});
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(29, 1, "* December", 7);
    expect_text(39, 1, " Score Card", 15);
    expect_text(50, 1, " *", 7);
    expect_text(1, 2, "▀", 7);
    expect_text(1, 3, "  Place", 7);
    expect_text(3, 5, "─", 7);
    expect_text(1, 22, "▄", 7);
    expect_text(8, 6, "PLAYER 0", 15);
    expect_text(76, 6, "300", 15);
    expect_text(48, 18, "Nobody", 15);
    expect_text(54, 18, " With ", 15);
    expect_text(60, 18, "0", 15);
    expect_press_any_key(15, 15);
    expect_caller_sees_local();
}

// Given another node rewriting a record on the second page while the card
// waits at its More prompt, the new values show in the record's old place.
TEST_F(ScoreCardTest, RecordChangedAfterTheRankingShowsItsNewValues) {
    std::vector<int32_t> totals;
    for (int i = 0; i < 12; ++i) totals.push_back((12 - i) * 100);
    write_totals(totals);
    then_do([] {
        DosFile roster = open_roster();
        PlayerRecord changed = player_with("RENAMED", 99999);
        changed.last_day = 21;
        write_player(roster, 11, changed);
        file_close(roster);
    });
    then_keys("y");
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(3, 6, "12.", 15);
    expect_text(8, 6, "RENAMED", 14);
    expect_text(29, 6, "21st", 15);
    expect_text(73, 6, "99,999", 14);
    expect_caller_sees_local();
}

// Given a roster cut short under the open card while it waits at its More
// prompt, the card goes on without the vanished records instead of ending
// the call with a run-time error.
TEST_F(ScoreCardTest, RosterCutShortWhileListing) {
    write_totals(std::vector<int32_t>(14, 100));
    then_do([] { ASSERT_EQ(0, ::truncate(kRosterFileName, 0)); });
    then_keys("y");
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    for (int y = 6; y <= 16; ++y) EXPECT_TRUE(row_blank_from(3, y)) << y;
    expect_press_any_key();
}

// The listing shows the rows kept from the ranking only while the roster is
// as it was ranked; each case runs on a roster just written and on one whose
// last write lies well back (its time stamp settled).
class ScoreCardRosterAgeTest : public ScoreCardTest, public ::testing::WithParamInterface<bool> {
  protected:
    // Fourteen players whose totals fall with their record number, so the
    // second page holds records 11, 12 and 13 side by side.
    void write_fourteen() {
        std::vector<int32_t> totals;
        for (int i = 0; i < 14; ++i) totals.push_back((14 - i) * 100);
        write_totals(totals);
        if (GetParam()) {
            timespec back[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
            ASSERT_EQ(0, ::utimensat(AT_FDCWD, kRosterFileName, back, 0));
        }
    }
};

// Given nobody writing the roster, page two shows the ranked records.
TEST_P(ScoreCardRosterAgeTest, UnchangedRosterShowsTheRankedRows) {
    write_fourteen();
    then_keys("y");
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(3, 6, "12.", 15);
    expect_text(8, 6, "PLAYER 11", 14);
    expect_text(76, 6, "300", 14);
    expect_text(8, 8, "PLAYER 13", 14);
    expect_text(76, 8, "100", 14);
    expect_caller_sees_local();
}

// Given another node rewriting a record of page two in place (same size)
// while the card waits at its More prompt, the new values show.
TEST_P(ScoreCardRosterAgeTest, RecordRewrittenInPlaceShowsItsNewValues) {
    write_fourteen();
    then_do([] {
        DosFile roster = open_roster();
        PlayerRecord changed = player_with("RENAMED", 99999);
        changed.last_day = 21;
        write_player(roster, 12, changed);
        file_close(roster);
    });
    then_keys("y");
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(8, 6, "PLAYER 11", 14);
    expect_text(3, 7, "13.", 15);
    expect_text(8, 7, "RENAMED", 14);
    expect_text(29, 7, "21st", 15);
    expect_text(73, 7, "99,999", 14);
    expect_text(8, 8, "PLAYER 13", 14);
    expect_caller_sees_local();
}

// Given the roster cut to twelve records at the More prompt, page two
// shows record 11 and skips the two that are gone.
TEST_P(ScoreCardRosterAgeTest, RecordsCutOffArePassedOver) {
    write_fourteen();
    then_do([] {
        ASSERT_EQ(0, ::truncate(kRosterFileName, 12 * static_cast<off_t>(kPlayerRecordSize)));
    });
    then_keys("y");
    EXPECT_EQ(kWaitingForInput, run(show_score_card));
    expect_text(3, 6, "12.", 15);
    expect_text(8, 6, "PLAYER 11", 14);
    for (int y = 7; y <= 16; ++y) EXPECT_TRUE(row_blank_from(3, y)) << y;
    expect_press_any_key();
}

INSTANTIATE_TEST_SUITE_P(JustWrittenOrSettled, ScoreCardRosterAgeTest, ::testing::Bool());

// Given no roster file, the card ends the program with the run-time error.
TEST_F(ScoreCardTest, MissingRosterIsARuntimeError) {
    EXPECT_EQ(2, run(show_score_card));
}

}  // namespace
