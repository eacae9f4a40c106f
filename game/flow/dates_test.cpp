// The date helpers, the score texts and the two score fields of the board.
#include "game/flow/dates.h"

#include <utility>

#include "game/flow/day_panel.h"
#include "game/standings/standings_fixture_test.h"

namespace {

// Given each day of a month, we expect the suffix written after it.
TEST(OrdinalSuffix, EveryDayOfTheMonth) {
    // 11, 12 and 13 matter most here: they end like 1, 2 and 3 but take "th", while 21, 22 and 23
    // do not.
    const std::pair<int, const char*> days[] = {
        {1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {5, "th"},  {6, "th"},  {7, "th"},
        {8, "th"},  {9, "th"},  {10, "th"}, {11, "th"}, {12, "th"}, {13, "th"}, {14, "th"},
        {15, "th"}, {16, "th"}, {17, "th"}, {18, "th"}, {19, "th"}, {20, "th"}, {21, "st"},
        {22, "nd"}, {23, "rd"}, {24, "th"}, {25, "th"}, {26, "th"}, {27, "th"}, {28, "th"},
        {29, "th"}, {30, "th"}, {31, "st"}};
    for (const auto& [day, want] : days) EXPECT_EQ(want, ordinal_suffix(day)) << day;
}

struct MonthCase {
    int month, year, days;
};

// Given a month and a year, we expect its length with the Gregorian leap rule.
TEST(MonthLength, GregorianLeapYears) {
    // 1900 and 2100 divide by 100 but not by 400, so February keeps 28 days; 2000 divides by 400
    // and gets 29. July 1996 shows that a leap year leaves the other months alone.
    const MonthCase cases[] = {{2, 1996, 29}, {2, 2000, 29},  {2, 1900, 28}, {2, 1995, 28},
                               {2, 2024, 29}, {2, 2100, 28},  {1, 1995, 31}, {4, 2000, 30},
                               {9, 2026, 30}, {12, 2026, 31}, {7, 1996, 31}, {11, 1900, 30}};
    for (const MonthCase& c : cases)
        EXPECT_EQ(c.days, month_length(c.month, c.year)) << c.month << "/" << c.year;
}

struct ScoreTextCase {
    int32_t score;
    const char* text;
};

TEST(MonthNamed, TheTwelveNamesInAnyCaseAndNothingElse) {
    // Several wrong names have the length of a real month, so the letters must reject them:
    // "Decembe" is as long as "January", " December" as "September", "Mai" as "May".
    const std::pair<const char*, int> cases[] = {
        {"January", 1},   {"february", 2}, {"MARCH", 3},     {"September", 9},
        {"December", 12}, {"Decembe", 0},  {"Decembers", 0}, {" December", 0},
        {"Sept", 0},      {"", 0},         {"Mai", 0},       {"0", 0},
    };
    for (const auto& [name, month] : cases) EXPECT_EQ(month, month_named(name)) << name;
}

TEST(ScoreText, CommasBeforeEachGroupOfThree) {
    // 800 and 1000 stand on either side of the first comma, 999900 and 1234600 on either side of
    // the second. The last case is too large for either board field, yet still gets its text:
    // score_text knows nothing of the fields' limits.
    const ScoreTextCase cases[] = {{0, "0"},
                                   {100, "100"},
                                   {800, "800"},
                                   {1000, "1,000"},
                                   {25400, "25,400"},
                                   {100000, "100,000"},
                                   {999900, "999,900"},
                                   {1234600, "1,234,600"},
                                   {99999900, "99,999,900"},
                                   {123456789, "123,456,789"}};
    for (const ScoreTextCase& c : cases) EXPECT_EQ(c.text, score_text(c.score));
}

class DatesScreenTest : public StandingsScreenTest {};

// Given the clock on Monday 9 March 2026, we expect every date value and
// play_day set to today.
TEST_F(DatesScreenTest, ReadTodaySetsTheDateValues) {
    clock_use_fake(2026, 3, 9, 23, 59, 0);
    // Starts from a day other than the 9th, so that the check of play_day below proves it was
    // overwritten.
    game_run.play_day = 4;
    read_today();
    EXPECT_EQ(9, game_run.today);
    EXPECT_EQ(1, game_run.today_weekday);
    EXPECT_EQ("March", game_run.month_name);
    EXPECT_EQ(3, game_run.month_number);
    EXPECT_EQ(2026, game_run.year);
    EXPECT_EQ(31, game_run.days_in_month);
    EXPECT_EQ(9, game_run.play_day);
    // A second read over the values of the first: the month's length must drop from 31 to 29, as
    // 2000 is a leap year.
    clock_use_fake(2000, 2, 29, 12, 0, 0);
    read_today();
    EXPECT_EQ(29, game_run.days_in_month);
    EXPECT_EQ(2, game_run.today_weekday);  // a Tuesday
    EXPECT_EQ("February", game_run.month_name);
}

TEST_F(DatesScreenTest, PrintNumberWithSignAndNoPadding) {
    door_goto(1, 1);
    // The three numbers are printed with no cursor move between them, so any padding would show as
    // a gap in "-42732767". 32767 is the largest value the parameter's type holds.
    print_number(-42);
    print_number(7);
    print_number(32767);
    expect_text(1, 1, "-42732767 ");
}

// The expected columns are written out here and not taken from the column functions, so a wrong
// table entry shows up as a failure.
struct ScoreFieldCase {
    int32_t day_score;
    int32_t month_score;
    int day_column;  // 0: not printed
    const char* day_text;
    int month_column;  // 0: not printed
    const char* month_text;
};

// Given day and monthly scores, we expect each text to end in column 30:
// the day's in 15 on 0 on row 7, the month's in 0 on 7 on row 8 after 11
// blanked cells.
TEST_F(DatesScreenTest, ScoresEndInColumn30) {
    // The rows stand on both sides of each field's limit: the day field still shows 999,900 but
    // not 1,000,000, the month field 99,999,900 but not 100,000,000.
    const ScoreFieldCase cases[] = {
        {0, 0, 30, "0", 30, "0"},
        {800, 800, 28, "800", 28, "800"},
        {1000, 9900, 26, "1,000", 26, "9,900"},
        {25400, 25400, 25, "25,400", 25, "25,400"},
        {999900, 100000, 24, "999,900", 24, "100,000"},
        {1000000, 1234600, 0, "", 22, "1,234,600"},
        {5000, 99999900, 26, "5,000", 21, "99,999,900"},
        {5000, 100000000, 26, "5,000", 0, ""},
    };
    for (const ScoreFieldCase& c : cases) {
        SCOPED_TRACE(c.month_text);
        // show_scores does not blank the day field, so without this the 999,900 of one case would
        // still stand on row 7 in the next, which expects that row blank.
        door_clear_screen();
        game_run.play_day = 15;
        game_run.player = new_player_record("X");
        // Days count from 1 and the array from 0, so day 15 is element 14.
        game_run.player.days[14].score = c.day_score;
        game_run.player.month_score = c.month_score;
        show_scores();
        if (c.day_column) {
            expect_text(c.day_column, 7, c.day_text, 15, 0);
            // The cell left of the text must be empty, which catches an extra character in front
            // of the score.
            EXPECT_EQ(' ', screen_cell(c.day_column - 1, 7).ch);
        } else {
            EXPECT_TRUE(row_blank_from(1, 7));
        }
        // All eleven blanked cells must be black on light grey, including those with no digit and
        // column 31, past the end of the text. The mask leaves the attribute's top bit out of the
        // comparison.
        for (int x = 21; x <= 31; ++x) EXPECT_EQ(0x70, screen_cell(x, 8).attr & 0x7F) << x;
        if (c.month_column) {
            expect_text(c.month_column, 8, c.month_text, 0, 7);
            EXPECT_EQ(' ', screen_cell(c.month_column - 1, 8).ch);
        } else {
            // The field is blanked even when the total is too large to print.
            expect_text(21, 8, "           ", -1, 7);
        }
        // The texts are complete even where the board prints nothing: a day score of 1,000,000 has
        // column 0 but still has its text. Leaving it out is decided by the column alone.
        const ScoreTexts texts = format_scores(game_run.player, game_run.play_day);
        EXPECT_EQ(score_text(c.day_score), texts.day);
        EXPECT_EQ(score_text(c.month_score), texts.month);
    }
}

// Given a score on another day, we expect show_scores to read play_day.
TEST_F(DatesScreenTest, ScoresAreThoseOfThePlayDay) {
    game_run.player = new_player_record("X");
    // The two days have scores of different lengths, so reading day 15 by mistake would print
    // 25,400 from column 25 where 600 is expected at 28.
    game_run.player.days[2].score = 600;
    game_run.player.days[14].score = 25400;
    game_run.play_day = 3;
    show_scores();
    expect_text(28, 7, "600", 15, 0);
    EXPECT_EQ("600", format_scores(game_run.player, game_run.play_day).day);
}

}  // namespace
