// Cards by name for the tests: "10♥" in the tables of hands, and the face's
// rank and CP437 suit glyph as the board draws it.  The texts are written
// out here rather than taken from the game's own card faces, which the
// tests check.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/cards/cards.h"

// By card_rank(): 2 to 10, then J Q K A.
inline constexpr const char* kRankTexts[13] = {"2", "3",  "4", "5", "6", "7", "8",
                                               "9", "10", "J", "Q", "K", "A"};
// By card_suit(), as the tables write them.
inline constexpr const char* kSuitTexts[4] = {"♦", "♣", "♥", "♠"};
// By card_suit(), the glyphs of code page 437 the board draws (♦ ♣ ♥ ♠).
inline constexpr char kSuitGlyphs[4] = {4, 5, 3, 6};

// "5♦": rank and UTF-8 suit.
inline std::string card_name(CardCode c) {
    return std::string(kRankTexts[card_rank(c)]) + kSuitTexts[card_suit(c)];
}

// The rank and the CP437 suit glyph, as on the top line of a face.
inline std::string card_face(CardCode c) {
    return std::string(kRankTexts[card_rank(c)]) + kSuitGlyphs[card_suit(c)];
}

// The card "5♦" names; none for any other text.
inline std::optional<CardCode> card_from_name(std::string_view name) {
    for (int suit = 0; suit < 4; ++suit) {
        const std::string_view s = kSuitTexts[suit];
        if (name.size() <= s.size() || name.substr(name.size() - s.size()) != s) continue;
        const std::string_view rank = name.substr(0, name.size() - s.size());
        for (int r = 0; r < 13; ++r)
            if (rank == kRankTexts[r]) return static_cast<CardCode>(suit * 13 + r);
    }
    return std::nullopt;
}
