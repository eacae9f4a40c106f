// The instructions viewer.  The help text is the sysop's file Toolshac.Hlp
// in the door's directory; page 3 also shows three example hands painted
// with the game's own card painter, whose cursor is kept for the play screen.
// Game code: everything goes through the door_* operations.
#include "game/standings/instructions.h"

#include <string>

#include "door/terminal/terminal.h"
#include "game/cards/card_faces.h"
#include "game/game_session.h"
#include "game/screen/screen.h"
#include "game/standings/standings_text.h"
#include "platform/core/cp437.h"
#include "platform/pc/files.h"
#include "platform/watch_socket/watch_server.h"

namespace {

using namespace colour;

constexpr const char* kHelpFile = "Toolshac.Hlp";
constexpr int kLinesPerPage = 17;
constexpr int kPages = 7;
constexpr int kFirstPageRow = 5;

void draw_title() {
    door_goto(21, 1);
    put("**", yellow);
    put(" Tool-shack Solitaire Instructions ", white);
    door_set_color(yellow, black);
    door_print_line("**");
    const int rule = shade(red, light_grey);
    door_goto(21, 2);
    door_set_color(rule, black);
    door_print_line(repeat("■"_cp, 39));
    door_goto(1, 4);
    door_print(repeat("▀"_cp, 80));
    door_goto(1, 22);
    door_print(repeat("▀"_cp, 80));
    door_set_color(white, black);
}

// The help file being shown: a Ctrl-Z (the old DOS end-of-file mark) ends
// the text like the end of the file itself.
struct HelpText {
    DosFile file;
    bool ended = false;
};

// The next line of the help text; an empty line past its end.
std::string next_line(HelpText& help) {
    std::string line;
    if (help.ended) return line;
    if (!file_read_line(help.file, line, 255)) {
        help.ended = true;
        return std::string();
    }
    const std::size_t eof_mark = line.find('\x1A');
    if (eof_mark != std::string::npos) {
        line.erase(eof_mark);
        help.ended = true;
    }
    return line;
}

// Prints the page's 17 lines as lines from row 5 (rows 5 to 21).
void print_page(HelpText& help) {
    door_goto(1, kFirstPageRow);
    for (int i = 0; i < kLinesPerPage; ++i) door_print_line(next_line(help));
}

// Page 3's example hands: a play of four (3♦ … 3♣), a play of two
// (A♣ … 7♣) and a split (4♣ 4♥ in the middle).
struct ExampleWindow {
    int16_t row;
    CardCode cards[4];
};
constexpr ExampleWindow kExamples[] = {
    {9, {1, 50, 32, 14}},
    {13, {25, 45, 21, 18}},
    {17, {37, 15, 28, 47}},
};

// Each example is painted like a hand window, from column 14.
void draw_example_windows() {
    for (const ExampleWindow& w : kExamples) {
        card_cursor = CardCursor{14, w.row};
        for (int i = 0; i < 4; ++i) {
            paint_card(w.cards[i]);
            if (i == 3) break;
            paint_separator();
            card_cursor.x = static_cast<int16_t>(card_cursor.x + 1);
        }
    }
}

// Blanks the page area, rows 5 to 21, whole rows.
void clear_page_area() {
    door_set_color(white, black);
    for (int row = kFirstPageRow; row < kFirstPageRow + kLinesPerPage; ++row) {
        door_goto(1, row);
        door_clear_eol();
    }
}

}  // namespace

void show_instructions() {
    const WatchActivity activity("instructions");
    door_clear_screen();
    HelpText help;
    if (!try_open_read(kHelpFile, help.file)) return;
    const CardCursor saved_cursor = card_cursor;
    draw_title();
    for (int page = 1; page <= kPages; ++page) {
        door_set_color(white, black);
        print_page(help);
        if (page == 3) draw_example_windows();
        if (page == kPages) break;
        print_more_prompt(shade(yellow, white));
        if (!read_more_answer()) break;
        door_goto(35, 23);
        door_print("            ");
        clear_page_area();
    }
    print_press_any_key_stars();
    door_read_key();
    card_cursor = saved_cursor;
    file_close(help.file);
}
