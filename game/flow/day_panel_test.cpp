// The board's information panel for the day played, and its refresh after a
// make-up day was picked.
#include "game/flow/day_panel.h"

#include "game/cards/board.h"
#include "game/flow/flow_fixture_test.h"

namespace {

class DayPanelTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        game_run.player = caller_with({4, 2});
        game_run.player.days_played = 12;
        game_run.player.hands_won = 3;
        game_run.player.free_hands_won = 7;
        game_run.player.month_score = 1234600;
        game_run.player.days[14] = {true, 25400, 2, 1};
        ChampionRecord champions = initial_champion_record();
        champions.day_champions[14] = {"GRACE HOPPER", 31200, "31,200"};
        champions.day_champions[1] = {"Player's Tied", 800, "800"};
        write_champions(champions);
        clock_advance_ms(7 * 60 * 1000);  // 7 minutes into the call
    }
};

// Given the colour board, we expect every field of the panel in its place
// and colours.
TEST_F(DayPanelTest, FieldsInColour) {
    EXPECT_EQ(0, run([] {
                  draw_board();
                  show_day_panel();
              }));
    expect_text(11, 3, "ADA LOVELACE", 15, 0);
    expect_text(11, 4, "December 15th", 15, 0);
    expect_text(18, 5, "12", 15, 0);
    expect_text(16, 6, "3", 15, 0);
    expect_text(25, 6, "7", 15, 0);
    expect_text(25, 7, "25,400", 15, 0);
    expect_text(21, 8, " ", 0, 7);
    expect_text(22, 8, "1,234,600", 0, 7);
    expect_text(11, 12, "GRACE HOPPER", 15, 0);
    expect_text(21, 13, "    ", 15, 4);
    expect_text(25, 13, "31,200", 15, 4);
    expect_text(15, 23, "7", 15, 4);
    expect_text(28, 23, "53", 15, 4);
    expect_text(60, 23, "2", 14, 4);
    expect_text(66, 23, "4", 14, 4);
    expect_caller_sees_local();
}

// Given the plain display, a used-up day and a champion's three-digit score,
// we expect the plain colours and the last hand played.
TEST_F(DayPanelTest, PlainAndUsedUpDay) {
    game_run.color_display = false;
    game_run.play_day = 2;
    game_run.player.days[1] = {true, 800, 4, 0};
    EXPECT_EQ(0, run([] {
                  draw_board();
                  show_day_panel();
              }));
    expect_text(11, 4, "December 2nd", 15, 0);
    expect_text(28, 7, "800", 15, 0);
    expect_text(11, 12, "Player's Tied", 15, 0);
    expect_text(21, 13, "       ", 0, 7);
    expect_text(28, 13, "800", 0, 7);
    expect_text(15, 23, "7", 7, 0);
    expect_text(28, 23, "53", 7, 0);
    expect_text(60, 23, "3", 7, 0);
    expect_text(66, 23, "3", 7, 0);
}

// Given a champion's score of a million, we expect no score printed.
TEST_F(DayPanelTest, ChampionScoreTooLongIsNotPrinted) {
    ChampionRecord champions = initial_champion_record();
    champions.day_champions[14] = {"BIG WINNER", 1000000, "1,000,000"};
    write_champions(champions);
    EXPECT_EQ(0, run([] {
                  draw_board();
                  show_day_panel();
              }));
    expect_text(21, 13, std::string(11, ' '), -1, 4);
    EXPECT_EQ(' ', screen_cell(20, 13).ch);
    expect_text(32, 13, "▐");
}

// Given the panel of today with the calendar over the board and then day 2
// picked, we expect the panel for day 2 with nothing of today's values left.
TEST_F(DayPanelTest, MakeUpRefreshLeavesNothingOfToday) {
    game_run.settings.hands_per_day = 5;
    game_run.player.days[14] = {true, 125400, 12, 7};
    door_session.time_allowed = 65;
    EXPECT_EQ(0, run([] {
                  draw_board();
                  show_day_panel();
              }));
    expect_text(28, 23, "58", 15, 4);
    expect_text(60, 23, "12", 14, 4);
    game_run.player.days[1] = {true, 600, 2, 0};
    game_run.play_day = 2;
    clock_advance_ms(2 * 60 * 1000);
    EXPECT_EQ(0, run(show_make_up_day_panel));
    expect_text(11, 4, "December 2nd  ", 15, 0);
    EXPECT_EQ(' ', screen_cell(25, 4).ch);
    expect_text(23, 7, "     600", 15, 0);
    expect_text(11, 12, "Player's Tied        ", 15, 0);
    expect_text(21, 13, "       800", 15, 4);
    expect_text(15, 23, "9", 15, 4);
    expect_text(28, 23, "56 ", 15, 4);
    expect_text(60, 23, "2 ", 14, 4);
    expect_text(66, 23, "5 ", 14, 4);
}

}  // namespace
