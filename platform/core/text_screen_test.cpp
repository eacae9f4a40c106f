// The text screen stand-in: window, cursor, wrapping and scrolling.
#include "platform/core/text_screen.h"

#include <gtest/gtest.h>

#include "platform/core/cp437.h"
#include "platform/pc/video_bios.h"

namespace {

// A window's corners are absolute, but screen_goto and the where functions count from its top-left
// cell, so the same numbers mean different cells once the window moves.
TEST(TextScreen, WindowPositionsAreRelativeAndOutsideIgnored) {
    screen_reset();
    screen_window(1, 1, 80, 24);
    screen_goto(10, 5);
    // Row 25 lies beyond this 24-row window, so the cursor stays at (10, 5).
    screen_goto(1, 25);  // outside the window
    EXPECT_EQ(10, screen_where_x());
    EXPECT_EQ(5, screen_where_y());
    screen_window(11, 3, 20, 6);
    screen_goto(2, 2);
    screen_write("x");
    // With the corner at (11, 3), relative (2, 2) is column 11 + 2 - 1 = 12, row 3 + 2 - 1 = 4.
    EXPECT_EQ('x', screen_cell(12, 4).ch);
}

TEST(TextScreen, WritingWrapsAndScrollsInsideTheWindow) {
    screen_reset();
    screen_window(1, 1, 80, 24);
    screen_goto(1, 24);
    // The 80 letters fill row 24 exactly; the b needs a new row, which scrolls the window up by
    // one.
    screen_write(std::string(80, 'a') + "b");
    EXPECT_EQ('a', screen_cell(80, 23).ch);  // the full row scrolled up
    EXPECT_EQ('b', screen_cell(1, 24).ch);
    EXPECT_EQ(' ', screen_cell(1, 25).ch);  // row 25 untouched
}

TEST(TextScreen, ClearUsesTheCurrentAttribute) {
    screen_reset();
    screen_set_foreground(14);
    screen_set_background(1);
    screen_clear();
    // Background 1 in the high half and foreground 14 in the low half give 0x1E.
    EXPECT_EQ(0x1E, screen_cell(40, 12).attr);
    screen_set_foreground(16 + 4);
    // Colour 20 is blink plus 4, and the background stays: 0x80 + 0x10 + 0x04.
    EXPECT_EQ(0x94, screen_attr());
}

TEST(TextScreen, ControlCharacters) {
    screen_reset();
    // The c overwrites b after the backspace and d overwrites a after the return; the line feed
    // keeps the column, so e lands in column 2.
    screen_write("ab\bc\rd\ne");
    EXPECT_EQ("dc", screen_text(1, 1, 2));
    EXPECT_EQ('e', screen_cell(2, 2).ch);
}

// A colour VGA with 16-line characters: the normal cursor is lines 14-15.
TEST(VideoBios, AnswersAsColourVga) {
    VideoRegs ega;
    ega.ax = 0x1200;
    ega.bx = 0x0010;
    int10(ega);
    // A changed BL shows that the call was answered.
    EXPECT_NE(0x10, ega.bx & 0xFF);
    EXPECT_EQ(0, ega.bx >> 8);
    VideoRegs font;
    font.ax = 0x1130;
    int10(font);
    EXPECT_EQ(16, font.cx);
}

TEST(Cp437, LiteralsAndRoundTrip) {
    constexpr std::string_view s = "▓▒█ é ♥"_cp;
    ASSERT_EQ(7u, s.size());
    EXPECT_EQ(0xB2, static_cast<uint8_t>(s[0]));
    EXPECT_EQ(0xB1, static_cast<uint8_t>(s[1]));
    EXPECT_EQ(0xDB, static_cast<uint8_t>(s[2]));
    EXPECT_EQ(0x82, static_cast<uint8_t>(s[4]));
    EXPECT_EQ(0x03, static_cast<uint8_t>(s[6]));
    // Codes below 32 are left out of the round trip.
    for (int b = 32; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(one, cp437::from_utf8(cp437::to_utf8(one))) << b;
    }
}

}  // namespace
