// The play loop from the menu on the settable clock: the idle warning and
// time-out, the front-draw notice, the end-of-hand prompt, the redraw keys,
// the colour switch and the redraw after a chat.
#include "game/flow/play_loop.h"

#include <gtest/gtest.h>

#include "door/door_session.h"
#include "door/terminal/terminal.h"
#include "game/cards/cards.h"
#include "game/game_session.h"
#include "game/records/records.h"
#include "tests/support/test_machine.h"

namespace {

constexpr int64_t kMinute = 60 * 1000;

// The sample setup with a DOOR.SYS caller on COM1 (45 minutes), at the board.
void to_the_board(TestMachine& m) {
    m.use_sample_door_sys_caller();
    m.set_clock(2026, 3, 9, 10, 0, 0);
    m.wait_for_text("Press Any Key").caller_types(" ");
    m.wait_for_text("M A I N").caller_types("1");
    m.wait_for_text("Cards In Hand : 4");
}

std::size_t count_of(const std::string& haystack, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1))
        ++n;
    return n;
}

std::vector<CardCode> held(const CardRow& r) {
    return {r.cards.begin(), r.cards.begin() + r.held};
}

// Given no key while the minutes left change three times, we expect the
// warning on row 24; at the fourth change the time-out, exit 0 and nothing
// recorded.
TEST(PlayLoop, IdleWarningThenTimeOut) {
    TestMachine m;
    to_the_board(m);
    m.wait_ms(3 * kMinute);
    m.at_step([&m] {
        m.expect_text(24, 24, "Inactivity TimeOut In 1 Minute!!", 14, 0);
        m.expect_text(15, 23, "3", 15, 4);
        m.expect_text(28, 23, "42 ", 15, 4);
        EXPECT_EQ(0u, count_of(m.sent(), "Timeout, Returning To BBS."));
    });
    m.wait_ms(50 * 1000);
    m.at_step([&m] { EXPECT_EQ(0u, count_of(m.sent(), "Timeout, Returning To BBS.")); });
    m.set_final_wait_ms(2 * kMinute);
    EXPECT_EQ(0, m.run());
    EXPECT_EQ(1u, count_of(m.sent(), "Timeout, Returning To BBS."));
    EXPECT_EQ(1u, count_of(m.sent(), "Inactivity TimeOut In 1 Minute!!"));
    m.expect_text(1, 3, "Returning To ", 14, 0);
    EXPECT_EQ(0u, m.read_file(kRosterFileName).size());
    EXPECT_GE(m.elapsed_ms(), 4 * kMinute);
    EXPECT_LT(m.elapsed_ms(), 4 * kMinute + 5000);
}

// Given a key after the warning, we expect the count to start again: three
// more changes only warn again, the fourth after the key ends the call.
TEST(PlayLoop, AKeyCancelsTheWarningAndTheTimeOut) {
    TestMachine m;
    to_the_board(m);
    int64_t key_at = 0;
    m.wait_ms(3 * kMinute + 30 * 1000);
    m.at_step([&] { key_at = m.elapsed_ms(); });
    m.caller_types("x");
    m.wait_ms(3 * kMinute);
    m.at_step([&m] {
        EXPECT_EQ(2u, count_of(m.sent(), "Inactivity TimeOut In 1 Minute!!"));
        EXPECT_EQ(0u, count_of(m.sent(), "Timeout, Returning To BBS."));
    });
    m.set_final_wait_ms(2 * kMinute);
    EXPECT_EQ(0, m.run());
    EXPECT_EQ(1u, count_of(m.sent(), "Timeout, Returning To BBS."));
    // The key came at 3:30; the fourth change after it is at 7:00 (without
    // the key the call would have ended at 4:00).
    EXPECT_GT(key_at, 3 * kMinute + 29 * 1000);
    EXPECT_GE(m.elapsed_ms(), 7 * kMinute);
    EXPECT_LT(m.elapsed_ms(), 7 * kMinute + 5000);
}

