// The setup screen as the sysop sees it, cell by cell: the first field,
// every field's help and cursor, typing and Backspace, the one-key and
// status-colour blanks, the confirmation, and N starting over.
#include "setup/setup_screen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/text_screen.h"
#include "setup/field_table.h"
#include "setup/setup_test_run.h"

using toolsetup::FieldId;

namespace {

// Colour letters of the pictures below: foreground on background.
const std::map<char, uint8_t> kColours = {
    {'.', 0x00},  // 0 on 0: the cleared screen
    {'r', 0x0C},  // 12 on 0: the title's stars
    {'y', 0x0E},  // 14 on 0: the title
    {'f', 0x47},  // 7 on 4: frame, lit edges and interior
    {'d', 0x40},  // 0 on 4: frame, dark edges
    {'s', 0x08},  // 8 on 0: shadow
    {'Y', 0x4E},  // 14 on 4: labels and yellow help
    {'W', 0x4F},  // 15 on 4: white help
    {'i', 0x70},  // 0 on 7: empty input cells
    {'g', 0x77},  // 7 on 7: the BBS type's first cell
    {'t', 0x07},  // 7 on 0: what the sysop typed, and blanked cells
};

using Picture = std::vector<std::string>;

// The screen while the first field waits for its first key.
const Picture kFirstFieldText = {
    "                  ** Tool-Shack Solitaire v1.2 Setup Program **                 ",
    "┌─────────────────────────────────────────────────────────────────────────────┐▄",
    "│ Sysop's First Name:           # Of Make Up Days:    Serial Port & IRQ #:    │█",
    "│                                                                             │█",
    "│ Sysop's Last Name:            Local Monochrome:     Maximum Time Allowed:   │█",
    "│                                                                             │█",
    "│ ANSI Bulletin Path:           Type Of BBS:          Status Line Toggle:     │█",
    "│                                                                             │█",
    "│ ASCII Bulletin Path:          Comport Specified:    Status Line Foreground: │█",
    "│                                                                             │█",
    "│ Name Of Your BBS:             Fossil Driver:        Status Line Background: │█",
    "│                                                                             │█",
    "│ Number Of Hands Per Day:      Locked Baud Rate:                             │█",
    "│                                                                             │█",
    "└─────────────────────────────────────────────────────────────────────────────┘█",
    " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "                                                                                ",
    "                ┌───────────────────────────────────────────────┐▄              ",
    "                │           Enter Your First Name Here.         │█              ",
    "                │                                               │█              ",
    "                └───────────────────────────────────────────────┘█              ",
    "                 ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀              ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
};

const Picture kFirstFieldColours = {
    "..................rrryyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyrr.................",
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYYfffffffffffYYYYYYYYYYYYYYYYYYffffYYYYYYYYYYYYYYYYYYYYffffds",
    "ffiiiiiiiiiiiiiiiiiiiiiiiiiiffffiiffffffffffffffffffffiiiiiiifffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYffffffffffffYYYYYYYYYYYYYYYYYfffffYYYYYYYYYYYYYYYYYYYYYfffds",
    "ffiiiiiiiiiiiiiiiiiiiiiiiiiiffffiiffffffffffffffffffffiiiiffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYYfffffffffffYYYYYYYYYYYYffffffffffYYYYYYYYYYYYYYYYYYYfffffds",
    "ffiiiiiiiiiiiiiiiiiiiiiiiiiiffffgiiiiiiiiiiiiiiiffffffiiffffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYYYffffffffffYYYYYYYYYYYYYYYYYYffffYYYYYYYYYYYYYYYYYYYYYYYfds",
    "ffiiiiiiiiiiiiiiiiiiiiiiiiiiffffiiffffffffffffffffffffiiffffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYfffffffffffffYYYYYYYYYYYYYYffffffffYYYYYYYYYYYYYYYYYYYYYYYfds",
    "ffiiiiiiiiiiiiiiiiiiiiiiiiiiffffiiffffffffffffffffffffiiffffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYYYYYYYffffffYYYYYYYYYYYYYYYYYfffffffffffffffffffffffffffffds",
    "ffiiffffffffffffffffffffffffffffiiiiiiiiffffffffffffffffffffffffffffffffffffffds",
    "fdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddds",
    "ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss",
    "................................................................................",
    "................ffffffffffffffffffffffffffffffffffffffffffffffffds..............",
    "................fffWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWfffffffffds..............",
    "................ffffffffffffffffffffffffffffffffffffffffffffffffds..............",
    "................fdddddddddddddddddddddddddddddddddddddddddddddddds..............",
    "................ssssssssssssssssssssssssssssssssssssssssssssssssss..............",
    "................................................................................",
    "................................................................................",
    "................................................................................",
};

// At the confirmation, after the answers of kAnswered.
const Picture kConfirmationText = {
    "                  ** Tool-Shack Solitaire v1.2 Setup Program **                 ",
    "┌─────────────────────────────────────────────────────────────────────────────┐▄",
    "│ Sysop's First Name:           # Of Make Up Days:    Serial Port & IRQ #:    │█",
    "│ Mary                          2                     03E8 5                  │█",
    "│ Sysop's Last Name:            Local Monochrome:     Maximum Time Allowed:   │█",
    "│ Ann                           N                     60                      │█",
    "│ ANSI Bulletin Path:           Type Of BBS:          Status Line Toggle:     │█",
    "│ bul/T.ANS                     DOORSYS               Y                       │█",
    "│ ASCII Bulletin Path:          Comport Specified:    Status Line Foreground: │█",
    "│ bul/T.ASC                     2                     7                       │█",
    "│ Name Of Your BBS:             Fossil Driver:        Status Line Background: │█",
    "│ Cold Harbour                  X                     1                       │█",
    "│ Number Of Hands Per Day:      Locked Baud Rate:                             │█",
    "│ 3                             19200                                         │█",
    "└─────────────────────────────────────────────────────────────────────────────┘█",
    " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
    "                                                                                ",
    "                ┌───────────────────────────────────────────────┐▄              ",
    "                │       Is The Above Information Correct ?      │█              ",
    "                │                                               │█              ",
    "                └───────────────────────────────────────────────┘█              ",
    "                 ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀              ",
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
};

const Picture kConfirmationColours = {
    "..................rrryyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyrr.................",
    "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYYfffffffffffYYYYYYYYYYYYYYYYYYffffYYYYYYYYYYYYYYYYYYYYffffds",
    "ffttttiiiiiiiiiiiiiiiiiiiiiiffffttffffffffffffffffffffttttttifffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYffffffffffffYYYYYYYYYYYYYYYYYfffffYYYYYYYYYYYYYYYYYYYYYfffds",
    "fftttiiiiiiiiiiiiiiiiiiiiiiiffffttffffffffffffffffffffttiiffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYYfffffffffffYYYYYYYYYYYYffffffffffYYYYYYYYYYYYYYYYYYYfffffds",
    "fftttttttttiiiiiiiiiiiiiiiiifffftttttttiiiiiiiiiffffffttffffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYYYffffffffffYYYYYYYYYYYYYYYYYYffffYYYYYYYYYYYYYYYYYYYYYYYfds",
    "fftttttttttiiiiiiiiiiiiiiiiiffffttffffffffffffffffffffttffffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYfffffffffffffYYYYYYYYYYYYYYffffffffYYYYYYYYYYYYYYYYYYYYYYYfds",
    "ffttttttttttttiiiiiiiiiiiiiiffffttffffffffffffffffffffttffffffffffffffffffffffds",
    "ffYYYYYYYYYYYYYYYYYYYYYYYYffffffYYYYYYYYYYYYYYYYYfffffffffffffffffffffffffffffds",
    "ffttfffffffffffffffffffffffffffftttttiiiffffffffffffffffffffffffffffffffffffffds",
    "fdddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddds",
    "ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss",
    "................................................................................",
    "................ffffffffffffffffffffffffffffffffffffffffffffffffds..............",
    "................fffWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWffffffds..............",
    "................ffffffffffffffffffffffffffffffffffffffffffffffffds..............",
    "................fdddddddddddddddddddddddddddddddddddddddddddddddds..............",
    "................ssssssssssssssssssssssssssssssssssssssssssssssssss..............",
    "................................................................................",
    "................................................................................",
    "................................................................................",
};

const SetupTyping kAnswered = {.first = "Marx\by",
                               .type = "DOORSYS",
                               .port = "2",
                               .fossil = "X",
                               .rate = "19200",
                               .port_irq = "03E8 5",
                               .minutes = "60",
                               .fore = "16\r7",
                               .back = "8\r1"};

// Checks every cell against a picture; reports the first cell that differs.
void expect_picture(const Picture& text, const Picture& colours) {
    ASSERT_EQ(text.size(), 25u);
    ASSERT_EQ(colours.size(), 25u);
    for (int y = 1; y <= kScreenRows; ++y) {
        const std::string want = cp437::from_utf8(text[y - 1]);
        ASSERT_EQ(want.size(), 80u) << "picture row " << y;
        ASSERT_EQ(colours[y - 1].size(), 80u) << "colour row " << y;
        const std::string got = cp437::to_utf8(screen_text(1, y, kScreenColumns), false);
        for (int x = 1; x <= kScreenColumns; ++x) {
            const Cell& c = screen_cell(x, y);
            ASSERT_EQ(c.ch, static_cast<uint8_t>(want[x - 1]))
                << "(" << x << "," << y << ") row: " << got;
            ASSERT_EQ(int(c.attr), int(kColours.at(colours[y - 1][x - 1])))
                << "colour at (" << x << "," << y << ") row: " << got;
        }
    }
}

void expect_cursor(int x, int y) {
    EXPECT_EQ(text_screen.x, x);
    EXPECT_EQ(text_screen.y, y);
}

void expect_cells(int x, int y, const std::string& utf8, uint8_t attr) {
    const std::string want = cp437::from_utf8(utf8);
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Cell& c = screen_cell(x + static_cast<int>(i), y);
        EXPECT_EQ(c.ch, static_cast<uint8_t>(want[i])) << "(" << x + i << "," << y << ")";
        EXPECT_EQ(int(c.attr), int(attr)) << "(" << x + i << "," << y << ")";
    }
}

