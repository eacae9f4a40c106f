// The card predicates, the window rule, the clock-seeded shuffle and the deal.
#include "game/cards/cards.h"

#include <algorithm>

#include "platform/core/clock.h"
#include "platform/pc/random.h"

GameState game_state;

bool same_suit(CardCode a, CardCode b) {
    return is_card(a) && is_card(b) && card_suit(a) == card_suit(b);
}

bool same_rank(CardCode a, CardCode b) {
    if (!is_card(a) || !is_card(b)) return false;
    const int d = a - b;
    return d == 13 || d == 26 || d == 39 || d == -13 || d == -26 || d == -39;
}

void fit_window(CardRow& row) {
    row.first_shown = row.held >= 4 ? row.top_index - 3 : 0;
}

int16_t rand_below(int16_t n) {
    if (n <= 0) return 0;
    return static_cast<int16_t>(random_below(static_cast<uint16_t>(n)));
}

namespace {

// The seed of the first pass: minute - second + hundredths, as an unsigned
// 16-bit number.
void seed_from_clock_mix() {
    const DosTime t = clock_time();
    random_set_seed(static_cast<uint16_t>(t.minute - t.second + t.hundredths));
}

// The seed of the deal: the hundredths of the second.
void seed_from_hundredths() {
    random_set_seed(static_cast<uint16_t>(clock_time().hundredths));
}

// Takes a card from the pool pool[0..n]: k is drawn from 0..n-1 only, and the
// pool's last card fills the slot taken.
CardCode take_from_pool(CardCode* pool, int16_t& n) {
    const int16_t k = rand_below(n);
    const CardCode card = pool[k];
    pool[k] = pool[n];
    --n;
    return card;
}

}  // namespace

void shuffle_deck(GameState& state) {
    CardCode* a = state.deck.data();
    CardCode t[kDeckSize];

    // Pass 1: the ordered deck into T, reseeding from the clock at every draw.
    for (int i = 0; i < kDeckSize; ++i) a[i] = static_cast<CardCode>(i);
    int16_t n = kDeckSize - 1;
    for (int i = 0; i < kDeckSize; ++i) {
        seed_from_clock_mix();
        t[i] = take_from_pool(a, n);
    }

    // Pass 2: the four dealt cards, each after a reseed from the hundredths.
    n = kDeckSize - 1;
    for (int i = 0; i < kDealtCards; ++i) {
        seed_from_hundredths();
        state.main_hand.cards[i] = take_from_pool(t, n);
    }

    // Pass 3: the stock; the generator runs on from the last seed.
    for (int i = 0; i < kStockAfterDeal; ++i) a[i] = take_from_pool(t, n);
}

void deal_hand(GameState& state) {
    std::fill(std::begin(state.bonus_given), std::end(state.bonus_given), false);
    state.split_active = false;
    state.main_hand_done = false;
    state.front_notice_shown = false;
    state.split_hand.held = 0;
    state.split_hand.first_shown = 0;
    state.split_hand.top_index = -1;
    // Slots that hold no card: the rows above their tops, the deck above the stock.
    std::fill(state.split_hand.cards.begin(), state.split_hand.cards.end(), kNoCard);
    std::fill(state.main_hand.cards.begin() + kDealtCards, state.main_hand.cards.end(), kNoCard);

    shuffle_deck(state);
    std::fill(state.deck.begin() + kStockAfterDeal, state.deck.end(), kNoCard);

    state.main_hand.first_shown = 0;
    state.main_hand.top_index = kDealtCards - 1;
    state.main_hand.held = kDealtCards;
    state.stock_count = kStockAfterDeal;
    state.stock_top = kStockAfterDeal - 1;
    state.cards_played = 0;
}