// Given the stock emptied by 48 draws, we expect the notice on the next key
// before that key acts, once per hand; a new hand shows it again.
TEST(PlayLoop, FrontDrawNoticeOncePerHandBeforeTheKey) {
    TestMachine m;
    to_the_board(m);
    auto draw_the_stock = [&m] {
        for (int i = 0; i < 48; ++i) m.caller_types("\r").wait_ms(10);
    };
    draw_the_stock();
    std::vector<CardCode> before;
    m.at_step([&] {
        EXPECT_EQ(0, game_state.stock_count);
        EXPECT_EQ(52, game_state.main_hand.held);
        EXPECT_EQ(0u, count_of(m.sent(), "Cards may now be drawn from "));
        before = held(game_state.main_hand);
    });
    m.caller_types("\r");
    m.at_step([&] {
        SCOPED_TRACE("during the notice");
        m.expect_text(37, 16, "Cards may now be drawn from ", 14, 0);
        m.expect_text(65, 16, "FRONT", 12, 0);
        m.expect_text(70, 16, " of hand.", 14, 0);
        EXPECT_EQ(before, held(game_state.main_hand));  // Enter has not acted yet
    });
    m.wait_ms(7000);
    m.at_step([&] {
        EXPECT_EQ(std::string(45, ' '), m.text(36, 16, 45));
        std::vector<CardCode> rotated(before.begin() + 1, before.end());
        rotated.push_back(before.front());
        EXPECT_EQ(rotated, held(game_state.main_hand));
    });
    m.caller_types("\r").wait_ms(7000);
    m.at_step([&] { EXPECT_EQ(1u, count_of(m.sent(), "Cards may now be drawn from ")); });
    m.caller_types("q").caller_types("a");
    draw_the_stock();
    m.caller_types("5").wait_ms(7000);
    m.at_step([&] { EXPECT_EQ(2u, count_of(m.sent(), "Cards may now be drawn from ")); });
    EXPECT_EQ(kWaitingForInput, m.run());
}

// Given hand 1 of 3, we expect "Q" to show 2 hands remaining and three
// choices, "C" to bring back the key help with the hand unchanged, and "A" a
// new hand as hand 2.
TEST(PlayLoop, EndOfHandPromptContinueAndAnotherHand) {
    TestMachine m;
    to_the_board(m);
    std::vector<CardCode> first;
    m.caller_types("\r").wait_ms(10);
    m.at_step([&] { first = held(game_state.main_hand); });
    m.caller_types("Q");
    m.at_step([&m] {
        m.expect_text(9, 17, "2", 14, 0);
        m.expect_text(10, 17, "  Hands Remaining", 12, 0);
        m.expect_text(8, 19, "[", 7, 0);
        m.expect_text(9, 19, "C", 15, 0);
        m.expect_text(10, 19, "]", 7, 0);
        m.expect_text(11, 19, "ontinue This Hand", 14, 0);
        m.expect_text(11, 20, "[A]nother Hand", -1, 0);
        m.expect_text(15, 21, "[Q]uit", -1, 0);
        m.expect_text(16, 21, "Q", 15, 0);
    });
    m.caller_types("z").caller_types("c");  // "z" is ignored
    m.at_step([&] {
        m.expect_text(9, 17, "[ENTER]  Draw Card");
        m.expect_text(7, 21, "[H]elp [S]cores [Q]uit  ");
        EXPECT_EQ(first, held(game_state.main_hand));
        EXPECT_EQ(1, day_entry(game_run.player, 9).hand_number);
    });
    m.caller_types("q").caller_types("A");
    m.at_step([&] {
        m.expect_text(60, 23, "2", 14, 4);
        m.expect_text(64, 18, "48", 15, 0);
        m.expect_text(64, 19, "0 ", 15, 0);
        m.expect_text(64, 20, "4 ", 15, 0);
        m.expect_text(9, 17, "[ENTER]  Draw Card");
        EXPECT_EQ(std::string(46, ' '), m.text(35, 12, 46));
        EXPECT_EQ(2, day_entry(game_run.player, 9).hand_number);
        EXPECT_EQ(4, game_state.main_hand.held);
    });
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_EQ(0u, m.read_file(kRosterFileName).size());  // nothing recorded without a quit
}

