// The game board as the caller sees it: every row and colour of the colour
// and the plain board, the key help, the prompt area, the counters and the
// pointer; the local screen and the caller's terminal must agree.
#include "game/cards/board.h"

#include "game/standings/standings_fixture_test.h"

namespace {

class BoardTest : public StandingsScreenTest {
  protected:
    void draw(bool colour) {
        game_run.color_display = colour;
        ASSERT_EQ(0, run(draw_board));
    }
    int fore(int x, int y) const { return screen_cell(x, y).attr & 0x0F; }
    int back(int x, int y) const { return (screen_cell(x, y).attr >> 4) & 0x07; }
};

// The board rows as they stand on the screen, title rows 1-4 left out of
// columns 43-71 (checked on their own).
std::vector<std::string> expected_board_rows() {
    const std::string gap8(8, ' ');
    auto label = [](const std::string& text) {
        return "▓▒▌ " + text + std::string(27 - text.size(), ' ') + "▐▒▓";
    };
    const std::string solid_top = "▓▒█" + times("▀", 28) + "█▒▓";
    const std::string solid_bottom = "▓▒█" + times("▄", 28) + "█▒▓";
    const std::string box = "▓▒▌" + std::string(28, ' ') + "▐▒▓";
    auto counter = [&](const std::string& text) {
        return box + std::string(6, ' ') + "▓▒▌" + text + std::string(5, ' ') + "▐▒▓";
    };
    return {
        times("▓", 34),
        solid_top,
        label("Name:"),
        label("Date:"),
        label("Days Played:") + gap8 + times("─", 9) + " SOLITAIRE " + times("─", 9),
        label("Hands Won:    Free:"),
        label("Today's Score:"),
        label("Monthly Score:"),
        solid_bottom,
        "▓▒█▒▒▒ High Score For Today ▒▒▒█▒▓",
        solid_top,
        label("Name:"),
        label("High Score:"),
        solid_bottom,
        "▓▒█" + times("▒", 7) + " Menu Options " + times("▒", 7) + "█▒▓",
        solid_top,
        box + std::string(6, ' ') + "▓▒█" + times("▀", 27) + "█▒▓",
        counter("    Cards Left    :   "),
        counter("    Cards Played  :   "),
        counter("    Cards In Hand :   "),
        box + std::string(6, ' ') + "▓▒█" + times("▄", 27) + "█▒▓",
        solid_bottom,
        "▓▓▓▓ Time In:    Time Out:    " + times("▓", 15) + " Playing Hand    Of    " +
            times("▓", 11),
    };
}

// What a cell of the board is, for its colour.
enum class Item { frame, shade, label, heading, title, rule, bar_text, blank };

bool is_block(uint8_t ch) {
    return ch == 178 || ch == 177 || ch == 219 || ch == 223 || ch == 220 || ch == 221 || ch == 222;
}

Item item_at(int x, int y) {
    const uint8_t ch = screen_cell(x, y).ch;
    if (y == 23 && x <= 79) return ch == 178 ? Item::rule : Item::bar_text;
    if (ch == ' ') return Item::blank;
    const bool left = x <= 34;
    if (left && (y == 1 || y == 2 || y == 22)) return Item::frame;
    if (!left && x >= 41 && (y == 17 || y == 21)) return Item::frame;
    if (ch == 177 && ((left && (x == 2 || x == 33) && y >= 3 && y <= 21) ||
                      ((x == 42 || x == 72) && y >= 18 && y <= 20)))
        return Item::shade;
    if (is_block(ch)) return Item::frame;
    if (y <= 4 && x >= 43) return Item::title;
    if (y == 5 && x >= 43) return ch == 196 ? Item::rule : Item::heading;
    if (left && (y == 10 || y == 15)) return Item::heading;
    return Item::label;
}

struct Colour {
    int fore, back;
};

Colour colour_of(Item item, bool colour) {
    switch (item) {
        case Item::frame:
            return {colour ? 4 : 7, 0};
        case Item::shade:
            return {7, 0};
        case Item::label:
            return {colour ? 14 : 15, 0};
        case Item::heading:
            return {15, 0};
        case Item::title:
            return {colour ? 7 : 15, 0};
        case Item::rule:
            return {colour ? 4 : 7, 0};
        case Item::bar_text:
            return {15, colour ? 4 : 0};
        case Item::blank:
            return {-1, 0};
    }
    return {-1, 0};
}

}  // namespace

