// The 52 card faces and the separator column, painted at the card cursor.
#include "game/cards/card_faces.h"

#include "door/terminal/terminal.h"
#include "game/game_session.h"
#include "game/screen/screen.h"
#include "platform/core/cp437.h"

CardCursor card_cursor;

namespace {

using namespace colour;

// Indexed by card_rank, so the order must stay two to ace: code 21 has rank 21 % 13 = 8 and reads
// "10".
constexpr std::string_view kRankTexts[13] = {"2", "3",  "4", "5", "6", "7", "8",
                                             "9", "10", "J", "Q", "K", "A"};
constexpr char kSuitGlyphs[4] = {4, 5, 3, 6};  // ♦ ♣ ♥ ♠

constexpr int kFaceWidth = 5;
constexpr int kCardStep = 3;  // columns a face moves the cursor

// Diamonds and hearts are red on light grey, but black in the plain version.
int face_foreground(CardCode code) {
    const bool red_suit = card_suit(code) == 0 || card_suit(code) == 2;
    return red_suit && game_run.color_display ? red : black;
}

}  // namespace

std::string_view rank_text(CardCode code) {
    return kRankTexts[card_rank(code)];
}

char suit_glyph(CardCode code) {
    return kSuitGlyphs[card_suit(code)];
}

FaceLines face_lines(CardCode code) {
    const std::string rank(rank_text(code));
    const char glyph = suit_glyph(code);
    // Rank, glyph and padding must fill 5 columns: "10" leaves 5 - 1 - 2 = 2 blanks, "K" leaves 3.
    const std::size_t pad = kFaceWidth - 1 - rank.size();
    return {rank + glyph + std::string(pad, ' '), std::string("  ") + glyph + "  ",
            std::string(pad, ' ') + glyph + rank};
}

void paint_card(CardCode code) {
    // Must come before the table lookups: kNoCard (99) would give suit 99 / 13 = 7, past the end
    // of kSuitGlyphs.
    if (!is_card(code)) return;
    const FaceLines face = face_lines(code);
    door_set_color(face_foreground(code), light_grey);
    door_goto(card_cursor.x, card_cursor.y);
    door_print(face.top);
    door_goto(card_cursor.x, card_cursor.y + 1);
    door_print(face.middle);
    door_goto(card_cursor.x, card_cursor.y + 2);
    door_print(face.bottom);
    door_set_color(black, black);
    // The step is 2 less than the face width, so what is painted next overlaps this face's right
    // two columns and only the last card stays whole.
    card_cursor.x += kCardStep;
}

void paint_separator() {
    // The cursor is read but not moved here, so a face painted next starts on this same column
    // unless the caller moves it.
    door_set_color(dark_grey, light_grey);
    for (int r = 0; r < 3; ++r) {
        door_goto(card_cursor.x, card_cursor.y + r);
        door_print("▐"_cp);
    }
}
