// Hand-built hands for the tests of the moves: cards written as "5♦ 9♣",
// the rows and the stock of a GameState laid out from them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/cards/cards.h"
#include "tests/support/card_names.h"

// "5♦ 9♣ 2♦ K♦" as card codes.
inline std::vector<CardCode> cards(const std::string& text) {
    std::vector<CardCode> out;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        const std::optional<CardCode> card = card_from_name(w);
        EXPECT_TRUE(card.has_value()) << "bad card " << w;
        out.push_back(card.value_or(0));
    }
    return out;
}

inline std::vector<CardCode> held(const CardRow& r) {
    return {r.cards.begin(), r.cards.begin() + r.held};
}

inline void set_row(CardRow& r, const std::vector<CardCode>& c) {
    r.cards = no_cards();
    std::copy(c.begin(), c.end(), r.cards.begin());
    r.held = static_cast<int16_t>(c.size());
    r.top_index = static_cast<int16_t>(c.size() - 1);
    fit_window(r);
}

// Lays out the rows and the stock of `s` (the stock given in the order
// drawn, then filled up to stock_size with cards held nowhere); the cards
// played are the rest of the 52.
inline void build_hands(GameState& s, const std::string& main, const std::string& split,
                        const std::string& stock, int stock_size) {
    set_row(s.main_hand, cards(main));
    set_row(s.split_hand, cards(split));
    std::vector<CardCode> draw = cards(stock);
    std::vector<bool> used(52, false);
    for (CardCode c : held(s.main_hand)) used[c] = true;
    for (CardCode c : held(s.split_hand)) used[c] = true;
    for (CardCode c : draw) used[c] = true;
    for (int c = 0; c < 52 && static_cast<int>(draw.size()) < stock_size; ++c)
        if (!used[c]) draw.push_back(static_cast<CardCode>(c));
    ASSERT_EQ(stock_size, static_cast<int>(draw.size()));
    s.deck = no_cards();
    // deck[stock_top] is drawn first.
    for (std::size_t i = 0; i < draw.size(); ++i) s.deck[draw.size() - 1 - i] = draw[i];
    s.stock_count = static_cast<int16_t>(stock_size);
    s.stock_top = static_cast<int16_t>(stock_size - 1);
    s.cards_played = static_cast<int16_t>(52 - stock_size - s.main_hand.held - s.split_hand.held);
}
