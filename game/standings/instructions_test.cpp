// The instructions viewer as the caller sees it: pages of Toolshac.Hlp,
// the More prompt, the example cards of page 3 and "Press Any Key".
#include "game/standings/instructions.h"

#include "game/cards/card_faces.h"
#include "game/standings/standings_fixture_test.h"

namespace {

class InstructionsTest : public StandingsScreenTest {
  protected:
    // A help file of `count` lines "Line 1", "Line 2", ... with CR LF ends.
    void write_help(int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
        replace_file("Toolshac.Hlp", text);
    }
    void expect_more_prompt() {
        expect_text(35, 23, "More ", 14);
        expect_text(40, 23, "[", 7);
        expect_text(41, 23, "Y/N", 15);
        expect_text(44, 23, "]", 7);
        expect_text(45, 23, " ?", 15);
    }
    void expect_press_any_key() {
        expect_text(32, 23, "*", 12);
        expect_text(33, 23, " Press Any Key ", 15);
        expect_text(48, 23, "*", 12);
    }
};

// Given no help file, the screen is cleared and the viewer returns at once.
TEST_F(InstructionsTest, MissingFileClearsTheScreenAndReturns) {
    door_print("old text");
    EXPECT_EQ(0, run(show_instructions));
    for (int y = 1; y <= 24; ++y) EXPECT_TRUE(row_blank_from(1, y)) << y;
    EXPECT_EQ("\x1b[2J", sent().substr(sent().size() - 4));
}

// Given a 20-line file, page 1 shows lines 1-17 under the framed title.
TEST_F(InstructionsTest, FirstPageOfTwentyLines) {
    write_help(20);
    EXPECT_EQ(kWaitingForInput, run(show_instructions));
    expect_text(21, 1, "**", 14);
    expect_text(23, 1, " Tool-shack Solitaire Instructions ", 15);
    expect_text(58, 1, "**", 14);
    expect_text(21, 2, times("■", 39), 4);
    EXPECT_TRUE(row_blank_from(60, 2));
    expect_text(1, 4, times("▀", 80), 4);
    expect_text(1, 22, times("▀", 80), 4);
    for (int i = 1; i <= 17; ++i) {
        EXPECT_EQ("Line " + std::to_string(i), row(4 + i));
        expect_text(1, 4 + i, "L", 15);
    }
    expect_more_prompt();
    expect_caller_sees_local();
}

// Given "X" then Enter on page 1, "X" does nothing and Enter shows page 2:
// lines 18-20, then empty rows; the old lines are gone.
TEST_F(InstructionsTest, EnterShowsTheSecondPage) {
    write_help(20);
    keys({"X", "\r"});
    EXPECT_EQ(kWaitingForInput, run(show_instructions));
    EXPECT_EQ("Line 18", row(5));
    EXPECT_EQ("Line 19", row(6));
    EXPECT_EQ("Line 20", row(7));
    for (int y = 8; y <= 21; ++y) EXPECT_EQ("", row(y)) << y;
    expect_more_prompt();
    expect_caller_sees_local();
}

// Given page 3, the three example windows stand from column 14 on rows 9,
// 13 and 17 over the page's text, painted as hand windows; the painter's
// cursor is given back as it was.
TEST_F(InstructionsTest, ThirdPageShowsTheExampleWindows) {
    std::string text;
    for (int i = 1; i <= 51; ++i) text += std::string(40, 'x') + "\r\n";
    replace_file("Toolshac.Hlp", text);
    card_cursor = CardCursor{57, 12};
    keys({"y", "y"});
    EXPECT_EQ(kWaitingForInput, run(show_instructions));
    // 3♦ K♠ 8♥ 3♣: faces at 14, 18, 22, 26, separators at 17, 21, 25.
    expect_text(14, 9, "3♦", 4, 7);
    expect_text(16, 9, " ", 4, 7);
    for (int x : {17, 21, 25})
        for (int y : {9, 10, 11}) expect_text(x, y, "▐", 8, 7);
    expect_text(18, 9, "K♠ ", 0, 7);
    expect_text(22, 9, "8♥ ", 4, 7);
    expect_text(26, 9, "3♣   ", 0, 7);
    expect_text(26, 10, "  ♣  ", 0, 7);
    expect_text(26, 11, "   ♣3", 0, 7);
    expect_text(31, 9, "xxxxxxxxxx", 15, 0);
    expect_text(1, 9, "xxxxxxxxxxxxx", 15, 0);
    // A♣ 8♠ 10♣ 7♣ and K♥ 4♣ 4♥ 10♠.
    expect_text(14, 13, "A♣ ", 0, 7);
    expect_text(18, 13, "8♠ ", 0, 7);
    expect_text(22, 13, "10♣", 0, 7);
    expect_text(26, 15, "   ♣7", 0, 7);
    expect_text(14, 17, "K♥ ", 4, 7);
    expect_text(18, 17, "4♣ ", 0, 7);
    expect_text(22, 17, "4♥ ", 4, 7);
    expect_text(26, 17, "10♠  ", 0, 7);
    expect_text(26, 19, "  ♠10", 0, 7);
    expect_text(14, 12, "xxxxxxxxxxxxxxxxx", 15, 0);
    expect_caller_sees_local();
    card_cursor = CardCursor{57, 12};
    keys({"y", "y", "n", " "});
    EXPECT_EQ(0, run(show_instructions));
    EXPECT_EQ(57, card_cursor.x);
    EXPECT_EQ(12, card_cursor.y);
}

// Given page 4, the example windows of page 3 are gone.
TEST_F(InstructionsTest, FourthPageHasNoCards) {
    write_help(20);
    keys({"y", "y", "y"});
    EXPECT_EQ(kWaitingForInput, run(show_instructions));
    for (int y = 5; y <= 21; ++y) EXPECT_EQ("", row(y)) << y;
    expect_more_prompt();
}

// Given "N" on page 1, the viewer goes straight to "Press Any Key" and
// returns after one more key.
TEST_F(InstructionsTest, NoOnTheFirstPageGoesToPressAnyKey) {
    write_help(20);
    keys({"n"});
    EXPECT_EQ(kWaitingForInput, run(show_instructions));
    EXPECT_EQ("Line 1", row(5));
    expect_press_any_key();
    keys({"n", "q"});
    EXPECT_EQ(0, run(show_instructions));
    EXPECT_TRUE(keys_used_up());
}

// Given a 130-line file and "Y" on every page, page 7 shows lines 103-119
// with no More prompt; line 120 on is never shown.
TEST_F(InstructionsTest, SevenPagesAtMost) {
    write_help(130);
    keys({"y", "Y", "\r", "y", "y", "y"});
    EXPECT_EQ(kWaitingForInput, run(show_instructions));
    for (int i = 0; i < 17; ++i) EXPECT_EQ("Line " + std::to_string(103 + i), row(5 + i));
    expect_press_any_key();
    keys({"y", "Y", "\r", "y", "y", "y", " "});
    EXPECT_EQ(0, run(show_instructions));
    EXPECT_TRUE(keys_used_up());
    EXPECT_EQ(std::string::npos, sent().find("Line 120"));
}

// Given a page line that ends without CR, and a DOS end-of-file mark, the
// text stops at the mark.
TEST_F(InstructionsTest, LineEndsAndEndOfFileMark) {
    replace_file("Toolshac.Hlp", "Unix line\nDOS line\r\nLast\x1A junk\r\nnever\r\n");
    EXPECT_EQ(kWaitingForInput, run(show_instructions));
    EXPECT_EQ("Unix line", row(5));
    EXPECT_EQ("DOS line", row(6));
    EXPECT_EQ("Last", row(7));
    EXPECT_EQ("", row(8));
}

// Given the plain display, the rules are light grey and "More " white.
TEST_F(InstructionsTest, PlainColours) {
    write_help(3);
    game_run.color_display = false;
    EXPECT_EQ(kWaitingForInput, run(show_instructions));
    expect_text(21, 2, "■", 7);
    expect_text(1, 4, "▀", 7);
    expect_text(80, 22, "▀", 7);
    expect_text(35, 23, "More ", 15);
    expect_caller_sees_local();
}

}  // namespace
