// Terminal operations: ANSI to the caller, the same drawing on the local
// console, and the key wait that keeps the call guard running.
#include "door/terminal/terminal.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/terminal/caller_keys.h"
#include "door/terminal/keys.h"
#include "door/terminal/local_screen.h"
#include "platform/core/clock.h"
#include "platform/os/channels.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"
#include "platform/watch_socket/watch_server.h"

TerminalState door_terminal;
DoorHooks door_hooks;

namespace {

constexpr char kEsc = static_cast<char>(key::kEscape);
constexpr uint8_t kDelete = 127;

// PC colour order to ANSI colour order.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
int fore_code(int c) {
    return 30 + kAnsiColour[c % 8];
}
int back_code(int c) {
    return 40 + kAnsiColour[c % 8];
}

// Foreground classes: 0 plain, 1 bright, 2 blinking, 3 bright blinking.
int colour_class(int f) {
    return f / 8;
}

// The bold/blink prefix for a change of class, [new][current].
constexpr const char* kPrefix[4][4] = {
    {"", "0;", "0;", "0;"},
    {"1;", "", "0;1;", "0;1;"},
    {"5;", "0;5;", "", "0;5;"},
    {"1;5;", "5;", "1;", ""},
};

const char* prefix_for(int new_fore, int current_fore) {
    return kPrefix[colour_class(new_fore)][colour_class(current_fore)];
}
bool is_reset(const char* prefix) {
    return prefix[0] == '0';
}

void send_sequence(const std::string& params) {
    std::string s;
    s += kEsc;
    s += '[';
    s += params;
    s += 'm';
    door_send_remote(s);
}

// The cursor moves right by n as if text had been written; it stays where it
// is when that column is outside the window.
void advance_local_cursor(std::size_t n) {
    const int x = local_where_x() + static_cast<int>(n);
    if (x <= 80) local_goto(x, local_where_y());
}

// Reads one local key; F1-F10 go to the sysop key handler.  0 means none.
uint8_t read_local_key() {
    const uint8_t k = local_read_key();
    if (k == kDelete) return key::kBackspace;  // as the caller's DEL
    if (k != key::kExtended) return k;
    if (!local_key_waiting()) return 0;
    const uint8_t scan = local_read_key();
    if (scan >= key::kF1 && scan <= key::kF10 && door_hooks.sysop_key) {
        door_terminal.refresh_soon = true;
        return door_hooks.sysop_key(scan - key::kF1 + 1);
    }
    return 0;
}

// A refresh asked for (the help taken away) comes this soon, not only on
// the minute.
constexpr int64_t kRedrawSoonMs = 200;

// The earliest time anything the key wait shows or decides can change with
// no input: the next minute of the call clock (status line, time limit), a
// lone Escape becoming the Escape key, a refresh asked for (the help taken
// away, a sysop key).
int64_t key_wait_deadline() {
    const int64_t now = clock_monotonic_ms();
    int64_t d = door_hooks.next_deadline ? door_hooks.next_deadline() : now + 1000;
    for (const int64_t escape : {keyboard_escape_deadline(), caller_escape_deadline()})
        if (escape >= 0) d = std::min(d, escape);
    if (door_session.status_enabled && (door_session.status_redraw || door_terminal.refresh_soon))
        d = std::min(d, now + kRedrawSoonMs);
    return d;
}

// The status refresh of the key wait; with the status line off the time
// limit still holds.
void refresh_status() {
    door_terminal.refresh_soon = false;
    if (door_session.status_enabled) {
        if (door_hooks.update_status) door_hooks.update_status();
    } else if (door_hooks.check_time) {
        door_hooks.check_time();
    }
}

// The time slice of the key wait.  On Linux it is the one blocking wait:
// until the key wait's deadline or input.  When it ends on the deadline,
// the next poll is a first poll again, so the status line and the time
// limit are seen to on the minute.
void give_idle_slice() {
    if (wait_give_slice_until(key_wait_deadline, door_hooks.give_slice))
        door_terminal.idle_polls = 0;
}

// The key wait: polls both sides until a key is there.
uint8_t key_wait() {
    door_terminal.idle_polls = 0;
    door_session.last_key_remote = false;
    // What the caller typed is echoed at once, not after the first polls.
    wire_flush_output();
    uint8_t key = 0;
    while (key == 0) {
        if (!door_session.local_mode) {
            door_check_carrier();
            if (caller_key_waiting()) {
                key = caller_read_key();
                door_session.last_key_remote = true;
            }
        }
        if (door_terminal.taken_local_key != 0) {
            key = door_terminal.taken_local_key;
            door_terminal.taken_local_key = 0;
            door_session.last_key_remote = false;
        } else if (local_key_waiting()) {
            key = read_local_key();
            door_session.last_key_remote = false;
        }
        if (key == 0 && door_terminal.idle_polls % 100 == 99 && door_hooks.give_slice)
            give_idle_slice();
        ++door_terminal.idle_polls;
        if (door_terminal.idle_polls == 1) refresh_status();
        if (door_terminal.idle_polls > 1000) door_terminal.idle_polls = 0;
    }
    watch_note_key();  // key_wait: the list's idle time starts again
    return key;
}

// Key codes that a read line stores as ".".  DEL is Backspace: today's
// terminals send it for that key.
bool shown_as_dot(uint8_t k) {
    return (k >= 1 && k <= 7) || (k >= 10 && k <= 12) || (k >= 14 && k <= 31) || k >= 128;
}

// Takes the first ";" piece of the command stack.
std::string pop_command_stack() {
    const std::size_t semi = door_terminal.command_stack.find(';');
    std::string piece;
    if (semi == std::string::npos) {
        piece = door_terminal.command_stack;
        door_terminal.command_stack.clear();
    } else {
        piece = door_terminal.command_stack.substr(0, semi);
        door_terminal.command_stack.erase(0, semi + 1);
    }
    return piece;
}

}  // namespace

