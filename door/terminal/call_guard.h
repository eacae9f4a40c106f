// The call guard: the call clock, the sysop's status line on row 25, the
// sysop's function keys, the chat, eject, carrier loss and the exit handler.
// It runs inside the key wait of the terminal operations.
#pragma once

#include <cstdint>

int16_t door_minutes_used();
int16_t door_minutes_left();
void door_start_clock();  // start_time := now
void door_update_status();
uint8_t door_sysop_key(int function);
void door_toggle_help();
void door_chat();
[[noreturn]] void door_eject();
[[noreturn]] void door_carrier_lost();
// Installs the exit handler in front of any earlier one.
void door_install_exit_handler();
