// The make-up calendar: its frame, the days in their weekday columns with
// their marks and colours, the Y/N question and the day field.
#include "game/flow/calendar.h"

#include "game/flow/flow_fixture_test.h"

namespace {

// January 2022 starts on a Saturday and has 31 days; the 20th is a Thursday.
class CalendarTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        set_date(2022, 1, 20);
        // Day 1 played out, day 2 with hands left, day 3 missed, the rest
        // up to today missed too.
        game_run.player = caller_with({4, 2, 1});
        game_run.player.days[19].hand_number = 4;
    }
    int calendar_with_keys(const std::vector<std::string>& steps) {
        keys(steps);
        return run(make_up_calendar);
    }
};

TEST(FirstWeekday, StepsBackFromToday) {
    EXPECT_EQ(6, first_weekday(4, 20));  // Thursday the 20th: the 1st a Saturday
    EXPECT_EQ(1, first_weekday(1, 1));
    EXPECT_EQ(0, first_weekday(6, 7));
    EXPECT_EQ(6, first_weekday(0, 2));   // 0 goes back to 6
    EXPECT_EQ(3, first_weekday(5, 31));  // Friday the 31st: the 1st a Wednesday
}

TEST(DayMark, MarksByTheDayRules) {
    game_run.settings.hands_per_day = 3;
    PlayerRecord p = new_player_record("X");
    p.days[0].hand_number = 4;
    p.days[1].hand_number = 3;
    p.days[2].hand_number = 4;
    p.days[2].free_hands = 1;
    EXPECT_EQ(DayMark::played_out, day_mark(p, 1, 10));
    EXPECT_EQ(DayMark::hands_left, day_mark(p, 2, 10));
    EXPECT_EQ(DayMark::hands_left, day_mark(p, 3, 10));
    EXPECT_EQ(DayMark::missed, day_mark(p, 4, 10));
    EXPECT_EQ(DayMark::missed, day_mark(p, 10, 10));
    EXPECT_EQ(DayMark::unplayable, day_mark(p, 11, 10));
    EXPECT_TRUE(may_make_up(DayMark::missed));
    EXPECT_TRUE(may_make_up(DayMark::hands_left));
    EXPECT_FALSE(may_make_up(DayMark::played_out));
    EXPECT_FALSE(may_make_up(DayMark::unplayable));
}

// Given the calendar in colour, we expect the frame, the side words, the
// legend and the question exactly, cell by cell.
TEST_F(CalendarTest, FrameAndQuestionInColour) {
    EXPECT_EQ(kWaitingForInput, calendar_with_keys({}));
    expect_text(41, 6, "m", 2, 0);
    expect_text(42, 6, " ╓───────────────────────────╖ ", 7, 0);
    expect_text(73, 6, "d", 14, 0);
    expect_text(41, 7, "| ", 15, 0);
    expect_text(43, 7, "║", 7, 0);
    expect_text(44, 7, "Sun Mon Tue Wed Thu Fri Sat", 14, 0);
    expect_text(71, 7, "║ ", 7, 0);
    expect_text(73, 7, "|", 15, 0);
    expect_text(41, 8, "M ", 15, 0);
    expect_text(43, 8, "╟───╥───╥───╥───╥───╥───╥───╢", 7, 0);
    expect_text(72, 8, " P", 15, 0);
    const char* left[] = {"i ", "s ", "s ", "e ", "d "};
    const char* right[] = {" l", " a", " y", " e", " d"};
    for (int i = 0; i < 5; ++i) {
        expect_text(41, 9 + i, left[i], 15, 0);
        expect_text(72, 9 + i, right[i], 15, 0);
        for (int x : {43, 47, 51, 55, 59, 63, 67, 71}) expect_text(x, 9 + i, "║", 7, 0);
    }
    expect_text(41, 14, "  ║", -1, 0);
    expect_text(43, 15, "╙───╨───╨───╨───╨───╨───╨───╜", 7, 0);
    expect_text(42, 16, "l ", 12, 0);
    expect_text(44, 16, "= Hands Left - ", 15, 0);
    expect_text(59, 16, "u", 5, 0);
    expect_text(60, 16, " = Unplayable", 15, 0);
    expect_text(9, 18, "2", 12, 0);
    expect_text(10, 18, " Extra Days Left", 15, 0);
    expect_text(6, 20, "Play An Extra Day?", 14, 0);
    expect_text(24, 20, " [", 7, 0);
    expect_text(26, 20, "Y/N", 15, 0);
    expect_text(29, 20, "]", 7, 0);
    expect_caller_sees_local();
}

struct CellCase {
    int day, x, y;
    const char* text;
    int mark_colour;
};

// Given a month starting on a Saturday, we expect day 1 at column 69 of
// row 9, the weeks on rows 10 to 14 and day 31 (a Monday) at column 48,
// each number in 15 and its mark in the mark's colour.
TEST_F(CalendarTest, DaysInTheirWeekdayColumns) {
    EXPECT_EQ(kWaitingForInput, calendar_with_keys({}));
    const CellCase cases[] = {
        {1, 69, 9, "1d", 14},   {2, 45, 10, "2l", 12},   {3, 49, 10, "3m", 2},
        {8, 69, 10, "8m", 2},   {9, 45, 11, "9m", 2},    {10, 48, 11, "10m", 2},
        {15, 68, 11, "15m", 2}, {20, 60, 12, "20d", 14}, {21, 64, 12, "21u", 5},
        {23, 44, 13, "23u", 5}, {29, 68, 13, "29u", 5},  {30, 44, 14, "30u", 5},
        {31, 48, 14, "31u", 5},
    };
    for (const CellCase& c : cases) {
        const std::string text = c.text;
        expect_text(c.x, c.y, text.substr(0, text.size() - 1), 15, 0);
        expect_text(c.x + static_cast<int>(text.size()) - 1, c.y, text.substr(text.size() - 1),
                    c.mark_colour, 0);
    }
    // Nothing after day 31 on row 14.
    expect_text(52, 14, "   ║   ║   ║   ║   ║");
}

