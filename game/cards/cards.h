// The cards: card codes, the two predicates the moves use, the rows of held
// cards, the state of the hand in play, the shuffle and the deal.
// Game code: paints nothing and never writes to the console or the port.
#pragma once

#include <array>
#include <cstdint>

// A card is 0..51: suit = code / 13 (0 diamonds, 1 clubs, 2 hearts,
// 3 spades), rank = code % 13 (0 is the two, 8 the ten, 12 the ace).
using CardCode = int16_t;

constexpr int kDeckSize = 52;
constexpr int kDealtCards = 4;
constexpr int kStockAfterDeal = kDeckSize - kDealtCards;  // 48

// Marks a slot that holds no card (above a row's top card, or a deck slot
// already drawn).  It is never painted and matches no card.
constexpr CardCode kNoCard = 99;

// Where the hands stand on the screen: the top rows of their cards (from
// column 49) and the rows of the row pointer (column 47).
constexpr int kMainHandTopRow = 8;
constexpr int kSplitHandTopRow = 12;
constexpr int16_t kPointerMainRow = 9;
constexpr int16_t kPointerSplitRow = 13;

constexpr int card_suit(CardCode c) {
    return c / 13;
}
constexpr int card_rank(CardCode c) {
    return c % 13;
}
constexpr bool is_card(CardCode c) {
    return c >= 0 && c < kDeckSize;
}

using CardSlots = std::array<CardCode, kDeckSize>;

// 52 slots holding no card.
constexpr CardSlots no_cards() {
    CardSlots slots{};
    for (CardCode& c : slots) c = kNoCard;
    return slots;
}

// Both are cards of the same suit.
bool same_suit(CardCode a, CardCode b);
// Both are cards of the same rank and different suits.
bool same_rank(CardCode a, CardCode b);

// One row of held cards.  cards[0] is the oldest (the front), cards[top_index]
// the newest (the top).  After every completed operation:
//   held == top_index + 1
//   first_shown == top_index - 3 when held >= 4, else 0
// so the window (the part shown and played on) is the top four cards, or the
// whole row when it holds fewer.  Slots above the top hold kNoCard.
struct CardRow {
    CardSlots cards = no_cards();
    int16_t held = 0;
    int16_t first_shown = 0;
    int16_t top_index = -1;

    bool operator==(const CardRow&) const = default;
};

// The hand in play.  One instance lives for the whole visit (game_state).
struct GameState {
    // deck[0..stock_top] is the stock; deck[stock_top] is the next to draw.
    CardSlots deck = no_cards();
    int16_t stock_count = 0;  // "Cards Left"
    int16_t stock_top = -1;   // always stock_count - 1
    CardRow main_hand;
    CardRow split_hand;
    bool split_active = false;    // the held cards are in two rows
    bool main_hand_done = false;  // main hand emptied while split, or hand won
    int16_t cards_played = 0;     // "Cards Played"; reaches 52 on a win
    bool bonus_given[4] = {};     // the 12-, 24-, 36- and 48-card bonuses paid
    bool front_notice_shown = false;
    // Screen row of the pointer: kPointerMainRow or kPointerSplitRow.  Set by
    // a split; a deal leaves it alone.
    int16_t pointer_row = kPointerMainRow;
};

// The hand in play of this visit, used by the play loop and the board.
extern GameState game_state;

// Sets a row's first_shown from its top_index and held (the window rule).
void fit_window(CardRow& row);

// A uniform pseudo-random value in 0..n-1; 0 when n is 0.
int16_t rand_below(int16_t n);

// Fills main_hand.cards[0..3] and deck[0..47] with a random permutation of
// the 52 codes, seeding the generator from the time of day.  Touches nothing
// else of the state.
void shuffle_deck(GameState& state);

// Starts a new hand: clears the hand's flags, empties the split hand,
// shuffles and deals four cards to the main hand, 48 to the stock.  Paints
// nothing; pointer_row is left as it was.
void deal_hand(GameState& state);
