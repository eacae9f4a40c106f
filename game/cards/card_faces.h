// The card faces: one card painted as 5 columns x 3 rows (rank and suit glyph
// in the corners, the glyph in the middle), the separator column between the
// cards of a window, and the painter's cursor they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/cards/cards.h"

constexpr int kWindowColumn = 49;

// The card painter's cursor (column, row): where the next face or separator
// starts.  paint_window sets it; faces and separators move it.
struct CardCursor {
    int16_t x = kWindowColumn;
    int16_t y = 8;
};
extern CardCursor card_cursor;

// The rank's face text: "2".."10", "J", "Q", "K", "A".
std::string_view rank_text(CardCode code);
// The suit's glyph as a code page 437 byte: 4 diamonds, 5 clubs, 3 hearts, 6 spades.
char suit_glyph(CardCode code);

// The three lines of a face, 5 characters each (CP437).
struct FaceLines {
    std::string top, middle, bottom;
};
FaceLines face_lines(CardCode code);

// Paints one face at the cursor, then moves the cursor 3 columns right
// (it stays on its row).  A code that is not a card paints nothing.
void paint_card(CardCode code);

// Paints "▐" in dark grey on light grey down the three rows at the cursor.
void paint_separator();
