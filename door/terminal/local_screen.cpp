// Local console operations over the text screen and video BIOS stand-ins.
#include "door/terminal/local_screen.h"

#include "door/door_session.h"
#include "door/terminal/keys.h"
#include "door/terminal/terminal.h"
#include "platform/core/text_screen.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/video_bios.h"
#include "platform/watch_socket/watch_server.h"

void local_window_game() {
    screen_window(1, 1, 80, 24);
}
void local_window_whole() {
    screen_window(1, 1, 80, 25);
}
void local_goto(int x, int y) {
    screen_goto(x, y);
}
int local_where_x() {
    return screen_where_x();
}
int local_where_y() {
    return screen_where_y();
}
void local_write(std::string_view text) {
    screen_write(text);
}
void local_write_line(std::string_view text) {
    screen_write_line(text);
}
void local_clear_window() {
    screen_clear();
}
void local_clear_eol() {
    screen_clear_eol();
}

void local_set_foreground(int colour) {
    if (door_session.local_color) screen_set_foreground(colour);
}

void local_set_background(int colour) {
    if (door_session.local_color) screen_set_background(colour);
}

void local_hide_cursor() {
    VideoRegs r;
    r.ax = 0x0100;
    r.cx = 0x2000;
    int10(r);
}

// Cell height h from the adapter: EGA/VGA report it; otherwise 14 on a
// monochrome card and 8 on CGA.  The cursor is lines h-2 and h-1.
uint16_t local_normal_cursor_shape() {
    VideoRegs ega;
    ega.ax = 0x1200;
    ega.bx = 0x0010;
    int10(ega);
    int h;
    if ((ega.bx & 0xFF) != 0x10) {
        VideoRegs font;
        font.ax = 0x1130;
        int10(font);
        h = font.cx;
    } else {
        h = ((int11() >> 4) & 3) == 3 ? 14 : 8;
    }
    return static_cast<uint16_t>(((h - 2) << 8) | (h - 1));
}

void local_show_cursor() {
    VideoRegs r;
    r.ax = 0x0100;
    r.cx = local_normal_cursor_shape();
    int10(r);
}

uint8_t local_screen_mode() {
    VideoRegs r;
    r.ax = 0x0F00;
    int10(r);
    return r.ax & 0xFF;
}

void local_set_screen_mode(uint8_t mode) {
    VideoRegs r;
    r.ax = mode;
    int10(r);
}

bool local_keyboard_present() {
    return keyboard_present();
}
// A watcher's keys count as the local keyboard's (local_read_key, with
// the watch seam).  An extended key's 0 and scan code come from one source.
bool local_key_waiting() {
    return watch_key_waiting() || keyboard_key_waiting();
}

uint8_t local_read_key() {
    using ScanFrom = TerminalState::ScanFrom;
    ScanFrom& from = door_terminal.scan_from;
    if (from == ScanFrom::watcher && !watch_key_waiting()) from = ScanFrom::none;
    if (from == ScanFrom::keyboard && !keyboard_key_waiting()) from = ScanFrom::none;
    const bool watcher =
        from == ScanFrom::watcher || (from == ScanFrom::none && watch_key_waiting());
    const uint8_t k = watcher ? watch_read_key() : keyboard_read_key();
    if (k == key::kExtended && from == ScanFrom::none)
        from = watcher ? ScanFrom::watcher : ScanFrom::keyboard;
    else
        from = ScanFrom::none;
    return k;
}
