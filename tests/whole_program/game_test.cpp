// Whole games from the main menu on a frozen clock, so that the deal is
// known: the board as "1" draws it, a hand played to a win with the keys of
// the board, the game-over prompt and the score card, a make-up day taken
// from the quit, and the roster and champion files afterwards.
#include <gtest/gtest.h>

#include <string>

#include "game/cards/cards.h"
#include "game/records/records.h"
#include "platform/core/cp437.h"
#include "tests/support/caller_screen.h"
#include "tests/support/card_names.h"
#include "tests/support/test_machine.h"
#include "tests/whole_program/hand_solver.h"

namespace {

// ---- set-up ------------------------------------------------------------------

// The sample setup with a DOOR.SYS caller, MARY SMITH, on COM1 (45 minutes).
void remote_setup(TestMachine& m) {
    m.use_sample_door_sys_caller();
}

// From the title to the board.
void to_the_board(TestMachine& m) {
    m.wait_for_text("Press Any Key").caller_types(" ");
    m.wait_for_text("M A I N").caller_types("1");
    m.wait_for_text("Cards In Hand : 4");
}

// The caller presses each key and then thinks for 7 seconds, longer than a
// bonus message or the front-draw notice waits, so no key is swallowed.
void play_keys(TestMachine& m, const std::string& keys) {
    for (char k : keys) m.caller_types(std::string(1, k)).wait_ms(7000);
}

// The hand dealt by the last run, for the solver.
hand_solver::Hand dealt_hand() {
    hand_solver::Hand h;
    for (int i = 0; i < 4; ++i)
        h.main.push_back(game_state.main_hand.cards[static_cast<std::size_t>(i)]);
    for (int i = 0; i < 48; ++i) h.stock.push_back(game_state.deck[static_cast<std::size_t>(i)]);
    return h;
}

// A start second of 10:00 on 9 March 2026 whose deal the solver wins, and
// the winning keys.
struct WinnableDeal {
    int second = -1;
    std::string keys;
};

WinnableDeal find_winnable_deal() {
    for (int second = 0; second < 60; ++second) {
        TestMachine m;
        remote_setup(m);
        m.set_clock(2026, 3, 9, 10, 0, second);
        to_the_board(m);
        if (m.run() != kWaitingForInput) continue;
        const std::string keys = hand_solver::solve(dealt_hand(), 20000);
        if (!keys.empty()) return {second, keys};
    }
    return {};
}

const WinnableDeal& winnable_deal() {
    static const WinnableDeal deal = find_winnable_deal();
    return deal;
}

// ---- checks ------------------------------------------------------------------

int32_t le32(const std::string& b, std::size_t at) {
    return static_cast<int32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                static_cast<uint8_t>(b[at + 2]) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}
int le16(const std::string& b, std::size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
std::string text_field(const std::string& b, std::size_t at) {
    return b.substr(at + 1, static_cast<uint8_t>(b[at]));
}

struct DayBytes {
    bool started;
    int32_t score;
    int hand_number, free_hands;
};

DayBytes day_bytes(const std::string& record, int day) {
    const std::size_t at = 2 + 9 * static_cast<std::size_t>(day - 1);
    return {record[at] == 1, le32(record, at + 1), le16(record, at + 5), le16(record, at + 7)};
}

// ---- the board from the menu -------------------------------------------------

// Given "1" at the menu, we expect the board, the day panel of today and four
// dealt cards exactly, on the sysop's screen and the caller's.
TEST(Game, MenuChoiceOneDrawsTheBoardAndDeals) {
    TestMachine m;
    remote_setup(m);
    m.set_clock(2026, 3, 9, 10, 0, 0);
    to_the_board(m);
    EXPECT_EQ(kWaitingForInput, m.run());
    m.expect_text(5, 3, "Name:", 14, 0);
    m.expect_text(11, 3, "MARY SMITH", 15, 0);
    m.expect_text(11, 4, "March 9th", 15, 0);
    m.expect_text(18, 5, "1", 15, 0);
    m.expect_text(16, 6, "0", 15, 0);
    m.expect_text(25, 6, "0", 15, 0);
    m.expect_text(30, 7, "0", 15, 0);
    m.expect_text(21, 8, "         0", 0, 7);
    m.expect_text(11, 12, "Nobody Yet", 15, 0);
    m.expect_text(21, 13, "         0", 15, 4);
    m.expect_text(15, 23, "0", 15, 4);
    m.expect_text(28, 23, "45", 15, 4);
    m.expect_text(60, 23, "1", 14, 4);
    m.expect_text(66, 23, "3", 14, 4);
    m.expect_text(64, 18, "48", 15, 0);
    m.expect_text(64, 19, "0 ", 15, 0);
    m.expect_text(64, 20, "4 ", 15, 0);
    m.expect_text(9, 17, "[", 7, 0);
    m.expect_text(10, 17, "ENTER", 15, 0);
    m.expect_text(16, 17, "  Draw Card", 14, 0);
    m.expect_text(7, 21, "[", 7, 0);
    m.expect_text(10, 19, "[4] Play 4 Cards");  // "Dealing......" is gone
    // The four dealt cards from column 49 of row 8, the top one whole.
    for (int i = 0; i < 4; ++i) {
        const CardCode c = game_state.main_hand.cards[static_cast<std::size_t>(i)];
        const std::string face = card_face(c);
        EXPECT_EQ(face, m.text(49 + 4 * i, 8, static_cast<int>(face.size()))) << i;
        const int fore = card_suit(c) % 2 == 0 ? 4 : 0;
        EXPECT_EQ(fore, m.cell(49 + 4 * i, 8).fore) << i;
        EXPECT_EQ(7, m.cell(49 + 4 * i, 8).back) << i;
        if (i < 3) {
            EXPECT_EQ(0xDE, m.cell(52 + 4 * i, 9).ch) << i;  // the separator ▐
        }
    }
    EXPECT_EQ(48, game_state.stock_count);
    EXPECT_EQ(' ', m.cell(66, 8).ch);
    EXPECT_EQ(' ', m.cell(47, 9).ch);  // no pointer before a split
    expect_caller_sees_local(m);
}

// ---- a whole game to a win ---------------------------------------------------

// Given a deal the solver wins, we expect the door to win it with the same
// keys: 31,200 points and two free hands, the win prompt, "Q" records the
// result, "GAME  OVER", the score card, the bulletins and the BBS.
TEST(Game, WholeGameToAWinAndGameOver) {
    const WinnableDeal& deal = winnable_deal();
    ASSERT_GE(deal.second, 0) << "no deal won in a minute of start times";
    TestMachine m;
    remote_setup(m);
    m.set_clock(2026, 3, 9, 10, 0, deal.second);
    to_the_board(m);
    play_keys(m, deal.keys);
    m.at_step([&m] {
        SCOPED_TRACE("the win");
        m.expect_text(44, 8, "╓─          ╥  ╥   ╥     ╓╖", 7, 0);
        m.expect_text(37, 13, "Y O U  W O N !  ", 12, 0);
        m.expect_text(53, 13, "$10,000 Bonus", 14, 0);
        m.expect_text(66, 13, " & ", 7, 0);
        m.expect_text(69, 13, "Free Hand!", 14, 0);
        m.expect_text(25, 7, "31,200", 15, 0);
        m.expect_text(25, 8, "31,200", 0, 7);
        m.expect_text(16, 6, "1", 15, 0);
        m.expect_text(25, 6, "2", 15, 0);
        m.expect_text(66, 23, "5", 14, 4);
        m.expect_text(9, 17, "4", 14, 0);
        m.expect_text(10, 17, "  Hands Remaining", 12, 0);
        m.expect_text(11, 19, "[", 7, 0);
        m.expect_text(12, 19, "A", 15, 0);
        m.expect_text(14, 19, "nother Hand", 14, 0);
        // The counters are those before the winning play: the move shows
        // them once the prompt is answered.
        m.expect_text(64, 18, "0 ", 15, 0);
        m.expect_text(64, 19, "48", 15, 0);
        m.expect_text(64, 20, "4 ", 15, 0);
        EXPECT_EQ(52, game_state.cards_played);
        expect_caller_sees_local(m);
    });
    m.caller_types("x").caller_types("Q");  // "x" is ignored at the prompt
    m.at_step([&m] {
        SCOPED_TRACE("game over");
        m.expect_text(7, 18, "  * *", 7, 0);
        m.expect_text(12, 18, " GAME  OVER", 12, 0);
        m.expect_text(23, 18, " * *", 7, 0);
        m.expect_text(7, 20, "View Score Card  ", 14, 0);
        m.expect_text(24, 20, "[", 7, 0);
        m.expect_text(25, 20, "Y/N", 15, 0);
        m.expect_text(28, 20, "]", 7, 0);
        // Recorded before the question.
        EXPECT_EQ(static_cast<std::size_t>(kPlayerRecordSize), m.read_file(kRosterFileName).size());
        expect_caller_sees_local(m);
    });
    m.caller_types("Y");
    m.wait_for_text("Press Any Key").at_step([&m] {
        SCOPED_TRACE("score card");
        m.expect_text(4, 6, "1.", 15, 0);
        m.expect_text(8, 6, "MARY SMITH", 14, 0);
        m.expect_text(30, 6, "9th", 15, 0);
        m.expect_text(60, 6, "31,200", 14, 0);
        m.expect_text(73, 6, "31,200", 14, 0);
    });
    m.caller_types(" ");
    EXPECT_EQ(0, m.run());
    m.expect_text(1, 3, "Returning To ", 14, 0);
    // Every bonus message reached the caller on the way.
    for (const char* bonus : {"$1,000 Bonus!", "$3,000 Bonus!", "$5,000 Bonus!", "$7,000 Bonus!",
                              " & Free Hand", "Cards may now be drawn from "})
        EXPECT_NE(std::string::npos, m.sent().find(bonus)) << bonus;

    // The roster: one record of 318 bytes.
    const std::string r = m.read_file(kRosterFileName);
    ASSERT_EQ(static_cast<std::size_t>(kPlayerRecordSize), r.size());
    EXPECT_EQ(1, le16(r, 0));  // days_played
    const DayBytes today = day_bytes(r, 9);
    EXPECT_TRUE(today.started);
    EXPECT_EQ(31200, today.score);
    EXPECT_EQ(2, today.hand_number);
    EXPECT_EQ(2, today.free_hands);
    EXPECT_EQ("MARY SMITH", text_field(r, 281));
    EXPECT_EQ(31200, le32(r, 302));  // month_score
    EXPECT_EQ(1, le32(r, 306));      // hands_won
    EXPECT_EQ(2, le32(r, 310));      // free_hands_won
    EXPECT_EQ(0, le16(r, 314));      // make_up_used
    EXPECT_EQ(9, le16(r, 316));      // last_day
    for (int day = 1; day <= 31; ++day) {
        if (day != 9) {
            EXPECT_FALSE(day_bytes(r, day).started) << day;
        }
    }

    // The champion file: the day's champion and the all-time record.
    const std::string c = m.read_file(kChampionFileName);
    ASSERT_EQ(static_cast<std::size_t>(kChampionRecordSize), c.size());
    const std::size_t day9 = 282 * 8;
    EXPECT_EQ("MARY SMITH", text_field(c, day9));
    EXPECT_EQ(31200, le32(c, day9 + 22));
    EXPECT_EQ("31,200", text_field(c, day9 + 26));
    EXPECT_EQ("Nobody Yet", text_field(c, 282 * 9));
    EXPECT_EQ("MARY SMITH", text_field(c, 9258));
    EXPECT_EQ("31,200", text_field(c, 9514));
    EXPECT_EQ(31200, le32(c, 9770));
    EXPECT_EQ("Nobody", text_field(c, 8742));

    // Both bulletins (configuration lines 3 and 4) were rewritten with the
    // new standings.
    const std::string cfg = m.read_file("TOOLSHAC.CFG");
    const std::size_t line3 = cfg.find("\r\n", cfg.find("\r\n") + 2) + 2;
    const std::size_t line4 = cfg.find("\r\n", line3) + 2;
    const std::string ansi = cfg.substr(line3, line4 - 2 - line3);
    const std::string plain = cfg.substr(line4, cfg.find("\r\n", line4) - line4);
    EXPECT_NE(std::string::npos, m.read_file(ansi).find("MARY SMITH")) << ansi;
    EXPECT_NE(std::string::npos, m.read_file(plain).find("MARY SMITH")) << plain;
}

// Given "A" before the first key, we expect the plain board, and the win and
// the game-over prompt in their plain colours; "N" skips the score card.
TEST(Game, WholeGameOnThePlainBoard) {
    const WinnableDeal& deal = winnable_deal();
    ASSERT_GE(deal.second, 0);
    TestMachine m;
    remote_setup(m);
    m.set_clock(2026, 3, 9, 10, 0, deal.second);
    to_the_board(m);
    m.caller_types("a").wait_ms(100);
    m.at_step([&m] {
        SCOPED_TRACE("plain board");
        m.expect_text(1, 1, "▓▓▓▓", 7, 0);
        m.expect_text(5, 3, "Name:", 15, 0);
        m.expect_text(9, 17, "[", 7, 0);
        m.expect_text(10, 17, "ENTER", 15, 0);
        m.expect_text(15, 17, "]  Draw Card", 7, 0);
        m.expect_text(60, 23, "1", 7, 0);
        m.expect_text(64, 18, "48", 15, 0);
        EXPECT_EQ(0, m.cell(49, 8).fore);  // hearts and diamonds black too
        expect_caller_sees_local(m);
    });
    play_keys(m, deal.keys);
    m.at_step([&m] {
        m.expect_text(37, 13, "Y O U  W O N !  $10,000 Bonus & Free Hand!", 7, 0);
        m.expect_text(9, 17, "4", 7, 0);
        m.expect_text(10, 17, "  Hands Remaining", 15, 0);
        m.expect_text(14, 19, "nother Hand", 15, 0);
    });
    m.caller_types("q");
    m.at_step([&m] {
        m.expect_text(12, 18, " GAME  OVER", 15, 0);
        m.expect_text(7, 20, "View Score Card  ", 15, 0);
        m.expect_text(25, 20, "Y/N", 15, 0);
    });
    m.caller_types("n");
    EXPECT_EQ(0, m.run());
    m.expect_text(1, 3, "Returning To ", 14, 0);
    EXPECT_EQ(31200, le32(m.read_file(kRosterFileName), 302));
}

// ---- a make-up day from the quit ---------------------------------------------

// MARY SMITH on the 9th with today's third and last hand in play, days 1-8
// missed but for day 2, played out.
std::string roster_on_the_last_hand() {
    PlayerRecord p = new_player_record("MARY SMITH");
    p.days_played = 2;
    p.days[1] = {true, 5400, 4, 0};
    p.days[8] = {true, 2000, 3, 0};
    p.month_score = 7400;
    p.last_day = 9;
    return encode_player_record(p);
}

// Given the day's last hand, we expect "0  Hands Remaining" without
// "Another Hand"; "Q" records the day used up, offers the calendar; day 4
// taken, the board shows day 4 and a fresh deal; its quit records day 4.
TEST(Game, MakeUpDayTakenFromTheQuit) {
    TestMachine m;
    remote_setup(m);
    m.set_clock(2026, 3, 9, 10, 0, 0);
    m.write_file(kRosterFileName, roster_on_the_last_hand());
    to_the_board(m);
    m.caller_types("q");
    m.at_step([&m] {
        m.expect_text(9, 17, "0  ", 14, 0);
        m.expect_text(12, 17, "Hands Remaining", 12, 0);
        m.expect_text(8, 19, "[C]", -1, 0);
        m.expect_text(11, 19, "ontinue This Hand", 14, 0);
        m.expect_text(15, 20, "[Q]uit", -1, 0);
        EXPECT_EQ(std::string(26, ' '), m.text(4, 21, 26));
    });
    m.caller_types("a").caller_types("Q");  // "A" is ignored on the last hand
    m.at_step([&m] {
        SCOPED_TRACE("the calendar");
        m.expect_text(9, 18, "2", 12, 0);
        m.expect_text(6, 20, "Play An Extra Day?", 14, 0);
        m.expect_text(45, 9, "1m", -1, 0);  // March 2026 starts on a Sunday
        const std::string r = m.read_file(kRosterFileName);
        EXPECT_EQ(4, day_bytes(r, 9).hand_number);
        EXPECT_EQ(2, le16(r, 0));
        expect_caller_sees_local(m);
    });
    m.caller_types("y");
    for (const char* k : {"2", "\r", "1", "0", "\r", "4", "\r"}) m.caller_types(k);
    m.wait_for_text("Cards In Hand : 4").at_step([&m] {
        SCOPED_TRACE("day 4");
        m.expect_text(11, 4, "March 4th     ", 15, 0);
        m.expect_text(18, 5, "3", 15, 0);
        m.expect_text(30, 7, "0", 15, 0);
        m.expect_text(26, 8, "7,400", 0, 7);
        m.expect_text(11, 12, "Nobody Yet           ", 15, 0);
        m.expect_text(60, 23, "1 ", 14, 4);
        m.expect_text(66, 23, "3 ", 14, 4);
        m.expect_text(9, 17, "[", 7, 0);
        m.expect_text(10, 17, "ENTER", 15, 0);
        EXPECT_EQ(std::string(46, ' '), m.text(35, 12, 46));  // the calendar is gone
        EXPECT_EQ(48, game_state.stock_count);
        expect_caller_sees_local(m);
    });
    m.caller_types("Q").caller_types("Q");
    m.wait_for_text("GAME  OVER").caller_types("N");
    EXPECT_EQ(0, m.run());

    const std::string r = m.read_file(kRosterFileName);
    ASSERT_EQ(static_cast<std::size_t>(kPlayerRecordSize), r.size());
    EXPECT_EQ(3, le16(r, 0));  // day 4 counts as started
    EXPECT_EQ(1, le16(r, 314));
    const DayBytes day4 = day_bytes(r, 4);
    EXPECT_TRUE(day4.started);
    EXPECT_EQ(2, day4.hand_number);
    EXPECT_EQ(4, day_bytes(r, 9).hand_number);
    EXPECT_EQ(4, day_bytes(r, 2).hand_number);
    EXPECT_FALSE(day_bytes(r, 3).started);
    EXPECT_EQ(7400, le32(r, 302));
    EXPECT_EQ(9, le16(r, 316));
}

// Given today played out and no make-up days, we expect the "already
// played" box at "1", and after a key the BBS.
TEST(Game, UsedUpCallerWithoutMakeUpDaysGetsTheBox) {
    TestMachine m;
    remote_setup(m);
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    cfg.replace(cfg.find("\r\n2\r\n"), 5, "\r\n0\r\n");
    m.write_file("TOOLSHAC.CFG", cfg);
    m.set_clock(2026, 3, 9, 10, 0, 0);
    PlayerRecord p = new_player_record("MARY SMITH");
    p.days_played = 1;
    p.days[8] = {true, 2000, 4, 0};
    m.write_file(kRosterFileName, encode_player_record(p));
    m.wait_for_text("Press Any Key").caller_types(" ");
    m.wait_for_text("M A I N").caller_types("1");
    m.wait_for_text("already played").at_step([&m] {
        m.expect_text(23, 12, " You have already played today and", 14, 0);
        m.expect_text(28, 15, "Please try again tomorrow     ", 15, 0);
        expect_caller_sees_local(m);
    });
    m.caller_types("z");
    EXPECT_EQ(0, m.run());
    m.expect_text(1, 3, "Returning To ", 14, 0);
    EXPECT_EQ(encode_player_record(p), m.read_file(kRosterFileName));
}

// Given today played out with make-up days, we expect the calendar at "1";
// a missed day picked, the board is refreshed for it and dealt.
TEST(Game, UsedUpCallerGetsTheCalendarAndPlaysTheDayPicked) {
    TestMachine m;
    remote_setup(m);
    m.set_clock(2026, 3, 9, 10, 0, 0);
    PlayerRecord p = new_player_record("MARY SMITH");
    p.days_played = 1;
    p.days[8] = {true, 2000, 4, 0};
    m.write_file(kRosterFileName, encode_player_record(p));
    m.wait_for_text("Press Any Key").caller_types(" ");
    m.wait_for_text("M A I N").caller_types("1");
    m.wait_for_text("Play An Extra Day?").at_step([&m] {
        m.expect_text(11, 4, "March 9th", 15, 0);
        m.expect_text(60, 23, "3", 14, 4);
        m.expect_text(64, 10, "13u", -1, 0);  // the 13th is a Friday
        expect_caller_sees_local(m);
    });
    m.caller_types("Y").caller_types("7").caller_types("\r");
    m.wait_for_text("Cards In Hand : 4");
    EXPECT_EQ(kWaitingForInput, m.run());
    m.expect_text(11, 4, "March 7th", 15, 0);
    m.expect_text(18, 5, "2", 15, 0);
    m.expect_text(60, 23, "1", 14, 4);
    m.expect_text(10, 19, "[4] Play 4 Cards");
    expect_caller_sees_local(m);
}

}  // namespace
