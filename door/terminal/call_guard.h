// The call guard: the call clock, the sysop's status line on row 25, the
// sysop's function keys, the chat, eject, carrier loss and the exit handler.
// It runs inside the key wait of the terminal operations; every way it ends
// the call goes through end_program(0) and so through the exit handler.
#pragma once

#include <cstdint>

// ---- the call clock (call_guard.cpp) ----------------------------------------
// Whole minutes since start_time (one midnight crossing at most).
int16_t door_minutes_used();
// time_allowed - minutes used + time_adjust, as a 16-bit signed value.
int16_t door_minutes_left();
void door_start_clock();  // start_time := now
// The monotonic time (clock_monotonic_ms) at which the next whole minute of
// the call clock begins: when the minutes left change.
int64_t door_next_minute_at();

// ---- the status line (status_line.cpp) --------------------------------------
// Redraws row 25 as needed and rewrites the minutes left; ends the call (CR LF
// to the caller, exit code 0) when the time limit is on and less than one
// minute is left.
void door_update_status();
// The time limit alone, without drawing (the key wait with the status line
// off, the wait for a slow caller's line): ends the call as above.
void door_check_time();
// Puts the key help on row 25, or takes it away at the next refresh.
void door_toggle_help();

// ---- the sysop's keys (call_guard.cpp, chat.cpp) ----------------------------
// F1-F10 from the local keyboard: the key code to deliver (0 = none).
uint8_t door_sysop_key(int function);
// The chat on rows 19-24 of both screens, until Escape.
void door_chat();
[[noreturn]] void door_eject();
[[noreturn]] void door_carrier_lost();

// Installs the exit handler in front of any earlier one (and remembers the
// screen mode to give back).
void door_install_exit_handler();

// The terminal's hooks as the running door fills them: every entry is one of
// the handlers above (or the time slice of environment.h).
struct DoorHooks;
DoorHooks call_guard_hooks();