// Given either version, every character of rows 1-23 stands where the board
// puts it, and every cell has the colour of its item; row 24 stays blank.
TEST_F(BoardTest, EveryCellOfBothVersions) {
    const std::vector<std::string> rows = expected_board_rows();
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "plain");
        draw(colour);
        for (int y = 1; y <= 23; ++y) {
            std::string shown = row(y);
            if (y <= 4) {
                // Take the title out; the rest of the row must be the panel alone.
                std::string left = cp437::to_utf8(screen_text(1, y, 42), false);
                while (!left.empty() && left.back() == ' ') left.pop_back();
                shown = left;
            }
            EXPECT_EQ(rows[y - 1], shown) << "row " << y;
        }
        EXPECT_EQ("", row(24));
        for (int y = 1; y <= 23; ++y)
            for (int x = 1; x <= 80; ++x) {
                const Colour want = colour_of(item_at(x, y), colour);
                if (want.fore >= 0) {
                    EXPECT_EQ(want.fore, fore(x, y)) << x << "," << y;
                }
                EXPECT_EQ(want.back, back(x, y)) << x << "," << y;
            }
        expect_caller_sees_local();
    }
}

// Given the board, the title is a four-row line drawing inside columns 43-71
// made only of line characters.
TEST_F(BoardTest, TitleIsALineDrawingWithinTwentyNineColumns) {
    draw(true);
    int drawn = 0;
    for (int y = 1; y <= 4; ++y) {
        EXPECT_TRUE(row_blank_from(72, y)) << y;
        for (int x = 35; x <= 42; ++x) EXPECT_EQ(' ', screen_cell(x, y).ch) << x << "," << y;
        for (int x = 43; x <= 71; ++x) {
            const uint8_t ch = screen_cell(x, y).ch;
            if (ch == ' ') continue;
            ++drawn;
            const char32_t glyph = cp437::kGlyphs[ch];
            EXPECT_TRUE(glyph >= 0x2500 && glyph <= 0x257F) << x << "," << y;
        }
    }
    EXPECT_GT(drawn, 40);
}

// Given the row ends of draw_board, the caller's cursor ends on row 23 after
// the bottom bar (no line end there, so the screen does not scroll).
TEST_F(BoardTest, BottomBarHasNoLineEnd) {
    draw(true);
    ASSERT_GE(sent().size(), 2u);
    EXPECT_NE("\r\n", sent().substr(sent().size() - 2));
    std::size_t line_ends = 0;
    for (std::size_t at = 0; (at = sent().find("\r\n", at)) != std::string::npos; at += 2)
        ++line_ends;
    EXPECT_EQ(22u, line_ends);
}

TEST_F(BoardTest, KeyHelpInBothVersions) {
    struct Piece {
        int x, y;
        const char* text;
        int colour_fore, plain_fore;
    };
    const Piece pieces[] = {
        {9, 17, "[", 7, 7},  {10, 17, "ENTER", 15, 15},
        {15, 17, "]", 7, 7}, {16, 17, "  Draw Card", 14, 7},
        {10, 18, "[", 7, 7}, {11, 18, "2", 15, 15},
        {12, 18, "]", 7, 7}, {13, 18, " Play 2 Cards", 14, 7},
        {10, 19, "[", 7, 7}, {11, 19, "4", 15, 15},
        {12, 19, "]", 7, 7}, {13, 19, " Play 4 Cards", 14, 7},
        {9, 20, "[", 7, 7},  {10, 20, "SPACE", 15, 15},
        {15, 20, "]", 7, 7}, {16, 20, " Split Hand", 14, 7},
        {7, 21, "[", 7, 7},  {8, 21, "H", 15, 15},
        {9, 21, "]", 7, 7},  {10, 21, "elp ", 14, 7},
        {14, 21, "[", 7, 7}, {15, 21, "S", 15, 15},
        {16, 21, "]", 7, 7}, {17, 21, "cores ", 14, 7},
        {23, 21, "[", 7, 7}, {24, 21, "Q", 15, 15},
        {25, 21, "]", 7, 7}, {26, 21, "uit", 14, 7},
    };
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "plain");
        draw(colour);
        ASSERT_EQ(0, run(draw_key_help));
        for (const Piece& p : pieces)
            expect_text(p.x, p.y, p.text, colour ? p.colour_fore : p.plain_fore, 0);
        EXPECT_EQ(' ', screen_cell(29, 21).ch);
        EXPECT_EQ(' ', screen_cell(30, 21).ch);
        expect_caller_sees_local();
    }
}