// Given a fresh start, we expect the whole setup screen with the first
// field's help, the cursor on its first cell and typed keys in 7 on 0.
TEST(SetupScreen, FirstField) {
    SetupTempDir dir;
    EXPECT_EQ(run_toolsetup_on_keys(""), kSetupWaiting);
    expect_picture(kFirstFieldText, kFirstFieldColours);
    expect_cursor(3, 4);
    EXPECT_EQ(screen_attr(), 0x07);
}

// Given typing in a text field, we expect each key in 7 on 0 where it goes;
// Backspace blanks the last cell in 7 on 0 and leaves the cursor on it.
TEST(SetupScreen, TypingAndBackspaceInATextField) {
    SetupTempDir dir;
    run_toolsetup_on_keys("Mar");
    expect_cells(3, 4, "Mar", 0x07);
    expect_cells(6, 4, "                       ", 0x70);
    expect_cursor(6, 4);
    run_toolsetup_on_keys("Mar\b\b");
    expect_cells(3, 4, "M  ", 0x07);
    expect_cells(6, 4, " ", 0x70);
    expect_cursor(4, 4);
    run_toolsetup_on_keys("\b\bM");  // Backspace on an empty field changes nothing
    expect_cells(3, 4, "M", 0x07);
    expect_cells(4, 4, " ", 0x70);
    expect_cursor(4, 4);
}

