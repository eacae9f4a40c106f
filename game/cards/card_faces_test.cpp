// The 52 card faces cell by cell in both versions, and the windows of one
// to four cards with their separators, as the caller sees them.
#include "game/cards/card_faces.h"

#include "game/cards/board.h"
#include "game/standings/standings_fixture_test.h"
#include "tests/support/card_names.h"

namespace {

class CardFacesTest : public StandingsScreenTest {
  protected:
    int fore(int x, int y) const { return screen_cell(x, y).attr & 0x0F; }
    // A blank screen for the caller and the sysop alike.
    void clear() {
        ASSERT_EQ(0, run([] {
                      door_set_color(7, 0);
                      door_clear_screen();
                  }));
    }
    int back(int x, int y) const { return (screen_cell(x, y).attr >> 4) & 0x07; }

    // The three lines of a face as they stand at (x, y), CP437.
    std::string line(int x, int y, int width = 5) const { return screen_text(x, y, width); }
};

// The face of a card worked out from its rank and suit.
std::string top_of(int code) {
    const std::string r = kRankTexts[code % 13];
    return r + kSuitGlyphs[code / 13] + std::string(4 - r.size(), ' ');
}
std::string bottom_of(int code) {
    const std::string r = kRankTexts[code % 13];
    return std::string(4 - r.size(), ' ') + kSuitGlyphs[code / 13] + r;
}

CardRow row_of(std::vector<CardCode> cards) {
    CardRow r;
    for (std::size_t i = 0; i < cards.size(); ++i) r.cards[i] = cards[i];
    r.held = static_cast<int16_t>(cards.size());
    r.top_index = static_cast<int16_t>(cards.size() - 1);
    fit_window(r);
    return r;
}

}  // namespace

// Given each code in turn at (49, 8), the face has its rank and glyph in the
// corners and the glyph in the middle; red suits are red on light grey in
// colour and black in the plain version; the cursor moves 3 columns.
TEST_F(CardFacesTest, AllFiftyTwoFacesInBothVersions) {
    for (bool colour : {true, false}) {
        game_run.color_display = colour;
        for (int code = 0; code < 52; ++code) {
            SCOPED_TRACE(std::string(colour ? "colour" : "plain") + " code " +
                         std::to_string(code));
            clear();
            card_cursor = CardCursor{49, 8};
            ASSERT_EQ(0, run([&] { paint_card(static_cast<CardCode>(code)); }));
            EXPECT_EQ(top_of(code), line(49, 8));
            EXPECT_EQ(std::string("  ") + kSuitGlyphs[code / 13] + "  ", line(49, 9));
            EXPECT_EQ(bottom_of(code), line(49, 10));
            const bool red = code / 13 == 0 || code / 13 == 2;
            for (int y = 8; y <= 10; ++y)
                for (int x = 49; x <= 53; ++x) {
                    EXPECT_EQ(red && colour ? 4 : 0, fore(x, y)) << x << "," << y;
                    EXPECT_EQ(7, back(x, y)) << x << "," << y;
                }
            EXPECT_EQ(' ', screen_cell(48, 8).ch);
            EXPECT_EQ(' ', screen_cell(54, 8).ch);
            EXPECT_EQ(52, card_cursor.x);
            EXPECT_EQ(8, card_cursor.y);
            EXPECT_EQ(0, door_terminal.cur_fore);  // 0 on 0 is set after the face
            EXPECT_EQ(0, door_terminal.cur_back);
        }
    }
}

// Given the faces the board's examples name, they read as the screen shows
// them.
TEST_F(CardFacesTest, NamedExamples) {
    struct Case {
        CardCode code;
        const char *top, *middle, *bottom;
        int fore;
    };
    const Case cases[] = {
        {0, "2♦   ", "  ♦  ", "   ♦2", 4},
        {21, "10♣  ", "  ♣  ", "  ♣10", 0},
        {38, "A♥   ", "  ♥  ", "   ♥A", 4},
        {49, "Q♠   ", "  ♠  ", "   ♠Q", 0},
    };
    for (const Case& c : cases) {
        clear();
        card_cursor = CardCursor{10, 3};
        ASSERT_EQ(0, run([&] { paint_card(c.code); }));
        expect_text(10, 3, c.top, c.fore, 7);
        expect_text(10, 4, c.middle, c.fore, 7);
        expect_text(10, 5, c.bottom, c.fore, 7);
    }
    expect_caller_sees_local();
}

