// The door from start to the main menu and back to the BBS, as the sysop
// sees it on the local console.
#include <gtest/gtest.h>

#include "tests/support/test_machine.h"

namespace {

// Given no argument, we expect the two error lines in 14 and 12 and the end
// after 2 seconds with code 0.
TEST(StartUp, NoArgumentShowsTwoErrorLines) {
    TestMachine m;
    // The program ends by itself here, so run gives the exit code 0 and not kWaitingForInput,
    // which the title and menu tests get.
    EXPECT_EQ(0, m.run({}));
    m.expect_text(1, 1, "ERROR: No Configuration File Specified On Command Line !! ", 14, 0);
    m.expect_text(1, 2, "Example: Toolshac Toolshac.cfg", 12, 0);
    EXPECT_EQ(2000, m.elapsed_ms());
    // Both error lines are local only: the caller gets not a single byte.
    EXPECT_EQ("", m.sent());
}

// Given a missing file, we expect the argument exactly as typed, no line end.
TEST(StartUp, MissingFileShowsTheArgumentAsTyped) {
    TestMachine m;
    EXPECT_EQ(0, m.run({"Some/Dir/NoSuch.CFG"}));
    m.expect_text(1, 1, "ERROR: Configuration File, ", 14, 0);
    // The columns follow from the lengths: the first piece is 27 characters, so the argument
    // starts at 1 + 27 = 28, and its 19 characters put the next piece at 47.
    m.expect_text(28, 1, "Some/Dir/NoSuch.CFG", 12, 0);
    m.expect_text(47, 1, " Does Not Exist !! ", 14, 0);
    // A blank first cell in row 2 shows that no example line follows, unlike the start with no
    // argument.
    EXPECT_EQ(' ', m.cell(1, 2).ch);
    EXPECT_EQ(2000, m.elapsed_ms());
}

TEST(StartUp, TitleScreenCellByCell) {
    TestMachine m;
    m.use_sample_setup();
    // No key is typed, so the run stops at the title and its cells can still be read.
    EXPECT_EQ(kWaitingForInput, m.run());
    // The replace covers the whole string, so none of the 189 spaces is left and the expected text
    // is just the 63 blocks built by the lambda, in columns 10 to 72.
    m.expect_text(10, 4,
                  std::string(63 * 3, ' ')
                      .replace(0, std::string::npos,
                               [] {
                                   std::string s;
                                   // The block takes three bytes in UTF-8, so it is appended as a
                                   // string; the count-and-char constructor could not repeat it.
                                   for (int i = 0; i < 63; ++i) s += "▄";
                                   return s;
                               }()),
                  4, 0);
    m.expect_text(28, 6, "   Kestrel Ware Presents   ", 7, 0);
    m.expect_text(10, 8, "▓", 4, 0);
    m.expect_text(11, 8, "▒", 7, 0);
    m.expect_text(12, 8, "█", 4, 0);
    // This text is 27 cells wide, so it fills columns 28 to 54 and the half block follows at 55.
    m.expect_text(28, 8, "    Tool-Shack Solitaire   ", 14, 4);
    m.expect_text(55, 8, "▀", 4, 0);
    // The right edge mirrors the left one: 12 and 70, 11 and 71, 10 and 72 each add up to 82.
    m.expect_text(70, 8, "█", 4, 0);
    m.expect_text(71, 8, "▒", 7, 0);
    m.expect_text(72, 8, "▓", 4, 0);
    m.expect_text(10, 9, "▓", 4, 0);
    m.expect_text(12, 9, "▌", 4, 0);
    m.expect_text(70, 13, "▐", 4, 0);
    m.expect_text(35, 14, " Version 1.2 ", 15, 4);
    m.expect_text(10, 15, "▒▒▒▒───", 4, 0);
    m.expect_text(69, 16, "▓▓▓▓", 4, 0);
    m.expect_text(30, 23, "* *", 14, 0);
    m.expect_text(33, 23, " Press Any Key ", 15, 0);
    m.expect_text(48, 23, "* *", 14, 0);
}

// One menu line: its screen row, the digit shown between the brackets, and the label padded with
// spaces to 19 cells.
struct MenuRow {
    int row;
    char key;
    const char* text;
};

TEST(MainMenu, ChoicesCellByCell) {
    TestMachine m;
    m.use_sample_setup();
    // The one key leaves the title; with no second key the run stops at the menu.
    m.type(" ");
    EXPECT_EQ(kWaitingForInput, m.run());
    m.expect_text(26, 7, "───────── ", 4, 0);
    m.expect_text(36, 7, "SOLITAIRE ", 15, 0);
    m.expect_text(46, 7, "─────────", 4, 0);
    m.expect_text(25, 8, "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓", 4, 0);
    m.expect_text(26, 9, "▒", 7, 0);
    m.expect_text(27, 9, "█▀▀", 4, 0);
    m.expect_text(32, 10, "M A I N   M E N U    ", 15, 0);
    const MenuRow rows[] = {{12, '1', " Play Solitaire    "}, {13, '2', " View Score Card   "},
                            {14, '3', " View Daily Champs "}, {15, '4', " View Daily Scores "},
                            {16, '5', " Instructions      "}, {17, '6', " Return To BBS     "}};
    for (const MenuRow& r : rows) {
        m.expect_text(31, r.row, "[", 7, 0);
        m.expect_text(32, r.row, std::string(1, r.key), 15, 0);
        m.expect_text(33, r.row, "]", 7, 0);
        m.expect_text(34, r.row, r.text, 14, 0);
        // Column 53 is right after the label, 34 + 19, so a label of another length would no
        // longer meet the edge.
        m.expect_text(53, r.row, "▐", 4, 0);
        m.expect_text(54, r.row, "▒", 7, 0);
    }
    m.expect_text(25, 18, "▓", 4, 0);
    m.expect_text(26, 18, "▒", 7, 0);
    m.expect_text(27, 18, "█▄▄▄", 4, 0);
    m.expect_text(25, 19, "▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓", 4, 0);
}

// Given the menu, "6" shows the closing lines and ends half a second later.
TEST(MainMenu, ReturnToBbs) {
    TestMachine m;
    m.use_sample_setup();
    // Both keys are queued before the run: the space is used up by the title and the 6 reaches the
    // menu.
    m.type(" ").type("6");
    EXPECT_EQ(0, m.run());
    m.expect_text(1, 1, "Tool-Shack Solitaire", 15, 0);
    m.expect_text(1, 3, "Returning To ", 14, 0);
    m.expect_text(14, 3, "Kestrel Ware BBS...", 12, 0);
}

}  // namespace
