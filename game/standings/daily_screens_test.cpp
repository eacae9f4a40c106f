// Daily Champs and Daily Scores as the caller sees them, cell by cell.
#include "game/standings/daily_screens.h"

#include "game/standings/standings_fixture_test.h"

namespace {

class DailyScreensTest : public StandingsScreenTest {
  protected:
    void SetUp() override {
        StandingsScreenTest::SetUp();
        write_champions(initial_champion_record());
    }
    void expect_press_any_key() {
        expect_text(32, 23, "*", 12);
        expect_text(33, 23, " Press Any Key ", 15);
        expect_text(48, 23, "*", 12);
    }
    void expect_more_prompt(int more_fore = 14) {
        expect_text(35, 23, "More ", more_fore);
        expect_text(40, 23, "[", 7);
        expect_text(41, 23, "Y/N", 15);
        expect_text(44, 23, "]", 7);
        expect_text(45, 23, " ?", 15);
    }
};

struct MonthCase {
    const char* name;
    int number;
    int days;
    int champs_column;
    int scores_column;
};

// February 1995, February 1996, a 30-day and two 31-day months.
const MonthCase kMonths[] = {
    {"February", 2, 28, 28, 27}, {"February", 2, 29, 28, 27},  {"September", 9, 30, 28, 27},
    {"May", 5, 31, 31, 30},      {"January", 1, 31, 29, 28},   {"October", 10, 31, 29, 28},
    {"April", 4, 30, 30, 29},    {"November", 11, 30, 28, 27}, {"December", 12, 31, 28, 27},
};

// Given months of 28 to 31 days, every day stands in its column and row,
// the title in its month's column, and nothing follows the last day.
TEST_F(DailyScreensTest, DailyChampsForEveryMonthLength) {
    for (const MonthCase& m : kMonths) {
        SCOPED_TRACE(std::string(m.name) + " " + std::to_string(m.days));
        set_month(m.name, m.number, m.days);
        EXPECT_EQ(kWaitingForInput, run(show_daily_champs));
        expect_text(m.champs_column, 1, "* ", 12);
        expect_text(m.champs_column + 2, 1, m.name, 14);
        expect_text(m.champs_column + 2 + static_cast<int>(std::string(m.name).size()), 1,
                    " Daily Champs", 15);
        EXPECT_EQ(' ', screen_cell(m.champs_column - 1, 1).ch);
        for (int d = 1; d <= m.days; ++d) {
            const int column = d % 2 ? 3 : 43;
            const int row = 6 + (d - 1) / 2;
            const std::string day = std::to_string(d);
            expect_text(column, row, day, 15);
            expect_text(column + 5, row, "Nobody Yet", 14);
            expect_text(column + 35, row, "0", 12);
        }
        const int last_row = 6 + (m.days - 1) / 2;
        if (m.days % 2 == 1) {
            EXPECT_TRUE(row_blank_from(40, last_row));
        }
        for (int y = last_row + 1; y <= 21; ++y) EXPECT_EQ("", row(y)) << y;
        expect_press_any_key();
        expect_caller_sees_local();
    }
}

// Given 30 days the right column of row 20 holds the 30th; 31 days add the
// 31st in the left column of row 21.
TEST_F(DailyScreensTest, LastDaysOfLongMonths) {
    set_month("June", 6, 30);
    EXPECT_EQ(kWaitingForInput, run(show_daily_champs));
    expect_text(43, 20, "30th", 15);
    EXPECT_EQ("", row(21));
    set_month("July", 7, 31);
    EXPECT_EQ(kWaitingForInput, run(show_daily_champs));
    expect_text(3, 21, "31st", 15);
    expect_text(8, 21, "Nobody Yet", 14);
    EXPECT_TRUE(row_blank_from(39, 21));
}

// Given the frame of Daily Champs, its rules and heading stand cell by cell.
TEST_F(DailyScreensTest, DailyChampsFrame) {
    EXPECT_EQ(kWaitingForInput, run(show_daily_champs));
    expect_text(27, 2, times("─", 28), 4);
    expect_text(1, 3, "  " + times("▀", 76), 4);
    expect_text(
        1, 4, "  Day  Player                    Score    Day  Player                    Score", 14);
    expect_text(1, 5, "  " + times("▀", 76), 4);
    expect_text(1, 22, "  " + times("▀", 76), 4);
}

// Given champions with scores, the score texts end in columns 38 and 78, a
// tie shows "Player's Tied", and the screen ignores the plain display.
TEST_F(DailyScreensTest, DailyChampsEntries) {
    ChampionRecord c = initial_champion_record();
    day_champion(c, 1) = {"ALICE", 25400, "25,400"};
    day_champion(c, 2) = {"Player's Tied", 800, "800"};
    day_champion(c, 3) = {"TWENTY ONE CHARACTERS", 999900, "999,900"};
    day_champion(c, 4) = {"BOB", 1000, "1,000"};
    day_champion(c, 22) = {"CAROL", 123400, "123,400"};
    write_champions(c);
    game_run.color_display = false;
    EXPECT_EQ(kWaitingForInput, run(show_daily_champs));
    expect_text(3, 6, "1st", 15);
    expect_text(8, 6, "ALICE", 14);
    expect_text(33, 6, "25,400", 12);
    expect_text(43, 6, "2nd", 15);
    expect_text(48, 6, "Player's Tied", 14);
    expect_text(76, 6, "800", 12);
    expect_text(3, 7, "3rd", 15);
    expect_text(8, 7, "TWENTY ONE CHARACTERS", 14);
    expect_text(32, 7, "999,900", 12);
    expect_text(43, 7, "4th", 15);
    expect_text(74, 7, "1,000", 12);
    expect_text(43, 16, "22nd", 15);
    expect_text(72, 16, "123,400", 12);
    expect_caller_sees_local();
}

// Given "Enter Day Number" answered with 3, the day's heading reads "3rd" and
// the title stands in the month's column.
TEST_F(DailyScreensTest, DailyScoresFrameAndTitles) {
    write_roster({});
    for (const MonthCase& m : kMonths) {
        set_month(m.name, m.number, m.days);
        EXPECT_EQ(kWaitingForInput, run([] { show_daily_scores(3); }));
        SCOPED_TRACE(m.name);
        expect_text(m.scores_column, 1, std::string("* ") + m.name + " Daily Scores *");
        expect_text(m.scores_column, 1, "* ", 12);
        EXPECT_EQ(' ', screen_cell(m.scores_column - 1, 1).ch);
    }
    expect_text(26, 2, times("─", 28), 4);
    expect_text(1, 3, std::string(13, ' ') + times("▀", 53), 4);
    expect_text(1, 4, "                   Player          Day - ", 14);
    expect_text(42, 4, "3rd", 15);
    expect_text(54, 4, "Score", 14);
    EXPECT_TRUE(row_blank_from(59, 4));
    expect_text(1, 5, std::string(18, ' ') + times("─", 41), 4);
    expect_text(1, 21, std::string(13, ' ') + times("▄", 53), 4);
    expect_press_any_key();
    expect_caller_sees_local();
}

// Given players who did and did not play day 15, those who scored stand
// first, the others show "Not Played".
TEST_F(DailyScreensTest, DailyScoresRankedWithNotPlayed) {
    PlayerRecord idle = player_with("IDLE", 5000, 0);
    idle.days[14].started = false;
    PlayerRecord zero = player_with("ZERO", 0, 0);
    write_roster({idle, player_with("ALICE", 100, 1200), zero, player_with("BOB", 100, 25400),
                  player_with("CAROL", 0, 1234500)});
    EXPECT_EQ(kWaitingForInput, run([] { show_daily_scores(15); }));
    expect_text(42, 4, "15th", 15);
    const char* names[] = {"CAROL", "BOB", "ALICE"};
    const char* texts[] = {"1,234,500", "25,400", "1,200"};
    for (int i = 0; i < 3; ++i) {
        expect_text(20, 6 + i, names[i], 15);
        const std::string t = texts[i];
        expect_text(59 - static_cast<int>(t.size()), 6 + i, t, 12);
    }
    // Both at 0; the ranking leaves them in this order.
    expect_text(20, 9, "ZERO", 15);
    expect_text(58, 9, "0", 12);
    expect_text(20, 10, "IDLE", 15);
    expect_text(49, 10, "Not Played", 12);
    EXPECT_TRUE(row_blank_from(59, 10));
    expect_caller_sees_local();
}

// Given sixteen players, the sixteenth brings the More prompt and after "Y"
// stands on row 6, the other rows cleared from column 20.
TEST_F(DailyScreensTest, DailyScoresSixteenthPlayerOnTheNextPage) {
    std::vector<PlayerRecord> players;
    for (int i = 0; i < 16; ++i)
        players.push_back(player_with("P" + std::to_string(i), 0, (16 - i) * 100));
    write_roster(players);
    EXPECT_EQ(kWaitingForInput, run([] { show_daily_scores(15); }));
    expect_text(20, 20, "P14", 15);
    expect_text(56, 20, "200", 12);
    expect_more_prompt();
    expect_caller_sees_local();
    for (const char* yes : {"y", "Y", "\r"}) {
        keys({"?", yes});
        EXPECT_EQ(kWaitingForInput, run([] { show_daily_scores(15); })) << yes;
        expect_text(20, 6, "P15", 15);
        expect_text(56, 6, "100", 12);
        for (int y = 7; y <= 20; ++y) EXPECT_TRUE(row_blank_from(20, y)) << y;
        expect_press_any_key();
        expect_caller_sees_local();
    }
    keys({"n"});
    EXPECT_EQ(0, run([] { show_daily_scores(15); }));
    EXPECT_TRUE(keys_used_up());
    expect_more_prompt();
}

// Given the plain display, only the More prompt changes.
TEST_F(DailyScreensTest, DailyScoresPlainMorePrompt) {
    std::vector<PlayerRecord> players(16, player_with("SAME", 0, 300));
    write_roster(players);
    game_run.color_display = false;
    EXPECT_EQ(kWaitingForInput, run([] { show_daily_scores(15); }));
    expect_more_prompt(15);
    expect_text(20, 6, "SAME", 15);
    expect_text(56, 6, "300", 12);
    expect_text(1, 3, std::string(13, ' ') + "▀", 4);
}

}  // namespace
