// Tests of the card predicates, the shuffle and the deal.
#include "game/cards/cards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/clock.h"
#include "platform/os/test_clock.h"

namespace {

// Reads the first four slots whatever held says, so it fits a row straight after a deal and not
// one that has been played on.
std::vector<int> dealt_cards(const GameState& s) {
    return {s.main_hand.cards.begin(), s.main_hand.cards.begin() + 4};
}

std::vector<int> stock_cards(const GameState& s) {
    return {s.deck.begin(), s.deck.begin() + 48};
}

// The fake clock is set in whole seconds, so the hundredths are added as milliseconds: 57 becomes
// 570 ms. The clock then stands still, which makes both seeds of the shuffle known.
GameState deal_at(int minute, int second, int hundredths, int hour = 10) {
    clock_use_fake(2026, 12, 15, hour, minute, second);
    clock_advance_ms(hundredths * 10);
    GameState s;
    deal_hand(s);
    return s;
}

class DeckTest : public ::testing::Test {
  protected:
    // Runs after a failed assertion too, so a frozen clock cannot leak into the tests that follow.
    void TearDown() override { clock_use_real(); }
};

}  // namespace

TEST(CardPredicates, SuitAndRankRanges) {
    struct Case {
        CardCode a, b;
        bool suit, rank;
    };
    // The pairs sit on the borders where plain arithmetic misleads: 12 and 13 are neighbours in
    // code but differ in suit and rank, and kNoCard would pass as a card if the predicates only
    // divided or subtracted.
    const Case cases[] = {
        {0, 39, false, true},    // 2♦ 2♠
        {13, 0, false, true},    // 2♣ 2♦
        {12, 13, false, false},  // A♦ 2♣: neighbours across a suit border
        {26, 38, true, false},   // 2♥ A♥
        {51, 12, false, true},   // A♠ A♦
        {25, 26, false, false},  // A♣ 2♥
        {5, 11, true, false},
        {0, 0, true, false},          // a card is not of the same rank as itself
        {kNoCard, 47, false, false},  // 99 - 52 = 47: no card matches nothing
        {47, kNoCard, false, false},
        {kNoCard, 8, false, false},  // 99 and 8 are both 8 mod 13 and 99/13 = 7
        {kNoCard, kNoCard, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.suit, same_suit(c.a, c.b)) << c.a << " " << c.b;
        EXPECT_EQ(c.rank, same_rank(c.a, c.b)) << c.a << " " << c.b;
    }
}

TEST(CardPredicates, RandBelowStaysInRange) {
    // An empty range has no valid result, so 0 here is a fallback and not a value below n.
    EXPECT_EQ(0, rand_below(0));
    // 51 is the largest range the shuffle draws from, as each pass starts with n = kDeckSize - 1.
    // For n = 1 the two bounds leave 0 as the only result.
    for (int n = 1; n <= 51; ++n)
        for (int i = 0; i < 50; ++i) {
            const int k = rand_below(static_cast<int16_t>(n));
            ASSERT_GE(k, 0);
            ASSERT_LT(k, n);
        }
}

TEST_F(DeckTest, DealSetsTheStartOfAHand) {
    GameState s;
    // The state is dirtied with values a deal must not leave behind, so a field that deal_hand
    // forgot to reset would show up below. The pointer row is the exception and has to survive.
    s.split_active = true;
    s.main_hand_done = true;
    s.front_notice_shown = true;
    s.cards_played = 30;
    s.split_hand.held = 5;
    s.split_hand.top_index = 4;
    s.stock_count = 3;
    s.pointer_row = kPointerSplitRow;
    std::fill(std::begin(s.bonus_given), std::end(s.bonus_given), true);
    clock_use_fake(2026, 12, 15, 10, 5, 40);

    deal_hand(s);

    EXPECT_EQ(48, s.stock_count);
    EXPECT_EQ(47, s.stock_top);
    EXPECT_EQ(4, s.main_hand.held);
    EXPECT_EQ(0, s.main_hand.first_shown);
    EXPECT_EQ(3, s.main_hand.top_index);
    EXPECT_EQ(0, s.split_hand.held);
    EXPECT_EQ(0, s.cards_played);
    EXPECT_FALSE(s.split_active);
    EXPECT_FALSE(s.main_hand_done);
    EXPECT_FALSE(s.front_notice_shown);
    for (bool b : s.bonus_given) EXPECT_FALSE(b);
    EXPECT_EQ(kPointerSplitRow, s.pointer_row);  // a deal leaves the pointer alone

    // The four dealt cards and the 48 of the stock make 52 values. Sorted, they must read 0 to 51,
    // which rules out a lost card and a duplicate in one check.
    std::vector<int> all = dealt_cards(s);
    const std::vector<int> stock = stock_cards(s);
    all.insert(all.end(), stock.begin(), stock.end());
    std::sort(all.begin(), all.end());
    for (int i = 0; i < 52; ++i) EXPECT_EQ(i, all[i]);
}

