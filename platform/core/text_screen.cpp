// The text screen stand-in: the cell buffer with window, cursor and the
// control characters the PC's console output understood (BEL, BS, LF, CR).
#include "platform/core/text_screen.h"

#include <algorithm>

// Cursor and window edges are absolute and count from 1, while the cell array counts from 0; hence
// the "- 1" at each access.
TextScreen text_screen;

namespace {
std::string notes;

// Copies from the top down, so each row is read before it is overwritten. Only columns inside the
// window move, and the freed bottom row takes the current attribute.
void scroll_window_up() {
    TextScreen& s = text_screen;
    for (int row = s.top; row < s.bottom; ++row)
        for (int col = s.left; col <= s.right; ++col)
            s.cells[row - 1][col - 1] = s.cells[row][col - 1];
    for (int col = s.left; col <= s.right; ++col)
        s.cells[s.bottom - 1][col - 1] = Cell{' ', s.attr};
}

// The column stays as it is; on the window's last row the text moves up instead of the cursor
// going down.
void line_feed() {
    TextScreen& s = text_screen;
    if (s.y < s.bottom)
        ++s.y;
    else
        scroll_window_up();
}

void put_char(uint8_t ch) {
    TextScreen& s = text_screen;
    switch (ch) {
        case 7:
            ++s.bells;  // sounded by the console on its next present
            s.changed = true;
            return;
        case 8:
            // Backspace only moves the cursor, stops at the window's left edge and erases nothing.
            if (s.x > s.left) --s.x;
            return;
        case 10:
            line_feed();
            return;
        case 13:
            s.x = s.left;
            return;
        default:
            break;
    }
    s.cells[s.y - 1][s.x - 1] = Cell{ch, s.attr};
    // The wrap happens at once, not with the next character: filling the last column of the bottom
    // row already scrolls the window.
    if (++s.x > s.right) {
        s.x = s.left;
        line_feed();
    }
}
}  // namespace

void screen_reset() {
    text_screen = TextScreen{};
    notes.clear();
}

void screen_window(int left, int top, int right, int bottom) {
    // An impossible window is ignored as a whole, leaving the old window and cursor in place.
    if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
        top > bottom)
        return;
    TextScreen& s = text_screen;
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
    s.x = left;
    s.y = top;
}

void screen_goto(int x, int y) {
    TextScreen& s = text_screen;
    // x and y count from the window's corner: with left 5, x 3 means screen column 7. A target
    // outside the window leaves the cursor where it was.
    const int ax = s.left + x - 1;
    const int ay = s.top + y - 1;
    if (x < 1 || y < 1 || ax > s.right || ay > s.bottom) return;
    s.x = ax;
    s.y = ay;
}

int screen_where_x() {
    return text_screen.x - text_screen.left + 1;
}
int screen_where_y() {
    return text_screen.y - text_screen.top + 1;
}

void screen_write(std::string_view text) {
    TextScreen& s = text_screen;
    for (char c : text) {
        const auto ch = static_cast<uint8_t>(c);
        // A character that neither is a control nor ends the row is just
        // stored; put_char sees to the rest.
        if (ch > 13 && s.x < s.right) {
            s.cells[s.y - 1][s.x - 1] = Cell{ch, s.attr};
            ++s.x;
            continue;
        }
        put_char(ch);
    }
    s.changed = true;
}

void screen_write_line(std::string_view text) {
    screen_write(text);
    // These bypass screen_write, whose changed flag, set just before, also covers a scroll caused
    // here.
    put_char(13);
    put_char(10);
}

void screen_clear() {
    TextScreen& s = text_screen;
    for (int row = s.top; row <= s.bottom; ++row)
        for (int col = s.left; col <= s.right; ++col) s.cells[row - 1][col - 1] = Cell{' ', s.attr};
    s.x = s.left;
    s.y = s.top;
    s.changed = true;
}

void screen_clear_eol() {
    TextScreen& s = text_screen;
    // Clears from the cursor to the window's edge, not the screen's, and leaves the cursor in
    // place.
    for (int col = s.x; col <= s.right; ++col) s.cells[s.y - 1][col - 1] = Cell{' ', s.attr};
    s.changed = true;
}

void screen_set_attr(uint8_t attr) {
    text_screen.attr = attr;
}
uint8_t screen_attr() {
    return text_screen.attr;
}

void screen_set_foreground(int colour) {
    // Keeps the background bits and rebuilds the rest: attribute 0x17 with colour 30 gives 0x9E. A
    // colour without bit 0x10 clears the top bit.
    uint8_t a = text_screen.attr & 0x70;
    a |= static_cast<uint8_t>(colour & 0x0F);
    if (colour & 0x10) a |= 0x80;
    text_screen.attr = a;
}

void screen_set_background(int colour) {
    // Keeps the foreground and the top bit; only three bits of the colour count, so 0x9E with
    // colour 4 or 12 gives 0xCE.
    text_screen.attr = static_cast<uint8_t>((text_screen.attr & 0x8F) | ((colour & 0x07) << 4));
}

bool screen_cursor_visible() {
    return (text_screen.cursor_shape & 0x2000) == 0;
}

const Cell& screen_cell(int x, int y) {
    // Takes absolute screen positions, not window ones; a position outside gives the nearest edge
    // cell. The reference is to the live buffer, so later writes show through it.
    x = std::clamp(x, 1, kScreenColumns);
    y = std::clamp(y, 1, kScreenRows);
    return text_screen.cells[y - 1][x - 1];
}

std::string screen_text(int x, int y, int count) {
    std::string out;
    // Stops at the screen's right edge, so the result may be shorter than count.
    for (int i = 0; i < count && x + i <= kScreenColumns; ++i)
        out += static_cast<char>(screen_cell(x + i, y).ch);
    return out;
}

void screen_note_after_exit(std::string_view line) {
    notes.append(line);
    notes += '\n';
}

std::string take_notes_after_exit() {
    std::string out;
    // Taking the notes empties them, so they are handed out once.
    out.swap(notes);
    return out;
}