void terminal_reset() {
    door_terminal = TerminalState{};
    caller_keys_reset();
}

void door_check_carrier() {
    if (door_session.local_mode || link_carrier()) return;
    if (door_hooks.carrier_lost) door_hooks.carrier_lost();
}

void door_local_foreground(int f) {
    door_terminal.local_fore = static_cast<uint8_t>(f);
    local_set_foreground(f);
}

void door_local_background(int b) {
    door_terminal.local_back = static_cast<uint8_t>(b);
    local_set_background(b);
}

void door_send_remote(std::string_view text) {
    if (door_session.local_mode) return;
    if (!link_carrier_seen() && door_hooks.carrier_lost) door_hooks.carrier_lost();
    link_send_block(text);
}

void door_print(std::string_view text) {
    door_send_remote(text);
    if (door_session.local_screen_off)
        advance_local_cursor(text.size());
    else
        local_write(text);
}

void door_print_line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    door_send_remote(line);
    if (door_session.local_screen_off) {
        advance_local_cursor(text.size());
        local_write("\r\n");
    } else {
        local_write_line(text);
    }
}

void door_print_char(char c) {
    if (!door_session.local_mode) link_send(static_cast<uint8_t>(c));
    if (door_session.local_screen_off)
        advance_local_cursor(1);
    else
        local_write(std::string_view(&c, 1));
}

namespace {
// ESC [ y ; x f, appended to `out`.
void append_cursor_move(std::string& out, int x, int y) {
    // Room for two ints of 11 characters each: neither conversion can fail.
    char move[2 + 11 + 1 + 11 + 1];
    char* at = move;
    *at++ = kEsc;
    *at++ = '[';
    at = std::to_chars(at, at + 11, y).ptr;
    *at++ = ';';
    at = std::to_chars(at, at + 11, x).ptr;
    *at++ = 'f';
    out.append(move, static_cast<std::size_t>(at - move));
}

// The bytes of one cursor move (and text), kept for its capacity.
std::string& remote_piece() {
    static std::string piece;
    piece.clear();
    return piece;
}
}  // namespace

