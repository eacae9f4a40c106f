// The static game board (colour and plain), the key help, the prompt area,
// the counters, the hand rows and the row pointer.  Every row of the board is
// sent as door_print pieces in their colours, so the caller's terminal and
// the sysop's console get the same screen.
#include "game/cards/board.h"

#include <string>
#include <string_view>

#include "door/terminal/terminal.h"
#include "game/game_session.h"
#include "game/screen/screen.h"
#include "platform/core/cp437.h"

namespace {

// The colours of the board's items in one version.
struct BoardColours {
    int frame;  // ▓ █ ▀ ▄ ▌ ▐, the heading ▒ runs, rows 1, 2, 22 and 17, 21 of the counters
    int shade;     // the ▒ just inside the frames
    int label;     // field and counter labels
    int heading;   // " High Score For Today ", " Menu Options ", " SOLITAIRE "
    int title;     // the Tool-Shack drawing
    int rule;      // the ─ runs of row 5 and the ▓ runs of the bottom bar
    int bar_fore;  // the bottom bar's texts
    int bar_back;
};

using namespace colour;
constexpr BoardColours kColourBoard = {red, light_grey, yellow, white, light_grey, red, white, red};
constexpr BoardColours kPlainBoard = {light_grey, light_grey, white, white,
                                      white,      light_grey, white, black};

const BoardColours& board_colours() {
    return game_run.color_display ? kColourBoard : kPlainBoard;
}

// The game's name as a line drawing, 29 columns wide, rows 1-4 from column 43.
constexpr std::string_view kTitleRows[4] = {
    "═╦═      ╥    ╔═╕ ╥        ╥ "_cp,
    " ║ ╔╗ ╔╗ ║    ╚═╗ ╠╗ ═╗ ╔╕ ║╓"_cp,
    " ║ ║║ ║║ ║ ══   ║ ║║ ╔╣ ║  ╟┤"_cp,
    " ╨ ╚╝ ╚╝ ╙    ╘═╝ ╨╨ ╚╩ ╚╛ ╨╙"_cp,
};

constexpr int kTitleColumn = 43;
constexpr int kLeftPanelWidth = 34;
constexpr int kCounterPanelColumn = 41;

std::string spaces(int count) {
    return std::string(static_cast<std::size_t>(count), ' ');
}

// "▓▒█", run × bar, "█▒▓": the panels' solid rows.  `edge_shade` gives the
// ▒ of the edges their inner colour (the rows inside the frame).
void solid_row(std::string_view bar, int run, bool edge_shade) {
    const BoardColours& c = board_colours();
    const int edge = edge_shade ? c.shade : c.frame;
    put("▓"_cp, c.frame);
    put("▒"_cp, edge);
    put("█"_cp, c.frame);
    put(repeat(bar, run), c.frame);
    put("█"_cp, c.frame);
    put("▒"_cp, edge);
    put("▓"_cp, c.frame);
}

// "▓▒▌" opening a framed row and "▐▒▓" closing it.
void open_framed() {
    const BoardColours& c = board_colours();
    put("▓"_cp, c.frame);
    put("▒"_cp, c.shade);
    put("▌"_cp, c.frame);
}

void close_framed() {
    const BoardColours& c = board_colours();
    put("▐"_cp, c.frame);
    put("▒"_cp, c.shade);
    put("▓"_cp, c.frame);
}

// A field row of the left panel: "▓▒▌ ", the label, blanks to column 30.
void label_row(std::string_view label) {
    open_framed();
    put(std::string(" ") + std::string(label) + spaces(27 - static_cast<int>(label.size())),
        board_colours().label);
    close_framed();
}

// A heading row of the left panel: "▓▒█", ▒ run, heading, ▒ run, "█▒▓".
void heading_row(int shade_run, std::string_view heading) {
    const BoardColours& c = board_colours();
    put("▓"_cp, c.frame);
    put("▒"_cp, c.shade);
    put("█"_cp, c.frame);
    put(repeat("▒"_cp, shade_run), c.frame);
    put(heading, c.heading);
    put(repeat("▒"_cp, shade_run), c.frame);
    put("█"_cp, c.frame);
    put("▒"_cp, c.shade);
    put("▓"_cp, c.frame);
}

void empty_framed_row() {
    open_framed();
    put(spaces(28), board_colours().label);
    close_framed();
}

// Blanks from the end of the left panel up to `column`.
void gap_to(int column) {
    put(spaces(column - kLeftPanelWidth - 1), black);
}

void title_row(int index) {
    gap_to(kTitleColumn);
    put(kTitleRows[index], board_colours().title);
}

void solitaire_rule() {
    const BoardColours& c = board_colours();
    gap_to(kTitleColumn);
    put(repeat("─"_cp, 9), c.rule);
    put(" SOLITAIRE ", c.heading);
    put(repeat("─"_cp, 9), c.rule);
}

void counter_row(std::string_view label) {
    gap_to(kCounterPanelColumn);
    open_framed();
    put(label, board_colours().label);
    put(spaces(5), board_colours().label);
    close_framed();
}

void counter_edge(std::string_view bar) {
    gap_to(kCounterPanelColumn);
    solid_row(bar, 27, false);
}

void end_row() {
    door_print_line("");
}

// Row 23: the time and hand fields between ▓ runs.
void bottom_bar() {
    const BoardColours& c = board_colours();
    put(repeat("▓"_cp, 4), c.rule);
    put(" Time In:    Time Out:    ", c.bar_fore, c.bar_back);
    put(repeat("▓"_cp, 15), c.rule);
    put(" Playing Hand    Of    ", c.bar_fore, c.bar_back);
    put(repeat("▓"_cp, 11), c.rule);
}

// "[", key, "]" then the words, with the colours of one version.
void key_piece(std::string_view key, std::string_view words) {
    put("[", light_grey);
    put(key, white);
    if (game_run.color_display) {
        put("]", light_grey);
        put(words, yellow);
    } else {
        put(std::string("]") + std::string(words), light_grey);
    }
}

}  // namespace