// Given a full text field, we expect further keys neither shown nor kept.
TEST(SetupScreen, KeysPastTheLimitAreNotShown) {
    SetupTempDir dir;
    run_toolsetup_on_keys("ABCDEFGHIJKLMNOPQRSTUVWXYZ123");
    expect_cells(3, 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x07);
    expect_cells(29, 4, " ", 0x47);
    expect_cursor(29, 4);
}

// Given a one-key field, we expect its two cells blanked in 7 on 0 first, a
// key of its set shown, and Backspace blanking it again.
TEST(SetupScreen, OneKeyField) {
    SetupTempDir dir;
    const std::string to_hands = "a\rb\rc\rd\re\r";
    run_toolsetup_on_keys(to_hands);
    expect_cells(3, 14, "  ", 0x07);
    expect_cells(5, 14, " ", 0x47);
    expect_cursor(3, 14);
    run_toolsetup_on_keys(to_hands + "9\r4");
    expect_cells(3, 14, "4 ", 0x07);
    expect_cursor(4, 14);
    run_toolsetup_on_keys(to_hands + "4\b");
    expect_cells(3, 14, "  ", 0x07);
    expect_cursor(3, 14);
}

// Given a status colour out of range, we expect the field asked again: help
// redrawn, the cells the answer used blanked, the cursor back at the start.
TEST(SetupScreen, StatusColourAskedAgain) {
    SetupTempDir dir;
    const std::string keys = setup_keys_for({.fore = "100"});
    run_toolsetup_on_keys(keys.substr(0, keys.size() - 2));  // up to the background
    expect_cells(55, 10, "   ", 0x07);
    expect_cells(58, 10, " ", 0x47);
    expect_cells(55, 12, "  ", 0x70);
    expect_cursor(55, 10);
    expect_cells(20, 19, "     Enter Status Line Foreground Color ", 0x4F);
}

