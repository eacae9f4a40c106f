// The card rules on their own: what each move changes in the hand and on the
// player's record, and the events it returns, in their order.  No screen,
// no keys: the rules paint nothing and read nothing.
#include "game/cards/moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/cards/hand_builder_test.h"
#include "tests/support/card_names.h"

namespace {

std::string window_text(const CardRow& r) {
    std::string out;
    for (int i = r.first_shown; i <= r.top_index; ++i)
        out += (out.empty() ? "" : " ") + card_name(r.cards[i]);
    return out;
}

std::string totals(const MoveEvent& e) {
    return std::to_string(e.day_score) + "/" + std::to_string(e.month_score);
}

// One event as a line of text, so a move's events read as a list.
std::string describe(const MoveEvent& e) {
    const std::string hand = e.hand == HandId::main ? "main" : "split";
    switch (e.kind) {
        case MoveEventKind::hand_cleared:
            return "cleared " + hand;
        case MoveEventKind::hand_shown:
            return "shown " + hand + ": " + window_text(e.window);
        case MoveEventKind::points:
            return "points " + std::to_string(e.points) + " = " + totals(e);
        case MoveEventKind::counters:
            return "counters " + std::to_string(e.stock) + "/" + std::to_string(e.played) + "/" +
                   std::to_string(e.in_hand);
        case MoveEventKind::pointer_shown:
            return "pointer " + std::to_string(e.row);
        case MoveEventKind::pointer_erased:
            return "pointer off " + std::to_string(e.row);
        case MoveEventKind::pointer_line:
            return "pointer line";
        case MoveEventKind::free_hand:
            return "free hand " + std::to_string(e.free_hands_won) + " = " + totals(e);
        case MoveEventKind::bonus:
            return "bonus " + std::to_string(kBonuses[e.bonus].threshold);
        case MoveEventKind::hand_won:
            return "won " + totals(e) + ", " + std::to_string(e.hands_won) + " won, " +
                   std::to_string(e.free_hands_won) + " free";
    }
    return "?";
}

std::vector<std::string> described(const MoveEvents& events) {
    std::vector<std::string> out;
    for (const MoveEvent& e : events) out.push_back(describe(e));
    return out;
}

// A hand and a player's record of their own (not the session's), day 3.
class MoveRules : public ::testing::Test {
  protected:
    void SetUp() override { player.name = "RULES"; }
    // Bonuses below `played_before` counted as paid, the others not.
    void hands(const std::string& main, const std::string& split, const std::string& stock,
               int stock_size) {
        build_hands(state, main, split, stock, stock_size);
        for (int i = 0; i < 4; ++i) state.bonus_given[i] = state.cards_played >= 12 * (i + 1);
    }
    void split_with_pointer_on(int16_t row) {
        state.split_active = true;
        state.pointer_row = row;
    }
    ScoreSheet sheet() { return {player, 3}; }
    int32_t day_score() const { return day_entry(player, 3).score; }

