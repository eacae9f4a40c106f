// The sysop's local console as the door uses it: rows 1-24 for the game,
// row 25 for the status line; colour only with COLOR (MONO leaves the
// attribute alone); the cursor shape of the video adapter; the screen mode
// saved at start and restored at the end.
#pragma once

#include <cstdint>
#include <string_view>

void local_window_game();   // rows 1-24
void local_window_whole();  // all 25 rows (the status line)
void local_goto(int x, int y);
int local_where_x();
int local_where_y();
void local_write(std::string_view text);
void local_write_line(std::string_view text);
void local_clear_window();
void local_clear_eol();
// Set the attribute's foreground (0-31: 16-31 blink) / background (0-7);
// nothing changes with MONO.
void local_set_foreground(int colour);
void local_set_background(int colour);
void local_hide_cursor();
void local_show_cursor();  // the adapter's normal two-line underline
uint16_t local_normal_cursor_shape();
uint8_t local_screen_mode();
void local_set_screen_mode(uint8_t mode);
// The sysop's keyboard is there to type on (false without a terminal).
bool local_keyboard_present();
bool local_key_waiting();
uint8_t local_read_key();
