// Title screen, main menu screen, banner, message box and the return to the
// BBS.
// Everything goes through the terminal operations.
#include "game/flow/screens.h"

#include <string>

#include "door/terminal/terminal.h"
#include "game/game_session.h"
#include "game/screen/screen.h"
#include "platform/core/cp437.h"
#include "platform/os/wait.h"
#include "platform/watch_socket/watch_server.h"

namespace {

using namespace colour;

// The Tool-Shack banner, 30 columns by 4 rows.
constexpr std::string_view kBanner[4] = {
    "┌┬┐      ┬     ┌──┬        ┬  "_cp,
    " │ ┌─┐┌─┐│     └─┐├─┐┌─┐┌──│┌┘"_cp,
    " │ │ ││ ││  ──   ││ │┌─┤│  ├┴┐"_cp,
    " ┴ └─┘└─┘└─    ──┘┴ ┴└─┴└──┴ ┴"_cp,
};

// "───────── SOLITAIRE ─────────" under the banner.
void draw_solitaire_rule(int y) {
    put_at(26, y, "───────── "_cp, red);
    put("SOLITAIRE ", white);
    put("─────────"_cp, red);
}

// A frame row of the form edge, inner, fill, inner, edge where every "▒" is
// light grey and the rest red.
void frame_row(int x, int y, std::string_view left, std::string_view fill, int fill_count,
               std::string_view right) {
    door_goto(x, y);
    put("▓"_cp, red);
    put("▒"_cp, light_grey);
    put(left, red);
    if (!fill.empty()) put(repeat(fill, fill_count), red);
    door_print(right);
    put("▒"_cp, light_grey);
    put("▓"_cp, red);
}

// A framed area: solid rows, a top edge of ▀, side rows with an interior of
// `inner` spaces, a bottom edge of ▄.
void draw_frame(int x, int top, int inner, int side_rows, int width) {
    put_at(x, top, repeat("▓"_cp, width), red);
    frame_row(x, top + 1, "█"_cp, "▀"_cp, inner, "█"_cp);
    for (int i = 0; i < side_rows; ++i) {
        door_goto(x, top + 2 + i);
        put("▓"_cp, red);
        put("▒"_cp, light_grey);
        put("▌"_cp, red);
        door_print(std::string(static_cast<std::size_t>(inner), ' '));
        door_print("▐"_cp);
        put("▒"_cp, light_grey);
        put("▓"_cp, red);
    }
    frame_row(x, top + 2 + side_rows, "█"_cp, "▄"_cp, inner, "█"_cp);
    put_at(x, top + 3 + side_rows, repeat("▓"_cp, width), red);
}

// Title screen rows 9-13: the sides of the frame, the interior left blank.
void title_side(int y) {
    door_goto(10, y);
    put("▓"_cp, red);
    put("▒"_cp, light_grey);
    put("▌"_cp, red);
    door_goto(70, y);
    put("▐"_cp, red);
    put("▒"_cp, light_grey);
    put("▓"_cp, red);
}

void title_band(int y, std::string_view fill, int fill_count, std::string_view text) {
    door_goto(10, y);
    put("▓"_cp, red);
    put("▒"_cp, light_grey);
    put(std::string("█"_cp) + repeat(fill, fill_count), red);
    put(text, white, red);
    put(repeat(fill, fill_count) + std::string("█"_cp), red, black);
    put("▒"_cp, light_grey);
    put("▓"_cp, red);
}

}  // namespace

void draw_banner(int top) {
    for (int i = 0; i < 4; ++i) put_at(26, top + i, kBanner[i], light_grey);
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
    put_at(10, 4, repeat("▄"_cp, 63), red);
    const std::string rule =
        repeat("▒"_cp, 18) + " " + repeat("─"_cp, 25) + " " + repeat("▒"_cp, 18);
    put_at(10, 5, rule, red);
    put_at(10, 6, repeat("▓"_cp, 18), red);
    put("   Kestrel Ware Presents   ", light_grey);
    put(repeat("▓"_cp, 18), red);
    put_at(10, 7, rule, red);

    // Row 8: the name on red, between the top edge of the frame.
    door_goto(10, 8);
    put("▓"_cp, red);
    put("▒"_cp, light_grey);
    put(std::string("█"_cp) + repeat("▀"_cp, 15), red);
    put("    Tool-Shack Solitaire   ", yellow, red);
    put(repeat("▀"_cp, 15) + std::string("█"_cp), red, black);
    put("▒"_cp, light_grey);
    put("▓"_cp, red);

    for (int y = 9; y <= 13; ++y) title_side(y);
    title_band(14, "▄"_cp, 22, " Version 1.2 ");

    // (clang 14 crashes on std::string(""_cp) in a variable's initializer)
    const std::string edge = repeat("▒"_cp, 4) + repeat("─"_cp, 55) + repeat("▒"_cp, 4);
    put_at(10, 15, edge, red);
    put_at(10, 16, "▓▓▓▓"_cp, red);
    put_at(69, 16, "▓▓▓▓"_cp, red);
    put_at(10, 17, edge, red);
    put_at(10, 18, repeat("▀"_cp, 63), red);

    put_at(30, 23, "* *", yellow);
    put(" Press Any Key ", white);
    put("* *", yellow);
    door_read_key();
}

void show_main_menu() {
    door_clear_screen();
    draw_banner(3);
    draw_solitaire_rule(7);
    draw_frame(25, 8, 25, 8, 31);
    put_at(28, 10, "    ", white);
    door_print("M A I N   M E N U    ");
    static constexpr std::string_view kChoices[6] = {
        " Play Solitaire    ", " View Score Card   ", " View Daily Champs ",
        " View Daily Scores ", " Instructions      ", " Return To BBS     ",
    };
    for (int i = 0; i < 6; ++i) {
        door_goto(28, 12 + i);
        door_print("   ");
        put("[", light_grey);
        put(std::string(1, static_cast<char>('1' + i)), white);
        put("]", light_grey);
        put(kChoices[i], yellow);
    }
}

void return_to_bbs() {
    door_clear_screen();
    door_goto(1, 1);
    door_set_color(white, black);
    door_print_line("Tool-Shack Solitaire");
    door_goto(1, 3);
    put("Returning To ", yellow);
    put(game_run.settings.game_bbs_name, light_red);
    door_print("...");
    wait_delay(500);
}