struct HelpCase {
    FieldId field;
    int x, y;  // the cursor: the field's first input cell
    int first_column, first_colour;
    const char* first;
    int second_column, second_colour;
    const char* second;
};

const HelpCase kHelpCases[] = {
    {FieldId::first_name, 3, 4, 20, 15, "         Enter Your First Name Here.", 0, 0, ""},
    {FieldId::last_name, 3, 6, 20, 15, "         Enter Your Last Name Here.", 0, 0, ""},
    {FieldId::ansi_bulletin, 3, 8, 20, 15, "   Enter Path & Filename To ANSI Bulletin. ", 0, 0, ""},
    {FieldId::ascii_bulletin, 3, 10, 20, 15, "  Enter Path & Filename To ASCII Bulletin. ", 0, 0,
     ""},
    {FieldId::bbs_name, 3, 12, 20, 15, "         Enter The Name Of Your BBS. ", 20, 14,
     "            Ex: Kestrel Ware BBS"},
    {FieldId::hands_per_day, 3, 14, 20, 15, " Enter The Number Of Hands Allowed Per Day.", 20, 14,
     "            Value Must Be 1 - 5."},
    {FieldId::make_up_days, 33, 4, 18, 15, "Enter The Number Of Make Up Days Allowed Daily.", 20,
     14, "            Value Must Be 0 - 5."},
    {FieldId::mono, 33, 6, 20, 15, " Do You Want Mono Display On The Local End? ", 20, 14,
     "                  [Yes/No] "},
    {FieldId::bbs_type, 33, 8, 18, 14, "CALLINFO, DOORSYS, PCB12, PCB14, PCB15, PHOENIX", 18, 14,
     "          QUICK, RBBS, SPITFIRE, WWIV"},
    {FieldId::port_answer, 33, 10, 18, 15, " If Your Drop File Does Not Contain The Comport", 18,
     15, " (PCB12), Specify 1,2,3,4. Enter 0 If Otherwise"},
    {FieldId::fossil, 33, 12, 20, 15, "  Are You Using A FOSSIL Driver? [Yes/No]", 20, 14,
     "       If You Are Using X00, Enter X."},
    {FieldId::locked_rate, 33, 14, 20, 15, " If You Lock Your BPS Rate, Enter It Here.", 0, 0, ""},
    {FieldId::port_and_irq, 55, 4, 20, 15, "If You Are Using A Nonstandard IRQ, Enter The", 20, 15,
     "        Comport And IRQ #. Ex: 03E8 5. "},
    {FieldId::max_minutes, 55, 6, 20, 15, "   Maximum Time Allowed For User To Play.", 20, 14,
     "      Leave Blank For No Restriction."},
    {FieldId::status_line, 55, 8, 20, 15, "Do You Want The Status Line Displayed [Y/N] ", 0, 0, ""},
    {FieldId::status_fore, 55, 10, 20, 15, "     Enter Status Line Foreground Color ", 20, 14,
     "           A Value Between 0 - 15. "},
    {FieldId::status_back, 55, 12, 20, 15, "     Enter Status Line Background Color ", 20, 14,
     "            A Value Between 0 - 7. "},
};

// One help row inside the box (columns 18-64): blanks in 7 on 4 around the
// text in its colour on 4.
void expect_help_row(int y, int column, int colour, const std::string& text) {
    std::string row(47, ' ');
    std::vector<uint8_t> attrs(47, 0x47);
    if (column) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            row[column - 18 + i] = text[i];
            attrs[column - 18 + i] = static_cast<uint8_t>(0x40 | colour);
        }
    }
    for (int i = 0; i < 47; ++i) {
        const Cell& c = screen_cell(18 + i, y);
        ASSERT_EQ(c.ch, static_cast<uint8_t>(row[i])) << "(" << 18 + i << "," << y << ")";
        ASSERT_EQ(int(c.attr), int(attrs[i])) << "(" << 18 + i << "," << y << ")";
    }
}