    GameState state;
    PlayerRecord player;
};

// Given a suit match, "2" scores first, then the hand leaves the screen and
// comes back refilled, then the counters.
TEST_F(MoveRules, PlayTwoScoresThenShowsTheRefilledHand) {
    hands("5♦ 9♣ 2♦ K♦", "", "3♠ 8♥", 48);
    const std::vector<std::string> expected = {
        "points 200 = 200/200",
        "cleared main",
        "shown main: 5♦ K♦ 3♠ 8♥",
        "counters 46/2/4",
    };
    EXPECT_EQ(expected, described(play_two(state, sheet())));
    EXPECT_EQ(200, day_score());
    EXPECT_EQ(200, player.month_score);
}

// Given 10 cards played, "4" reaches 14: the play's points, the hand, the
// counters, then the bonus's points (totals with both) and its message.
TEST_F(MoveRules, BonusFollowsTheCountersWithItsOwnTotals) {
    hands("7♥ 3♣ J♠ 7♣", "", "8♦ 9♦ 10♦ 8♣", 52 - 10 - 4);
    const std::vector<std::string> expected = {
        "points 400 = 400/400",    "cleared main", "shown main: 8♦ 9♦ 10♦ 8♣", "counters 34/14/4",
        "points 1000 = 1400/1400", "bonus 12",
    };
    EXPECT_EQ(expected, described(play_four(state, sheet())));
    EXPECT_TRUE(state.bonus_given[0]);
    EXPECT_FALSE(state.bonus_given[1]);
}

// Given 46 cards played, "4" pays the 48-card bonus and a free hand on the
// day played: points, free hand, message, in that order.
TEST_F(MoveRules, FortyEightCardBonusGivesAFreeHand) {
    hands("7♥ 3♣ J♠ 7♣", "", "2♠ 4♠", 2);
    player.month_score = 900;  // earlier days of the month
    const std::vector<std::string> expected = {
        "points 400 = 400/1300",
        "cleared main",
        "shown main: 2♠ 4♠",
        "counters 0/50/2",
        "points 7000 = 7400/8300",
        "free hand 1 = 7400/8300",
        "bonus 48",
    };
    EXPECT_EQ(expected, described(play_four(state, sheet())));
    EXPECT_EQ(1, day_entry(player, 3).free_hands);
    EXPECT_EQ(1, player.free_hands_won);
    EXPECT_EQ(0, day_entry(player, 4).free_hands);
}

// Given the last four cards played, the events end with the won hand; the
// counters and pointer of the move's last step come from finish_move, which
// the caller takes after the win prompt.
TEST_F(MoveRules, WonHandEndsTheEvents) {
    hands("7♥ 3♣ J♠ 7♣", "", "", 0);
    const std::vector<std::string> expected = {
        "points 400 = 400/400",
        "cleared main",
        "won 10400/10400, 1 won, 1 free",
    };
    EXPECT_EQ(expected, described(play_four(state, sheet())));
    EXPECT_TRUE(state.main_hand_done);
    EXPECT_EQ(52, state.cards_played);
    EXPECT_EQ(1, day_entry(player, 3).free_hands);
    EXPECT_EQ(std::vector<std::string>{"counters 0/52/0"}, described(finish_move(state, sheet())));
}

// Given both hands emptied (the main one before), the split hand's last
// play wins.
TEST_F(MoveRules, SplitHandEmptiedAfterTheMainHandWins) {
    hands("", "7♥ 3♣ J♠ 7♣", "", 0);
    split_with_pointer_on(kPointerSplitRow);
    state.main_hand_done = true;
    const MoveEvents events = play_four(state, sheet());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(MoveEventKind::hand_won, events.back().kind);
    EXPECT_EQ("cleared split", describe(events[1]));
}

// Given the split hand emptied while the main hand holds cards, the split
// ends: the pointer leaves row 13 and is not shown again.
TEST_F(MoveRules, SplitHandEmptiedEndsTheSplit) {
    hands("2♣ 3♦", "7♥ 3♣ J♠ 7♣", "", 0);
    split_with_pointer_on(kPointerSplitRow);
    for (bool& given : state.bonus_given) given = true;
    const std::vector<std::string> expected = {
        "points 400 = 400/400",
        "cleared split",
        "pointer off 13",
        "counters 0/50/2",
    };
    EXPECT_EQ(expected, described(play_four(state, sheet())));
    EXPECT_FALSE(state.split_active);
    EXPECT_FALSE(state.main_hand_done);
}

// Given the main hand emptied while split, it is done and the pointer
// stays where it was, shown after the 48-card bonus it reached; no win.
TEST_F(MoveRules, MainHandEmptiedWhileSplitIsDone) {
    hands("7♥ 3♣ J♠ 7♣", "2♣ 3♦ 4♣", "", 0);
    split_with_pointer_on(kPointerMainRow);
    const std::vector<std::string> expected = {
        "points 400 = 400/400",    "cleared main", "counters 0/49/3", "points 7000 = 7400/7400",
        "free hand 1 = 7400/7400", "bonus 48",     "pointer 9",
    };
    EXPECT_EQ(expected, described(play_four(state, sheet())));
    EXPECT_TRUE(state.main_hand_done);
    EXPECT_EQ(0, player.hands_won);
}

// Given a pair in the middle of the window, the split shows both hands, the
// pointer line, the counters and the pointer on the main hand.
TEST_F(MoveRules, SplitShowsBothHands) {
    hands("4♠ Q♥ Q♣ 9♦", "", "2♠ 3♠ 4♥ 5♥", 40);
    state.pointer_row = kPointerSplitRow;
    const std::vector<std::string> expected = {
        "cleared main", "shown main: 4♠ Q♥ 2♠ 3♠", "shown split: Q♣ 9♦ 4♥ 5♥",
        "pointer line", "counters 36/8/8",         "pointer 9",
    };
    EXPECT_EQ(expected, described(split_cards(state)));
    EXPECT_EQ(kPointerMainRow, state.pointer_row);
}

// Given a split, "5" moves the pointer and back; with the main hand done it
// stays on the split hand.
TEST_F(MoveRules, PointerMovesBetweenTheHands) {
    hands("2♦ 3♦ 4♦ 5♦", "2♣ 3♣", "", 10);
    split_with_pointer_on(kPointerMainRow);
    EXPECT_EQ((std::vector<std::string>{"pointer off 9", "pointer 13"}),
              described(toggle_pointer(state)));
    EXPECT_EQ((std::vector<std::string>{"pointer off 13", "pointer 9"}),
              described(toggle_pointer(state)));
    state.pointer_row = kPointerSplitRow;
    state.main_hand_done = true;
    EXPECT_EQ(std::vector<std::string>{"pointer 13"}, described(toggle_pointer(state)));
    state.split_active = false;
    EXPECT_TRUE(toggle_pointer(state).empty());
}

// Enter draws from the stock (with the counters) or, once it is empty, turns
// the front card to the top (no counters; the pointer while split).
TEST_F(MoveRules, DrawFromStockOrFront) {
    hands("2♦ 3♦ 4♦ 5♦", "", "9♠", 30);
    EXPECT_EQ(
        (std::vector<std::string>{"cleared main", "shown main: 3♦ 4♦ 5♦ 9♠", "counters 29/18/5"}),
        described(draw_card(state, sheet())));
    hands("2♦ 3♦ 4♦ 5♦ 6♦ 7♦", "2♣ 3♣", "", 0);
    split_with_pointer_on(kPointerMainRow);
    EXPECT_EQ((std::vector<std::string>{"cleared main", "shown main: 5♦ 6♦ 7♦ 2♦", "pointer 9"}),
              described(draw_card(state, sheet())));
    EXPECT_EQ(cards("3♦ 4♦ 5♦ 6♦ 7♦ 2♦"), held(state.main_hand));
}

// Given no match, a play changes nothing: no events, or only the pointer
// while split; fewer than four cards take no play at all.
TEST_F(MoveRules, IllegalPlaysChangeNothing) {
    hands("7♥ 3♣ J♠ 7♣", "", "", 20);
    const GameState before = state;
    EXPECT_TRUE(play_two(state, sheet()).empty());
    split_with_pointer_on(kPointerMainRow);
    EXPECT_EQ(std::vector<std::string>{"pointer 9"}, described(play_two(state, sheet())));
    EXPECT_EQ(before.main_hand, state.main_hand);
    EXPECT_EQ(before.stock_count, state.stock_count);
    hands("7♥ 3♣ 7♣", "", "", 0);
    EXPECT_TRUE(play_four(state, sheet()).empty());
    EXPECT_TRUE(draw_from_front(state).empty());
    EXPECT_EQ(0, day_score());
    EXPECT_EQ(0, player.month_score);
}

// Given a bonus already paid, a later play past its threshold pays nothing
// more; each bonus is paid once per hand.
TEST_F(MoveRules, EachBonusOncePerHand) {
    hands("5♦ 9♣ 2♦ K♦", "", "", 52 - 12 - 4);
    ASSERT_TRUE(state.bonus_given[0]);
    const MoveEvents events = play_two(state, sheet());
    for (const MoveEvent& e : events) EXPECT_NE(MoveEventKind::bonus, e.kind) << describe(e);
    EXPECT_EQ(200, day_score());
}

}  // namespace