// Given the no-card marker, nothing is painted and the cursor stays.
TEST_F(CardFacesTest, NoCardPaintsNothing) {
    card_cursor = CardCursor{49, 8};
    ASSERT_EQ(0, run([] { paint_card(kNoCard); }));
    for (int y = 8; y <= 10; ++y) EXPECT_TRUE(row_blank_from(1, y));
    EXPECT_EQ(49, card_cursor.x);
}

// Given windows of one to four cards, faces start every 4 columns from 49,
// a dark "▐" on light grey separates them, covered cards show their three
// left columns and the top card its whole face.
TEST_F(CardFacesTest, WindowsOfOneToFourCards) {
    const std::vector<CardCode> cards = {21, 5, 47, 38};  // 10♣ 7♦ 10♠ A♥
    for (std::size_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(std::to_string(n) + " cards");
        clear();
        const std::vector<CardCode> shown(cards.begin(), cards.begin() + n);
        const CardRow hand = row_of(shown);
        ASSERT_EQ(0, run([&] { paint_window(hand, kSplitHandTopRow); }));
        for (std::size_t i = 0; i < n; ++i) {
            const int x = 49 + 4 * static_cast<int>(i);
            const bool top = i + 1 == n;
            const int width = top ? 5 : 3;
            EXPECT_EQ(top_of(shown[i]).substr(0, width), line(x, 12, width));
            EXPECT_EQ((std::string("  ") + kSuitGlyphs[shown[i] / 13] + "  ").substr(0, width),
                      line(x, 13, width));
            EXPECT_EQ(bottom_of(shown[i]).substr(0, width), line(x, 14, width));
            if (!top)
                for (int y = 12; y <= 14; ++y) {
                    EXPECT_EQ(222, screen_cell(x + 3, y).ch) << x + 3 << "," << y;
                    EXPECT_EQ(8, fore(x + 3, y));
                    EXPECT_EQ(7, back(x + 3, y));
                }
        }
        const int last = 50 + 4 * static_cast<int>(n);  // the column after the top card
        for (int y = 12; y <= 14; ++y) {
            EXPECT_TRUE(row_blank_from(last, y)) << y;
            EXPECT_EQ(' ', screen_cell(48, y).ch);
        }
        EXPECT_TRUE(row_blank_from(1, 11));
        EXPECT_TRUE(row_blank_from(1, 15));
        expect_caller_sees_local();
    }
}

// Given a four-card window, the faces start at 49, 53, 57, 61 with
// separators at 52, 56, 60; a covered 10 shows "10" and its glyph.
TEST_F(CardFacesTest, FourCardWindowColumns) {
    const CardRow hand = row_of({21, 5, 47, 38});
    ASSERT_EQ(0, run([&] { paint_window(hand, kMainHandTopRow); }));
    expect_text(49, 8, "10♣▐7♦ ▐10♠▐A♥   ", -1, 7);
    expect_text(49, 9, "  ♣▐  ♦▐  ♠▐  ♥  ", -1, 7);
    expect_text(49, 10, "  ♣▐   ▐  ♠▐   ♥A", -1, 7);
    expect_caller_sees_local();
    EXPECT_EQ(' ', screen_cell(66, 8).ch);
}

// Given a row of six cards, only the window (the top four) is painted.
TEST_F(CardFacesTest, HiddenCardsAreNotPainted) {
    const CardRow hand = row_of({0, 1, 2, 3, 4, 5});  // 2♦ .. 7♦; window 4♦ .. 7♦
    ASSERT_EQ(2, hand.first_shown);
    ASSERT_EQ(0, run([&] { paint_window(hand, kMainHandTopRow); }));
    expect_text(49, 8, "4♦ ▐5♦ ▐6♦ ▐7♦   ", -1, 7);
    EXPECT_EQ(' ', screen_cell(66, 8).ch);
}