// Given "A" during play, we expect the plain board with the same cards and
// counters, and "A" again the colour board; "R" repaints the same.
TEST(PlayLoop, ColourSwitchAndRedrawKeepTheHand) {
    TestMachine m;
    to_the_board(m);
    std::string cards_row;
    m.caller_types("\r").wait_ms(10).caller_types("\r").wait_ms(10);
    m.at_step([&] { cards_row = m.text(49, 8, 20); });
    m.caller_types("a");
    m.at_step([&] {
        m.expect_text(1, 1, "▓▓▓", 7, 0);
        m.expect_text(5, 3, "Name:", 15, 0);
        m.expect_text(5, 23, " Time In:", 15, 0);
        m.expect_text(60, 23, "1", 7, 0);
        m.expect_text(64, 18, "46", 15, 0);
        m.expect_text(64, 20, "6 ", 15, 0);
        EXPECT_EQ(cards_row, m.text(49, 8, 20));
        EXPECT_FALSE(game_run.color_display);
    });
    m.caller_types("A");
    m.at_step([&] {
        m.expect_text(1, 1, "▓▓▓", 4, 0);
        m.expect_text(5, 23, " Time In:", 15, 4);
        EXPECT_EQ(cards_row, m.text(49, 8, 20));
    });
    m.at_step([] {
        door_goto(35, 12);
        door_print("scribble");
    });
    m.caller_types("r");
    m.at_step([&] {
        EXPECT_EQ(std::string(8, ' '), m.text(35, 12, 8));
        EXPECT_EQ(cards_row, m.text(49, 8, 20));
        m.expect_text(64, 18, "46", 15, 0);
    });
    EXPECT_EQ(kWaitingForInput, m.run());
}

// Given a sysop chat (chat_happened set, the lower screen blanked), we
// expect the board redrawn once at the next pass and the flag cleared.
TEST(PlayLoop, RedrawAfterAChat) {
    TestMachine m;
    to_the_board(m);
    std::size_t clears = 0;
    m.at_step([&] {
        for (int y = 19; y <= 24; ++y) {
            door_goto(1, y);
            door_clear_eol();
        }
        door_session.chat_happened = true;
        clears = count_of(m.sent(), "\x1b[2J");
    });
    m.wait_ms(100);
    m.at_step([&] {
        EXPECT_FALSE(door_session.chat_happened);
        // One redraw: its own clear and the board's.
        EXPECT_EQ(clears + 2, count_of(m.sent(), "\x1b[2J"));
        m.expect_text(10, 19, "[4] Play 4 Cards");
        m.expect_text(5, 23, " Time In:", 15, 4);
    });
    m.wait_ms(100);
    m.at_step([&] { EXPECT_EQ(clears + 2, count_of(m.sent(), "\x1b[2J")); });
    EXPECT_EQ(kWaitingForInput, m.run());
}

// Given "S" and "H", we expect the score card and the instructions, each
// followed by the board redrawn.
TEST(PlayLoop, ScoreCardAndInstructionsComeBackToTheBoard) {
    TestMachine m;
    to_the_board(m);
    m.caller_types("s");
    m.wait_for_text("Score Card").caller_types(" ");
    m.wait_for_text("Cards In Hand : 4").at_step([&m] {
        m.expect_text(11, 3, "MARY SMITH", 15, 0);
    });
    m.caller_types("h");
    m.wait_for_text("More").at_step(
        [&m] { EXPECT_EQ(std::string::npos, m.screen_utf8().find("Cards In Hand")); });
    m.caller_types("n").wait_for_text("Press Any Key").caller_types(" ");
    m.wait_for_text("Cards In Hand : 4");
    EXPECT_EQ(kWaitingForInput, m.run());
    m.expect_text(64, 18, "48", 15, 0);
}

}  // namespace