void door_goto(int x, int y) {
    local_goto(x, y);
    std::string& piece = remote_piece();
    append_cursor_move(piece, x, y);
    door_send_remote(piece);
}

void door_print_at(int x, int y, std::string_view text) {
    local_goto(x, y);
    std::string& piece = remote_piece();
    append_cursor_move(piece, x, y);
    piece += text;
    door_send_remote(piece);
    if (door_session.local_screen_off)
        advance_local_cursor(text.size());
    else
        local_write(text);
}

void door_clear_screen() {
    door_send_remote(std::string(1, kEsc) + "[2J");
    // A modern terminal (the UTF-8 callers) leaves the cursor where it was
    // on ESC [2J; a PC's ANSI driver homed it.  Home it for them.
    if (door_session.utf8_caller) door_send_remote(std::string(1, kEsc) + "[H");
    if (door_session.local_screen_off) door_local_foreground(door_session.status_fore);
    door_local_background(0);
    local_clear_window();
    if (door_session.local_screen_off) {
        constexpr std::string_view kTitle = "Tool-Shack Solitaire v1.2";
        local_goto(static_cast<int>((80 - kTitle.size()) / 2), 10);
        local_write(kTitle);
        local_goto(26, 12);
        local_write("Local screen mode turned off.");
        local_goto(1, 1);
    }
}

void door_clear_eol() {
    door_send_remote("\x1b[K");
    local_clear_eol();
}

void door_set_foreground(int f) {
    if (f < 0 || f > 31 || f == door_terminal.cur_fore) return;
    if (!door_session.local_screen_off) door_local_foreground(f);
    if (!door_session.local_mode) {
        if (f == 7 && door_terminal.cur_back == 0) {
            send_sequence("0");
        } else {
            const char* prefix = prefix_for(f, door_terminal.cur_fore);
            std::string p = prefix + std::to_string(fore_code(f));
            if (is_reset(prefix) && door_terminal.cur_back != 0)
                p += ";" + std::to_string(back_code(door_terminal.cur_back));
            send_sequence(p);
        }
    }
    door_terminal.cur_fore = static_cast<uint8_t>(f);
}

void door_set_background(int b) {
    if (b < 0 || b > 7 || b == door_terminal.cur_back) return;
    if (!door_session.local_screen_off) door_local_background(b);
    door_terminal.cur_back = static_cast<uint8_t>(b);
    if (!door_session.local_mode) {
        if (door_terminal.cur_fore == 7 && b == 0)
            send_sequence("0");
        else
            send_sequence(std::to_string(back_code(b)));
    }
}

void door_set_color(int f, int b) {
    door_set_foreground(f);
    door_set_background(b);
}

void door_set_color_pair(int f, int b) {
    if (f < 0 || f > 31 || b < 0 || b > 7) return;
    const bool fore_differs = f != door_terminal.cur_fore;
    const bool back_differs = b != door_terminal.cur_back;
    if (!fore_differs && !back_differs) return;
    if (!fore_differs) return door_set_background(b);
    if (!back_differs) return door_set_foreground(f);
    if (!door_session.local_screen_off) {
        door_local_foreground(f);
        door_local_background(b);
    }
    if (!door_session.local_mode) {
        if (f == 7 && b == 0) {
            send_sequence("0");
        } else {
            const char* prefix = prefix_for(f, door_terminal.cur_fore);
            std::string p = prefix + std::to_string(fore_code(f));
            if (!(is_reset(prefix) && b == 0)) p += ";" + std::to_string(back_code(b));
            send_sequence(p);
        }
    }
    door_terminal.cur_fore = static_cast<uint8_t>(f);
    door_terminal.cur_back = static_cast<uint8_t>(b);
}

uint8_t door_read_key() {
    for (;;) {
        const uint8_t k = key_wait();
        if (k != key::kCtrlA && k != key::kCtrlN) return k;
    }
}

