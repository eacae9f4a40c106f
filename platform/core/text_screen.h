// The PC text screen: 80 x 25 cells of a CP437 character and an attribute
// byte (bits 0-3 foreground, 4-6 background, 7 blink), an output window with
// its cursor, and the current attribute.  Positions given to the window are
// relative to its top-left corner; one outside it is ignored.  The console
// draws this buffer on the sysop's terminal; tests read it directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
};

struct TextScreen {
    Cell cells[kScreenRows][kScreenColumns];
    // Window, absolute 1-based corners.
    int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
    // Cursor, absolute 1-based.
    int x = 1, y = 1;
    uint8_t attr = 0x07;
    uint16_t cursor_shape = 0x0607;  // CH start line, CL end line; bit 13 of CH hides it
    uint8_t video_mode = 3;
    bool changed = true;  // something differs from what the console last drew
    int bells = 0;        // BEL characters written, not yet sounded by the console
};

extern TextScreen text_screen;

void screen_reset();
void screen_window(int left, int top, int right, int bottom);
void screen_goto(int x, int y);  // relative to the window
int screen_where_x();            // relative to the window
int screen_where_y();
void screen_write(std::string_view text);
void screen_write_line(std::string_view text);
void screen_clear();      // the window, with the current attribute; cursor to (1, 1)
void screen_clear_eol();  // from the cursor to the window's right edge
void screen_set_attr(uint8_t attr);
uint8_t screen_attr();
void screen_set_foreground(int colour);  // 0-15, 16-31 with blink
void screen_set_background(int colour);  // 0-7
bool screen_cursor_visible();

// The cell at absolute (x, y), 1-based.
const Cell& screen_cell(int x, int y);
// The characters of absolute row y from column x, `count` long.
std::string screen_text(int x, int y, int count);

// A line to print on the sysop's terminal after the console is given back
// (the screen itself vanishes with the alternate screen).
void screen_note_after_exit(std::string_view line);
std::string take_notes_after_exit();
