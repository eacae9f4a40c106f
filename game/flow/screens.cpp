// Title screen, main menu, banner, message box and the return to the BBS.
// Everything goes through the terminal operations.
#include "game/flow/screens.h"

#include <string>

#include "door/terminal/terminal.h"
#include "game/flow/menu_choices.h"
#include "game/game_session.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/watch_server.h"

namespace {

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

void put(int x, int y, std::string_view text, int fore, int back = 0) {
    door_goto(x, y);
    door_set_color(fore, back);
    door_print(text);
}

void print_in(std::string_view text, int fore, int back = 0) {
    door_set_color(fore, back);
    door_print(text);
}

// The Tool-Shack banner, 30 columns by 4 rows.
constexpr std::string_view kBanner[4] = {
    "┌┬┐      ┬     ┌──┬        ┬  "_cp,
    " │ ┌─┐┌─┐│     └─┐├─┐┌─┐┌──│┌┘"_cp,
    " │ │ ││ ││  ──   ││ │┌─┤│  ├┴┐"_cp,
    " ┴ └─┘└─┘└─    ──┘┴ ┴└─┴└──┴ ┴"_cp,
};

// "───────── SOLITAIRE ─────────" under the banner.
void draw_solitaire_rule(int y) {
    put(26, y, "───────── "_cp, 4);
    print_in("SOLITAIRE ", 15);
    print_in("─────────"_cp, 4);
}

// A frame row of the form edge, inner, fill, inner, edge where every "▒" is
// light grey and the rest red.
void frame_row(int x, int y, std::string_view left, std::string_view fill, int fill_count,
               std::string_view right) {
    door_goto(x, y);
    print_in("▓"_cp, 4);
    print_in("▒"_cp, 7);
    print_in(left, 4);
    if (!fill.empty()) print_in(repeat(fill, fill_count), 4);
    door_print(right);
    print_in("▒"_cp, 7);
    print_in("▓"_cp, 4);
}

// A framed area: solid rows, a top edge of ▀, side rows with an interior of
// `inner` spaces, a bottom edge of ▄.
void draw_frame(int x, int top, int inner, int side_rows, int width) {
    put(x, top, repeat("▓"_cp, width), 4);
    frame_row(x, top + 1, "█"_cp, "▀"_cp, inner, "█"_cp);
    for (int i = 0; i < side_rows; ++i) {
        door_goto(x, top + 2 + i);
        print_in("▓"_cp, 4);
        print_in("▒"_cp, 7);
        print_in("▌"_cp, 4);
        door_print(std::string(static_cast<std::size_t>(inner), ' '));
        door_print("▐"_cp);
        print_in("▒"_cp, 7);
        print_in("▓"_cp, 4);
    }
    frame_row(x, top + 2 + side_rows, "█"_cp, "▄"_cp, inner, "█"_cp);
    put(x, top + 3 + side_rows, repeat("▓"_cp, width), 4);
}

// Title screen rows 9-13: the sides of the frame, the interior left blank.
void title_side(int y) {
    door_goto(10, y);
    print_in("▓"_cp, 4);
    print_in("▒"_cp, 7);
    print_in("▌"_cp, 4);
    door_goto(70, y);
    print_in("▐"_cp, 4);
    print_in("▒"_cp, 7);
    print_in("▓"_cp, 4);
}

void title_band(int y, std::string_view fill, int fill_count, std::string_view text) {
    door_goto(10, y);
    print_in("▓"_cp, 4);
    print_in("▒"_cp, 7);
    print_in(std::string("█"_cp) + repeat(fill, fill_count), 4);
    print_in(text, 15, 4);
    print_in(repeat(fill, fill_count) + std::string("█"_cp), 4, 0);
    print_in("▒"_cp, 7);
    print_in("▓"_cp, 4);
}

}  // namespace

void draw_banner(int top) {
    for (int i = 0; i < 4; ++i) put(26, top + i, kBanner[i], 7);
}

void draw_message_box(bool clear_first) {
    if (clear_first) door_clear_screen();
    draw_banner(4);
    draw_solitaire_rule(8);
    draw_frame(20, 9, 35, 6, 41);
}

void show_title_screen() {
    watch_set_activity("title screen");
    door_clear_screen();
    put(10, 4, repeat("▄"_cp, 63), 4);
    const std::string rule = repeat("▒"_cp, 18) + " " + repeat("─"_cp, 25) + " " + repeat("▒"_cp, 18);
    put(10, 5, rule, 4);
    put(10, 6, repeat("▓"_cp, 18), 4);
    print_in("   Kestrel Ware Presents   ", 7);
    print_in(repeat("▓"_cp, 18), 4);
    put(10, 7, rule, 4);

    // Row 8: the name on red, between the top edge of the frame.
    door_goto(10, 8);
    print_in("▓"_cp, 4);
    print_in("▒"_cp, 7);
    print_in(std::string("█"_cp) + repeat("▀"_cp, 15), 4);
    print_in("    Tool-Shack Solitaire   ", 14, 4);
    print_in(repeat("▀"_cp, 15) + std::string("█"_cp), 4, 0);
    print_in("▒"_cp, 7);
    print_in("▓"_cp, 4);

    for (int y = 9; y <= 13; ++y) title_side(y);
    title_band(14, "▄"_cp, 22, " Version 1.2 ");

    // (clang 14 crashes on std::string(""_cp) in a variable's initializer)
    const std::string edge = repeat("▒"_cp, 4) + repeat("─"_cp, 55) + repeat("▒"_cp, 4);
    put(10, 15, edge, 4);
    put(10, 16, "▓▓▓▓"_cp, 4);
    put(69, 16, "▓▓▓▓"_cp, 4);
    put(10, 17, edge, 4);
    put(10, 18, repeat("▀"_cp, 63), 4);

    put(30, 23, "* *", 14);
    print_in(" Press Any Key ", 15);
    print_in("* *", 14);
    door_read_key();
}

void show_main_menu() {
    door_clear_screen();
    draw_banner(3);
    draw_solitaire_rule(7);
    draw_frame(25, 8, 25, 8, 31);
    put(28, 10, "    ", 15);
    door_print("M A I N   M E N U    ");
    static constexpr std::string_view kChoices[6] = {
        " Play Solitaire    ", " View Score Card   ", " View Daily Champs ",
        " View Daily Scores ", " Instructions      ", " Return To BBS     ",
    };
    for (int i = 0; i < 6; ++i) {
        door_goto(28, 12 + i);
        door_print("   ");
        print_in("[", 7);
        print_in(std::string(1, static_cast<char>('1' + i)), 15);
        print_in("]", 7);
        print_in(kChoices[i], 14);
    }
}

void main_menu() {
    for (;;) {
        watch_set_activity("main menu");
        show_main_menu();
        uint8_t key;
        do key = door_read_key();
        while (key < '1' || key > '6');
        switch (key) {
            case '1':
                menu_play_solitaire();
                break;
            case '2':
                menu_view_score_card();
                break;
            case '3':
                menu_view_daily_champs();
                break;
            case '4':
                menu_view_daily_scores();
                break;
            case '5':
                menu_instructions();
                break;
            case '6':
                return_to_bbs();
                return;
        }
    }
}

void return_to_bbs() {
    door_clear_screen();
    door_goto(1, 1);
    door_set_color(15, 0);
    door_print_line("Tool-Shack Solitaire");
    door_goto(1, 3);
    print_in("Returning To ", 14);
    print_in(game.settings.game_bbs_name, 12);
    door_print("...");
    clock_delay(500);
}
