// The sysop's status line on row 25 of the local screen: the caller's name,
// the title with the node number and the minutes left, or the key help.  The
// caller never sees it.  Row 25 lies outside the game's window, so it is
// drawn through the whole-screen window, and the game's window, cursor and
// colours are put back afterwards.
#include <algorithm>
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/core/cp437.h"
#include "platform/core/program_end.h"
#include "platform/watch_socket/watch_server.h"

namespace {

constexpr int kRow = 25;
constexpr int kTimeLabelColumn = 65;
constexpr int kMinutesColumn = 77;
constexpr std::string_view kTitle = "Tool-Shack Solitaire v1.2";
constexpr std::string_view kHelp =
    " F1=Help Toggle │ F2=Chat │ F7=+5Min │ F8=-5Min │ F10=Eject │"_cp;

// What the game had on the local screen before row 25 was drawn.
struct SavedLocal {
    int x, y;
    uint8_t fore, back;
};

// Hides the cursor, opens the whole screen and sets the status colours.
SavedLocal open_status_row() {
    const SavedLocal saved{local_where_x(), local_where_y(), door_terminal.local_fore,
                           door_terminal.local_back};
    local_hide_cursor();
    local_window_whole();
    door_local_foreground(door_session.status_fore);
    door_local_background(door_session.status_back);
    return saved;
}

// Gives the game back its colours, its 24-row window and its cursor.
void close_status_row(const SavedLocal& saved) {
    door_local_foreground(saved.fore);
    door_local_background(saved.back);
    local_window_game();
    local_goto(saved.x, saved.y);
    if (!door_session.local_screen_off) local_show_cursor();
}

void write_at(int x, std::string_view text) {
    local_goto(x, kRow);
    local_write(text);
}

// Name at column 1, the title and node centred on column 40, the label.
void draw_whole_row() {
    local_goto(1, kRow);
    local_clear_eol();
    write_at(1, door_session.user_first_name + " " + door_session.user_last_name);
    const std::string title =
        std::string(kTitle) + " - Node " + std::to_string(door_session.node_number);
    write_at(40 - static_cast<int>(title.size()) / 2, title);
    write_at(kTimeLabelColumn, "Time Left: ");
}

// The minutes at column 77.  Column 80 is the last cell of the screen and
// writing there scrolls the whole screen, so a number wider than the three
// columns 77-79 is moved left to end at column 79 (the blank columns 75 and
// 76 are cleared with it, so a shorter number later leaves nothing behind).
void write_minutes(int16_t minutes) {
    const std::string text = std::to_string(minutes);
    local_goto(kMinutesColumn - 2, kRow);
    local_clear_eol();
    write_at(std::min(kMinutesColumn, 80 - static_cast<int>(text.size())), text);
}

// Time is up: the caller gets an empty line and the call goes back to the BBS.
[[noreturn]] void end_call_for_time() {
    watch_set_end_cause(WatchEnd::time_up);
    local_show_cursor();
    door_print_line("");
    door_delete_lock_if_held();
    end_program(0);
}

// The same from the status row: the game's window and cursor are put back
// first, so the local new line lands where the caller's does.
[[noreturn]] void end_call_time_up(const SavedLocal& saved) {
    close_status_row(saved);
    end_call_for_time();
}

}  // namespace

void door_update_status() {
    const SavedLocal saved = open_status_row();
    if (door_session.status_redraw) {
        draw_whole_row();
        door_session.status_redraw = false;
    }
    const int16_t left = door_minutes_left();
    if (door_session.time_limit_on && left < 1) end_call_time_up(saved);
    write_minutes(left);
    close_status_row(saved);
}

void door_check_time() {
    if (!door_session.time_limit_on || door_minutes_left() >= 1) return;
    end_call_for_time();
}

// The help is written every time; a second F1 only asks the next refresh to
// bring the name and node back.
void door_toggle_help() {
    const SavedLocal saved = open_status_row();
    local_goto(1, kRow);
    local_clear_eol();
    local_write(kHelp);
    close_status_row(saved);
    if (door_session.help_shown) {
        door_session.help_shown = false;
        door_session.status_redraw = true;
    } else {
        door_session.help_shown = true;
    }
}