// Given the game-over lines at (7, 18) and (7, 20) and marks everywhere in
// the box, clear_prompt_area blanks the lines and leaves columns 4-6 and
// 27-31 of row 18, column 31 of row 20 and columns 30-31 of row 21.
TEST_F(BoardTest, ClearPromptAreaBlanksItsColumnsOnly) {
    draw(true);
    door_set_color(14, 0);
    for (int y = 17; y <= 21; ++y) {
        door_goto(4, y);
        door_print(std::string(28, 'x'));
    }
    door_goto(7, 18);
    door_print("  * * GAME  OVER * *");
    door_goto(7, 20);
    door_print("View Score Card  [Y/N]");
    ASSERT_EQ(0, run(clear_prompt_area));

    struct Kept {
        int y, from, to;  // columns still marked
    };
    const Kept kept[] = {{17, 0, -1}, {18, 4, 6}, {19, 0, -1}, {20, 31, 31}, {21, 30, 31}};
    for (const Kept& k : kept)
        for (int x = 4; x <= 31; ++x) {
            const bool keep = (x >= k.from && x <= k.to) || (k.y == 18 && x >= 27);
            EXPECT_EQ(keep ? 'x' : ' ', screen_cell(x, k.y).ch) << x << "," << k.y;
            if (!keep) {
                EXPECT_EQ(0, back(x, k.y));
            }
        }
    // The frame around the box is not touched.
    for (int y = 17; y <= 21; ++y) {
        EXPECT_EQ(221, screen_cell(3, y).ch);
        EXPECT_EQ(222, screen_cell(32, y).ch);
    }
    expect_caller_sees_local();
}

// Given "Cards Left" 10 and then 6, the counter shows "6" with no leftover
// digit; the numbers are white on black at column 64.
TEST_F(BoardTest, CountersOverwriteOldValues) {
    draw(true);
    GameState s;
    s.stock_count = 10;
    s.cards_played = 52;
    s.main_hand.held = 3;
    s.split_hand.held = 9;
    ASSERT_EQ(0, run([&] { show_counters(s); }));
    expect_text(64, 18, "10", 15, 0);
    expect_text(64, 19, "52", 15, 0);
    expect_text(64, 20, "12", 15, 0);
    s.stock_count = 6;
    s.cards_played = 0;
    s.main_hand.held = 4;
    s.split_hand.held = 0;
    ASSERT_EQ(0, run([&] { show_counters(s); }));
    expect_text(62, 18, ": 6      ▐▒▓", -1, 0);
    expect_text(62, 19, ": 0      ▐▒▓", -1, 0);
    expect_text(62, 20, ": 4      ▐▒▓", -1, 0);
    expect_text(64, 18, "6", 15, 0);
    expect_caller_sees_local();
}

// Given a pointer row, ">" stands at column 47 in light grey on black; the
// pointer line after a split names key 5 in both versions.
TEST_F(BoardTest, PointerAndPointerLine) {
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "plain");
        draw(colour);
        ASSERT_EQ(0, run([&] {
                      draw_pointer(kPointerSplitRow);
                      draw_pointer_line();
                  }));
        expect_text(47, 13, ">", 7, 0);
        EXPECT_EQ(' ', screen_cell(47, 9).ch);
        const int words = colour ? 14 : 15;
        expect_text(46, 22, "Use ", words, 0);
        expect_text(50, 22, "[", 7, 0);
        expect_text(51, 22, "5", 15, 0);
        expect_text(52, 22, "]", 7, 0);
        expect_text(53, 22, " To Move Pointer", words, 0);
        expect_caller_sees_local();
    }
}

// Given text on the card rows and on the left panel, clear_hand_area blanks
// the three rows from column 35 and leaves the panel and other rows.
TEST_F(BoardTest, ClearHandAreaBlanksThreeRowsFromColumn35) {
    draw(true);
    door_set_color(7, 0);
    for (int y = 11; y <= 15; ++y) {
        door_goto(35, y);
        door_print(std::string(45, 'x'));
    }
    std::string panel[5];
    for (int y = 11; y <= 15; ++y) panel[y - 11] = screen_text(1, y, 34);
    ASSERT_EQ(0, run([] { clear_hand_area(12); }));
    for (int y = 11; y <= 15; ++y) {
        EXPECT_EQ(panel[y - 11], screen_text(1, y, 34)) << y;
        if (y >= 12 && y <= 14)
            EXPECT_TRUE(row_blank_from(35, y)) << y;
        else
            EXPECT_EQ(std::string(45, 'x'), screen_text(35, y, 45)) << y;
    }
    expect_caller_sees_local();
}