void draw_board() {
    const BoardColours& c = board_colours();
    door_clear_screen();
    door_goto(1, 1);  // not every caller's terminal homes the cursor on a clear

    put(repeat("▓"_cp, kLeftPanelWidth), c.frame);  // row 1
    title_row(0);
    end_row();
    solid_row("▀"_cp, 28, false);  // row 2
    title_row(1);
    end_row();
    label_row("Name:");  // row 3
    title_row(2);
    end_row();
    label_row("Date:");  // row 4
    title_row(3);
    end_row();
    label_row("Days Played:");  // row 5
    solitaire_rule();
    end_row();
    label_row("Hands Won:    Free:");  // rows 6-8
    end_row();
    label_row("Today's Score:");
    end_row();
    label_row("Monthly Score:");
    end_row();
    solid_row("▄"_cp, 28, true);  // row 9
    end_row();
    heading_row(3, " High Score For Today ");  // row 10
    end_row();
    solid_row("▀"_cp, 28, true);  // row 11
    end_row();
    label_row("Name:");  // rows 12-13
    end_row();
    label_row("High Score:");
    end_row();
    solid_row("▄"_cp, 28, true);  // row 14
    end_row();
    heading_row(7, " Menu Options ");  // row 15
    end_row();
    solid_row("▀"_cp, 28, true);  // row 16
    end_row();

    empty_framed_row();  // rows 17-21: the options box beside the counters
    counter_edge("▀"_cp);
    end_row();
    empty_framed_row();
    counter_row("    Cards Left    :   ");
    end_row();
    empty_framed_row();
    counter_row("    Cards Played  :   ");
    end_row();
    empty_framed_row();
    counter_row("    Cards In Hand :   ");
    end_row();
    empty_framed_row();
    counter_edge("▄"_cp);
    end_row();

    solid_row("▄"_cp, 28, false);  // row 22
    end_row();
    bottom_bar();  // row 23, without a line end
}

void draw_key_help() {
    door_goto(9, 17);
    key_piece("ENTER", "  Draw Card");
    door_goto(10, 18);
    key_piece("2", " Play 2 Cards");
    door_goto(10, 19);
    key_piece("4", " Play 4 Cards");
    door_goto(9, 20);
    key_piece("SPACE", " Split Hand");
    door_goto(7, 21);
    key_piece("H", "elp ");
    key_piece("S", "cores ");
    key_piece("Q", "uit  ");
}

void clear_prompt_area() {
    door_set_color(black, black);
    struct Blank {
        int x, y, width;
    };
    constexpr Blank kBlanks[] = {{4, 17, 28}, {7, 18, 20}, {4, 19, 28}, {4, 20, 27}, {4, 21, 26}};
    for (const Blank& b : kBlanks) {
        door_goto(b.x, b.y);
        door_print(spaces(b.width));
    }
}

void show_counters(const GameState& state) {
    show_counters(state.stock_count, state.cards_played,
                  state.main_hand.held + state.split_hand.held);
}

void show_counters(int stock, int played, int in_hand) {
    const int values[3] = {stock, played, in_hand};
    door_set_color(white, black);
    for (int i = 0; i < 3; ++i) {
        door_goto(64, 18 + i);
        door_print("  ");
        door_goto(64, 18 + i);
        door_print(std::to_string(values[i]));
    }
}

void clear_hand_area(int top_row) {
    for (int row = top_row; row < top_row + 3; ++row) clear_from(35, row);
}

void paint_window(const CardRow& hand, int top_row) {
    card_cursor = {kWindowColumn, static_cast<int16_t>(top_row)};
    for (int i = hand.first_shown; i <= hand.top_index; ++i) {
        paint_card(hand.cards[i]);
        if (i != hand.top_index) {
            paint_separator();
            ++card_cursor.x;
        }
    }
}

void draw_pointer(int row) {
    door_set_color(light_grey, black);
    print_at(kPointerColumn, row, ">");
}

void erase_pointer(int row) {
    print_at(kPointerColumn, row, " ");
}

void draw_pointer_line() {
    const int words = shade(yellow, white);
    door_goto(46, 22);
    put("Use ", words);
    put("[", light_grey);
    put("5", white);
    put("]", light_grey);
    put(" To Move Pointer", words);
}
