// Terminal operations: every screen and key of the game goes through these.
// Each output goes to the caller as ANSI (unless local_mode) and is drawn on
// the sysop's console (unless local_screen_off); keys come from either side.
// Game code never writes to the console or the port directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TerminalState {
    uint8_t cur_fore = 7;
    uint8_t cur_back = 0;
    uint8_t local_fore = 7;
    uint8_t local_back = 0;
    std::string command_stack;
    bool stacking_on = false;  // ";" command stacking in door_read_line
    uint16_t idle_polls = 0;
    // A sysop key may have changed row 25 (the help, the minutes after F7 or
    // F8): the key wait refreshes it soon, not only on the minute.
    bool refresh_soon = false;
    // door_key_waiting's answers of "no" in a row (up to the quiet count),
    // and when it last answered so (monotonic ms, -1 after a "yes").
    int quiet_pauses = 0;
    int64_t last_no_at = -1;
    // Where the 0 of an extended local key came from (a watcher or the
    // keyboard), so that its scan code is read from the same side.
    enum class ScanFrom : uint8_t { none, watcher, keyboard } scan_from = ScanFrom::none;
    // A local key door_key_waiting took off the keyboard (0 none): the
    // next key wait returns it.
    uint8_t taken_local_key = 0;
};

extern TerminalState door_terminal;

// Where the terminal operations call into the call guard.  Start-up fills
// them from call_guard_hooks() (call_guard.cpp); tests replace single entries
// to count or end them.  An empty entry is skipped.
struct DoorHooks {
    // door_carrier_lost; never returns.
    void (*carrier_lost)() = nullptr;
    // door_update_status; may end the program.
    void (*update_status)() = nullptr;
    // door_sysop_key: F1-F10, the key to deliver, 0 none.
    uint8_t (*sysop_key)(int function) = nullptr;
    // door_give_slice (environment.h).
    void (*give_slice)() = nullptr;
    // door_check_time: the time limit without drawing; may end the program.
    void (*check_time)() = nullptr;
    // door_next_minute_at: when the minutes left next change (monotonic ms).
    int64_t (*next_deadline)() = nullptr;
};

extern DoorHooks door_hooks;

void terminal_reset();

// The door's one carrier watch: on a remote call whose line has dropped, the
// carrier-lost hook runs (and ends the program).  Every loop that waits for
// the caller, and the output to the caller, asks it.
void door_check_carrier();

void door_print(std::string_view text);
void door_print_line(std::string_view text);
void door_print_char(char c);
void door_goto(int x, int y);
// door_goto (x, y) then door_print (text), with the caller's bytes handed
// to the link as one piece (the listings print a field at a time).
void door_print_at(int x, int y, std::string_view text);
void door_clear_screen();
void door_clear_eol();
void door_set_foreground(int f);
void door_set_background(int b);
void door_set_color(int f, int b);
void door_set_color_pair(int f, int b);
void door_send_remote(std::string_view text);

uint8_t door_read_key();
bool door_key_waiting();
std::string door_read_line();
int16_t door_read_number();

// Converts a line as door_read_number does: leading spaces, an optional sign
// and decimal digits, or "$" and hexadecimal digits; anything else gives 0.
int16_t door_number_value(std::string_view line);

// The local colour memory, set as the terminal operations set it.
void door_local_foreground(int f);
void door_local_background(int b);
