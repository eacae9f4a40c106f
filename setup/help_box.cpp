// The help box and its texts.  Every text stands on the box's red
// background; first lines on row 19, second lines on row 20.
#include "setup/help_box.h"

#include <string>
#include <string_view>

#include "platform/core/cp437.h"
#include "setup/screen_paint.h"

namespace toolsetup {

namespace {

// Draws one red help panel on the text screen and fills it with up to two lines of text, looked up
// by field or fixed for the confirmation. Both show functions repaint the empty panel first, which
// erases the previous help, and then paint the lines that have a column. Nothing is remembered
// between calls except the screen itself. The output colour stays as the last paint set it, so it
// must be set again before typed keys are shown.
constexpr int kBlack = 0, kRed = 4, kLightGrey = 7, kDarkGrey = 8, kYellow = 14, kWhite = 15;

// The text is neither clipped nor wrapped here, so it must end by column 64, the last cell before
// the right edge. From column 20 that allows 45 characters, which the nonstandard IRQ line uses up
// (20 + 45 - 1 = 64); from column 18 it allows 47.
struct HelpLine {
    int column = 0;  // 0: no line
    int colour = 0;
    std::string_view text;
};

struct HelpText {
    HelpLine first, second;
};

// In FieldId order.
constexpr HelpText kFieldHelp[kFieldCount] = {
    {{20, kWhite, "         Enter Your First Name Here."_cp}, {}},
    {{20, kWhite, "         Enter Your Last Name Here."_cp}, {}},
    {{20, kWhite, "   Enter Path & Filename To ANSI Bulletin. "_cp}, {}},
    {{20, kWhite, "  Enter Path & Filename To ASCII Bulletin. "_cp}, {}},
    {{20, kWhite, "         Enter The Name Of Your BBS. "_cp},
     {20, kYellow, "            Ex: Kestrel Ware BBS"_cp}},
    {{20, kWhite, " Enter The Number Of Hands Allowed Per Day."_cp},
     {20, kYellow, "            Value Must Be 1 - 5."_cp}},
    {{18, kWhite, "Enter The Number Of Make Up Days Allowed Daily."_cp},
     {20, kYellow, "            Value Must Be 0 - 5."_cp}},
    {{20, kWhite, " Do You Want Mono Display On The Local End? "_cp},
     {20, kYellow, "                  [Yes/No] "_cp}},
    {{18, kYellow, "CALLINFO, DOORSYS, PCB12, PCB14, PCB15, PHOENIX"_cp},
     {18, kYellow, "          QUICK, RBBS, SPITFIRE, WWIV"_cp}},
    {{18, kWhite, " If Your Drop File Does Not Contain The Comport"_cp},
     {18, kWhite, " (PCB12), Specify 1,2,3,4. Enter 0 If Otherwise"_cp}},
    {{20, kWhite, "  Are You Using A FOSSIL Driver? [Yes/No]"_cp},
     {20, kYellow, "       If You Are Using X00, Enter X."_cp}},
    {{20, kWhite, " If You Lock Your BPS Rate, Enter It Here."_cp}, {}},
    {{20, kWhite, "If You Are Using A Nonstandard IRQ, Enter The"_cp},
     {20, kWhite, "        Comport And IRQ #. Ex: 03E8 5. "_cp}},
    {{20, kWhite, "   Maximum Time Allowed For User To Play."_cp},
     {20, kYellow, "      Leave Blank For No Restriction."_cp}},
    {{20, kWhite, "Do You Want The Status Line Displayed [Y/N] "_cp}, {}},
    {{20, kWhite, "     Enter Status Line Foreground Color "_cp},
     {20, kYellow, "           A Value Between 0 - 15. "_cp}},
    {{20, kWhite, "     Enter Status Line Background Color "_cp},
     {20, kYellow, "            A Value Between 0 - 7. "_cp}},
};

constexpr HelpText kConfirmationHelp = {{20, kWhite, "     Is The Above Information Correct ?"_cp},
                                        {}};

constexpr int kLeft = 17, kTop = 18;

void show_help(const HelpText& help) {
    draw_help_box();
    if (help.first.column)
        paint(help.first.column, kTop + 1, help.first.text, help.first.colour, kRed);
    if (help.second.column)
        paint(help.second.column, kTop + 2, help.second.text, help.second.colour, kRed);
}

}  // namespace

// Same raised look and shadow as the setup frame.
void draw_help_box() {
    // The corner and 47 dashes fill columns 17-64; the right corner at 65 is painted apart because
    // its colour differs, and the shadow takes 66.
    paint(kLeft, kTop, std::string("┌"_cp) + repeat_glyph("─"_cp, 47), kLightGrey, kRed);
    paint(kLeft + 48, kTop, "┐"_cp, kBlack, kRed);
    paint(kLeft + 49, kTop, "▄"_cp, kDarkGrey, kBlack);
    for (int row = kTop + 1; row <= kTop + 2; ++row) {
        paint(kLeft, row, std::string("│"_cp) + std::string(47, ' '), kLightGrey, kRed);
        paint(kLeft + 48, row, "│"_cp, kBlack, kRed);
        paint(kLeft + 49, row, "█"_cp, kDarkGrey, kBlack);
    }
    paint(kLeft, kTop + 3, "└"_cp, kLightGrey, kRed);
    paint(kLeft + 1, kTop + 3, repeat_glyph("─"_cp, 47) + std::string("┘"_cp), kBlack, kRed);
    paint(kLeft + 49, kTop + 3, "█"_cp, kDarkGrey, kBlack);
    // The leading space keeps column 17 unshaded, so the shadow covers 18-66, one cell right of
    // the box.
    paint(kLeft, kTop + 4, std::string(" ") + repeat_glyph("▀"_cp, 49), kDarkGrey, kBlack);
}

// The enum value is the table index: FieldId::mono is 7 and takes the eighth entry, so a new field
// needs its help at the matching position.
void show_field_help(FieldId field) {
    show_help(kFieldHelp[static_cast<std::size_t>(field)]);
}

void show_confirmation_help() {
    show_help(kConfirmationHelp);
}

}  // namespace toolsetup