class SetupHelp : public testing::TestWithParam<HelpCase> {};

// Given the fields before it answered, we expect each field's help in the
// box (and nothing left of the help before), and the cursor on the field.
TEST_P(SetupHelp, EachFieldShowsItsHelp) {
    const HelpCase& c = GetParam();
    SetupTempDir dir;
    const std::string all = setup_keys_for({.fore = "7", .back = "1"});
    // Each field's answer in the default typing ends with one Enter.
    std::string keys;
    int fields_before = static_cast<int>(c.field);
    for (std::size_t i = 0; i < all.size() && fields_before > 0; ++i) {
        keys += all[i];
        if (all[i] == '\r') --fields_before;
    }
    EXPECT_EQ(run_toolsetup_on_keys(keys), kSetupWaiting);
    expect_help_row(19, c.first_column, c.first_colour, c.first);
    expect_help_row(20, c.second_column, c.second_colour, c.second);
    expect_cursor(c.x, c.y);
    EXPECT_EQ(screen_attr(), 0x07);
}

INSTANTIATE_TEST_SUITE_P(Fields, SetupHelp, testing::ValuesIn(kHelpCases));

// Given every field answered, we expect the answers on the screen and the
// confirmation's help.
TEST(SetupScreen, Confirmation) {
    SetupTempDir dir;
    EXPECT_EQ(run_toolsetup_on_keys(setup_keys_for(kAnswered)), kSetupWaiting);
    expect_picture(kConfirmationText, kConfirmationColours);
}

// Given keys other than Y and N at the confirmation, we expect nothing shown.
TEST(SetupScreen, ConfirmationKeysAreNotShown) {
    SetupTempDir dir;
    run_toolsetup_on_keys(setup_keys_for(kAnswered) + "abc123 \b\r");
    expect_picture(kConfirmationText, kConfirmationColours);
}

// Given N at the confirmation, we expect the screen drawn again with every
// field empty, waiting on the first field.
TEST(SetupScreen, NStartsOverFromEmptyFields) {
    SetupTempDir dir;
    EXPECT_EQ(run_toolsetup_on_keys(setup_keys_for(kAnswered) + "N"), kSetupWaiting);
    expect_picture(kFirstFieldText, kFirstFieldColours);
    expect_cursor(3, 4);
    EXPECT_FALSE(dir.has("TOOLSHAC.CFG"));
}

}  // namespace

namespace {

// Given a bulletin path longer than its 26 cells, we expect the cells to
// show its last 26 characters in 7 on 0 with the cursor right after them,
// and Backspace to bring back the character that scrolled out.
TEST(SetupScreen, BulletinPathScrollsWithinItsCells) {
    SetupTempDir dir;
    const std::string path = "/home/sysop/bbs/text/bulletins/toolshac.ans";  // 43 characters
    run_toolsetup_on_keys("M\rA\r" + path);
    expect_cells(3, 8, path.substr(path.size() - 26), 0x07);
    expect_cursor(29, 8);
    expect_cells(29, 8, " ", 0x47);
    run_toolsetup_on_keys("M\rA\r" + path + "\b");
    expect_cells(3, 8, path.substr(path.size() - 27, 26), 0x07);
    expect_cursor(29, 8);
    // Back to a path that fits: blanks where the end stood, the rest as typed.
    run_toolsetup_on_keys("M\rA\r" + path + std::string(20, '\b'));
    expect_cells(3, 8, path.substr(0, 23) + "   ", 0x07);
    expect_cursor(26, 8);
}

// Given a short path, we expect it drawn as every text field draws it: the
// untyped cells stay black on grey.
TEST(SetupScreen, ShortBulletinPathLeavesTheOtherCellsGrey) {
    SetupTempDir dir;
    run_toolsetup_on_keys("M\rA\rbul/x\b");
    expect_cells(3, 8, "bul/ ", 0x07);
    expect_cells(8, 8, std::string(21, ' '), 0x70);
    expect_cursor(7, 8);
}

}  // namespace