// Given the plain display, we expect the marks, the weekdays and the legend
// letters without their colours.
TEST_F(CalendarTest, PlainVersion) {
    game_run.color_display = false;
    EXPECT_EQ(kWaitingForInput, calendar_with_keys({}));
    expect_text(41, 6, "m", 7, 0);
    expect_text(73, 6, "d", 7, 0);
    expect_text(44, 7, "Sun Mon Tue Wed Thu Fri Sat", 15, 0);
    expect_text(70, 9, "d", 15, 0);
    expect_text(46, 10, "l", 15, 0);
    expect_text(50, 10, "m", 15, 0);
    expect_text(50, 14, "u", 15, 0);
    expect_text(9, 18, "2", 7, 0);
    expect_text(42, 16, "l ", 12, 0);
    expect_text(59, 16, "u", 5, 0);
}

// Given "Y" and a field that names no day to make up (0, 32, a future day, a
// played-out day, letters), we expect the question again each time until a
// missed day, which is then started and counted.
TEST_F(CalendarTest, DayFieldRefusesUntilADayMayBeMadeUp) {
    const int16_t played = game_run.player.days_played;
    const int exit =
        calendar_with_keys({"x",  "Y", "0",  "\r", "3",  "2", "\r", "2",  "5",  "\r", "1",
                            "\r", "u", "\r", "d",  "\r", "a", "b",  "\r", "\r", "3",  "\r"});
    EXPECT_EQ(0, exit);
    EXPECT_TRUE(keys_used_up());
    EXPECT_TRUE(game_run.make_up_chosen);
    EXPECT_EQ(3, game_run.play_day);
    EXPECT_TRUE(game_run.player.days[2].started);
    EXPECT_EQ(played + 1, game_run.player.days_played);
    EXPECT_EQ(1, game_run.player.make_up_used);
    expect_text(7, 19, "Enter Day Number : ", 15, 0);
    expect_text(28, 19, "3b");  // the field starts empty; old characters stay
    expect_text(9, 18, std::string(17, ' '));
    expect_text(5, 20, std::string(25, ' '));
}

// Given a day with hands left, we expect it picked without counting it again.
TEST_F(CalendarTest, DayWithHandsLeftContinues) {
    const int16_t played = game_run.player.days_played;
    EXPECT_EQ(0, calendar_with_keys({"y", "2", "\r"}));
    EXPECT_EQ(2, game_run.play_day);
    EXPECT_EQ(played, game_run.player.days_played);
    EXPECT_TRUE(game_run.make_up_chosen);
}

// Given Backspace, we expect the last character gone (an empty field stays
// empty); a third character is not taken.
TEST_F(CalendarTest, BackspaceAndAFullField) {
    EXPECT_EQ(0, calendar_with_keys({"Y", "\b", "9", "\b", "1", "2", "7", "\r"}));
    EXPECT_EQ(12, game_run.play_day);
    expect_text(28, 19, "12 ");
}

// Given "N" (after ignored keys), we expect no day and no make-up day used.
TEST_F(CalendarTest, DeclinedAtTheQuestion) {
    game_run.play_day = 7;
    EXPECT_EQ(0, calendar_with_keys({"1", "\r", "n"}));
    EXPECT_TRUE(keys_used_up());
    EXPECT_FALSE(game_run.make_up_chosen);
    EXPECT_EQ(0, game_run.player.make_up_used);
    EXPECT_EQ(20, game_run.play_day);  // the calendar reads today again
}

// Given February of a leap year, we expect day 29 drawn and accepted.
TEST_F(CalendarTest, LeapFebruary) {
    set_date(1996, 2, 29);  // a Thursday; the 1st was a Thursday too
    game_run.player = caller_with({});
    game_run.player.days[28].hand_number = 4;
    EXPECT_EQ(0, calendar_with_keys({"Y", "3", "0", "\r", "2", "9", "\r", "2", "8", "\r"}));
    EXPECT_EQ(28, game_run.play_day);  // 30 is past the month, 29 is played out
    expect_text(61, 9, "1m", -1, 0);
    expect_text(60, 13, "29d", -1, 0);
}

// Given the board, we expect erase_calendar to clear rows 6-10 from column
// 35 and rows 11-16 from column 39 only.
TEST_F(CalendarTest, EraseCalendar) {
    for (int y = 6; y <= 16; ++y) {
        door_goto(30, y);
        door_print(std::string(50, '#'));
    }
    erase_calendar();
    for (int y = 6; y <= 16; ++y) {
        const int from = y <= 10 ? 35 : 39;
        expect_text(30, y, std::string(static_cast<std::size_t>(from - 30), '#'));
        EXPECT_TRUE(row_blank_from(from, y)) << y;
    }
}

// Given a calendar asked for when the date read at its start is already in
// the next month, we expect nothing drawn and nothing asked, and no pick:
// its day prompt would have no day to accept.
TEST_F(CalendarTest, NothingToPickDrawsNothing) {
    game_run.check_in_month_number = 1;
    game_run.check_in_year = 2022;
    clock_use_fake(2022, 2, 1, 0, 0, 5);
    game_run.make_up_chosen = true;
    EXPECT_EQ(0, calendar_with_keys({}));
    EXPECT_FALSE(game_run.make_up_chosen);
    EXPECT_EQ(std::string::npos, sent().find("Play An Extra Day?"));
    EXPECT_EQ(20, game_run.today);  // the date values stay those of the visit
}

}  // namespace