namespace {
// The play loop asks this without pause; when nothing waits, give the
// processor away briefly, so a caller who is thinking costs no CPU.  The wait
// ends at once when a key arrives, so its length costs no responsiveness:
// 3 ms while keys come, 15 ms once the caller has been quiet for about half
// a second (fewer wake-ups while thinking).
constexpr int kKeyWaitingPauseMs = 3;
constexpr int kKeyWaitingQuietPauseMs = 15;
constexpr int kQuietAfterPauses = 150;
// A loop that asks again this soon after "no" does nothing but ask (the
// play loop): on Linux it then sleeps in the one wait until a key or the
// next deadline, the only things that can change its answer.
constexpr int64_t kAskedAgainMs = 50;

// The sysop's function keys act as soon as they are seen, so that a loop
// asking for keys (the play loop with its idle time-out) never ends up in
// a key wait for a key that is no key of the game's.  A key that is one is
// kept for the next key wait.
bool local_key_there() {
    while (door_terminal.taken_local_key == 0 && local_key_waiting())
        door_terminal.taken_local_key = read_local_key();
    return door_terminal.taken_local_key != 0;
}

bool key_there() {
    if (door_terminal.taken_local_key != 0) return true;
    if (!door_session.local_mode && caller_key_waiting()) return true;
    return local_key_there();
}
}  // namespace

bool door_key_waiting() {
    if (key_there()) {
        door_terminal.quiet_pauses = 0;
        door_terminal.last_no_at = -1;
        return true;
    }
    if (door_terminal.quiet_pauses < kQuietAfterPauses) ++door_terminal.quiet_pauses;
    wait_pause(door_terminal.quiet_pauses < kQuietAfterPauses ? kKeyWaitingPauseMs
                                                              : kKeyWaitingQuietPauseMs,
               key_wait_deadline,
               door_terminal.last_no_at >= 0 &&
                   clock_monotonic_ms() - door_terminal.last_no_at < kAskedAgainMs);
    if (key_there()) {
        door_terminal.last_no_at = -1;
        return true;
    }
    door_terminal.last_no_at = clock_monotonic_ms();
    return false;
}

std::string door_read_line() {
    std::string result;
    if (door_terminal.stacking_on && !door_terminal.command_stack.empty()) {
        result = pop_command_stack();
        if (!result.empty()) {
            door_print(result);
            door_print_line("");
            return result;
        }
    }
    std::string line;
    for (;;) {
        const bool chat_before = door_session.chat_happened;
        uint8_t k = door_read_key();
        // A chat that ran inside this wait wakes the line with its code:
        // nothing was typed.
        if (k == key::kChatEnded && !chat_before && door_session.chat_happened) continue;
        if (k == key::kEnter) break;
        if (shown_as_dot(k)) k = '.';
        if (k == key::kBackspace) {
            if (!line.empty()) {
                line.pop_back();
                door_print("\b \b");
            }
            continue;
        }
        const char c = static_cast<char>(k);
        if (line.size() < 255) line += c;
        door_print(std::string_view(&c, 1));
    }
    if (door_terminal.stacking_on && line.find(';') != std::string::npos) {
        door_terminal.command_stack = line;
        line = pop_command_stack();
    }
    door_print_line("");
    return line;
}

int16_t door_number_value(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i == s.size()) return 0;
    uint32_t value = 0;
    bool negative = false;
    bool any = false;
    if (s[i] == '$') {
        ++i;
        for (; i < s.size(); ++i) {
            const char c = s[i];
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                return 0;
            value = value * 16 + static_cast<uint32_t>(d);
            any = true;
        }
    } else {
        if (s[i] == '+' || s[i] == '-') {
            negative = s[i] == '-';
            ++i;
        }
        for (; i < s.size(); ++i) {
            const char c = s[i];
            if (c < '0' || c > '9') return 0;
            value = value * 10 + static_cast<uint32_t>(c - '0');
            any = true;
        }
    }
    if (!any) return 0;
    if (negative) value = 0u - value;
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFF));
}

int16_t door_read_number() {
    return door_number_value(door_read_line());
}
