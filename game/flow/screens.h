// The game's framing screens: title, main menu, the Tool-Shack banner, the
// framed message box and the closing lines.  The menu's loop is main_menu's.
#pragma once

// Draws the four-row Tool-Shack banner at column 26 from row `top`.
void draw_banner(int top);
// The framed message box with a blank interior (rows 11-16, columns 23-57);
// each screen then writes its own interior rows.
void draw_message_box(bool clear_first);
void show_title_screen();
void show_main_menu();
void return_to_bbs();