// Given the time of day of the deal, we expect the deal worked out by hand
// from the three passes over shrinking pools (seed minute - second +
// hundredths as 16 bits for the first pass, the hundredths for the rest).
TEST_F(DeckTest, FrozenClockGivesTheDealOfTheThreePasses) {
    struct Case {
        int minute, second, hundredths;
        std::vector<int> dealt, stock;
    };
    // In the first case the first pass is seeded with 65536 - 35 = 65501 and the later ones with
    // 0. In the second the seeds are 30 - 12 + 57 = 75 and 57. The expected lists depend on the
    // exact generator and on the order of draws, so a change to either breaks them.
    const Case cases[] = {
        {5,
         40,
         0,  // 5 - 40 + 0 is negative: seed 65501
         {21, 48, 29, 0},
         {20, 32, 43, 40, 9,  15, 18, 38, 14, 49, 35, 50, 23, 39, 41, 6,
          16, 11, 46, 33, 30, 13, 45, 34, 10, 42, 47, 36, 31, 17, 44, 3,
          19, 25, 2,  22, 7,  26, 24, 1,  4,  28, 51, 5,  12, 8,  27, 37}},
        {30, 12, 57, {3, 37, 40, 4}, {12, 43, 14, 18, 9,  1,  15, 36, 6,  35, 26, 5,
                                      41, 13, 24, 33, 0,  20, 46, 17, 21, 45, 50, 34,
                                      27, 31, 47, 39, 29, 22, 44, 32, 38, 30, 49, 23,
                                      48, 25, 42, 2,  16, 19, 11, 28, 7,  8,  51, 10}},
    };
    for (const Case& c : cases) {
        const GameState s = deal_at(c.minute, c.second, c.hundredths);
        EXPECT_EQ(c.dealt, dealt_cards(s)) << c.minute << ":" << c.second;
        EXPECT_EQ(c.stock, stock_cards(s)) << c.minute << ":" << c.second;
    }
}

TEST_F(DeckTest, SameTimeGivesTheSameDealTwice) {
    clock_use_fake(2026, 12, 15, 21, 17, 3);
    clock_advance_ms(420);
    GameState a, b;
    deal_hand(a);
    // The generator has moved on after the first deal, so equal results show that reseeding wipes
    // out its earlier state.
    deal_hand(b);
    EXPECT_EQ(dealt_cards(a), dealt_cards(b));
    EXPECT_EQ(stock_cards(a), stock_cards(b));
}

// Only minute - second + hundredths and the hundredths choose the deal.
TEST_F(DeckTest, DealDependsOnTheSeedsOnly) {
    // The first-pass sum is 5 - 40 + 0 = -35 here and 6 - 41 + 0 = -35 for same_mix, but 5 - 41 +
    // 0 = -36 for other_mix. The 30 hundredths of other_hundredths change both seeds: the sum
    // becomes -5 and the later passes start from 30.
    const GameState base = deal_at(5, 40, 0);
    const GameState same_mix = deal_at(6, 41, 0);        // the same difference
    const GameState other_hour = deal_at(5, 40, 0, 23);  // the hour is not used
    const GameState other_mix = deal_at(5, 41, 0);
    const GameState other_hundredths = deal_at(5, 40, 30);
    EXPECT_EQ(stock_cards(base), stock_cards(same_mix));
    EXPECT_EQ(dealt_cards(base), dealt_cards(same_mix));
    EXPECT_EQ(stock_cards(base), stock_cards(other_hour));
    EXPECT_NE(stock_cards(base), stock_cards(other_mix));
    EXPECT_NE(stock_cards(base), stock_cards(other_hundredths));
}

TEST(CardRowWindow, FitWindowShowsTheTopFour) {
    struct Case {
        int16_t held, first_shown;
    };
    // The window starts to slide at the fifth card: 5 held gives top_index 4 and 4 - 3 = 1, and a
    // full row of 52 gives 51 - 3 = 48.
    const Case cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {5, 1}, {9, 5}, {52, 48}};
    for (const Case& c : cases) {
        CardRow r;
        r.held = c.held;
        r.top_index = static_cast<int16_t>(c.held - 1);
        // A stale value, so the cases that expect 0 pass only if fit_window really writes the
        // field.
        r.first_shown = 77;
        fit_window(r);
        EXPECT_EQ(c.first_shown, r.first_shown) << c.held;
    }
}
