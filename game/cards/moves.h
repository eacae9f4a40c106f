// The rules of the game: the moves on the held cards, how a window is
// refilled, what plays and bonuses are worth, and the won hand.  Each move
// changes the GameState and adds its points to the player's record for the
// day played, and returns what happened, in order, as a list of events for
// the play loop to show.  An illegal move changes nothing.
// Game code: paints nothing, reads no key, never writes to the console or
// the port.
#pragma once

#include <cstdint>
#include <vector>

#include "game/cards/cards.h"
#include "game/records/records.h"

// Points of the plays and of the won hand.
constexpr int32_t kPlayTwoPoints = 200;
constexpr int32_t kPlayFourPoints = 400;
constexpr int32_t kWinPoints = 10000;

// Where a move's points and free hands go: the player's working record and
// the day being played (today or a make-up day).
struct ScoreSheet {
    PlayerRecord& player;
    int day;
};

// One bonus: paid once per hand when the cards played reach its threshold.
struct Bonus {
    int16_t threshold;
    int32_t points;  // shown as " $1,000 Bonus!"
    bool free_hand;  // the 48-card bonus gives a free hand too
};
inline constexpr Bonus kBonuses[4] = {
    {12, 1000, false},
    {24, 3000, false},
    {36, 5000, false},
    {48, 7000, true},
};

// Which of the two rows of held cards.
enum class HandId : uint8_t { main, split };

// What a move did, in the order it happened.
enum class MoveEventKind : uint8_t {
    hand_cleared,    // the hand's cards left the screen (before it is shown anew)
    hand_shown,      // the hand's window as it stands now: `window`
    points,          // `points` added; the totals after them
    counters,        // Cards Left / Played / In Hand are now `stock`, `played`, `in_hand`
    pointer_shown,   // the row pointer stands at `row`
    pointer_erased,  // the row pointer left `row`
    pointer_line,    // the hands were split: the line about key 5
    free_hand,       // a free hand was won (with the 48-card bonus); the totals
    bonus,           // kBonuses[`bonus`] was paid: its message is shown for a while
    hand_won,        // all 52 cards played: kWinPoints and a free hand; the totals
};

struct MoveEvent {
    MoveEventKind kind;
    HandId hand = HandId::main;  // hand_cleared, hand_shown
    CardRow window;              // hand_shown
    int16_t row = 0;             // pointer_shown, pointer_erased
    int32_t points = 0;          // points
    int32_t day_score = 0;       // points, free_hand, hand_won: totals after the move's step
    int32_t month_score = 0;
    int16_t stock = 0;  // counters
    int16_t played = 0;
    int16_t in_hand = 0;
    int bonus = 0;               // bonus: index into kBonuses
    int32_t hands_won = 0;       // hand_won
    int32_t free_hands_won = 0;  // free_hand, hand_won

    bool operator==(const MoveEvent&) const = default;
};
using MoveEvents = std::vector<MoveEvent>;

// The hand the moves work on: the main hand, or the split hand while split
// and the pointer is on the split hand's row.
HandId active_hand_id(const GameState& state);

// The first screen row of a hand: 8 for the main hand, 12 for the split hand.
int hand_top_row(HandId hand);

// ---- the moves (keys of the play loop) -----------------------------------

// Enter: the next stock card onto the active hand, or with the stock empty
// the hand's oldest card to its top (needs four or more held cards).
MoveEvents draw_card(GameState& state, ScoreSheet sheet);
// Enter with cards in the stock: the next stock card goes on top of the hand.
MoveEvents draw_from_stock(GameState& state, ScoreSheet sheet);
// Enter with the stock empty: the hand's oldest card goes on top.
MoveEvents draw_from_front(GameState& state);
// "2": the first and the top card of the window share a suit; the two cards
// between them are played (200 points).
MoveEvents play_two(GameState& state, ScoreSheet sheet);
// "4": the first and the top card of the window share a rank; all four are
// played (400 points).  A hand left without cards ends the main hand while
// split, ends the split, or wins; the events of a won hand end with hand_won
// and the move's last step (finish_move) is left to the caller, to be taken
// after the win prompt on the hand then in play.
MoveEvents play_four(GameState& state, ScoreSheet sheet);
// Space: the two middle cards of the main hand's window share a rank; the
// third and the top card start the split hand.
MoveEvents split_cards(GameState& state);
// "5": moves the pointer between the two hands while split.
MoveEvents toggle_pointer(GameState& state);

// ---- steps shared by the moves --------------------------------------------

// Draws the next stock card onto the top of a hand.
void draw_card_onto(GameState& state, CardRow& hand);
// After a play: hidden cards slide into the window, then stock cards fill it
// up to four while the stock lasts.
void refill_window(GameState& state, CardRow& hand);
// The last step of a draw or a play: the counters, the bonuses reached, and
// the pointer when split.
MoveEvents finish_move(GameState& state, ScoreSheet sheet);
// Adds n points to the day's score and to the monthly score.
void add_points(ScoreSheet sheet, int32_t n);
// A free hand: one more hand on the day's allowance, counted in "Free".
void give_free_hand(ScoreSheet sheet);
