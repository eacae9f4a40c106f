// Keyboard stand-in: terminal bytes to PC key codes, or a scripted queue.
#include "platform/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/idle_wait.h"

namespace {

enum class Source { terminal, none, script };

// The keyboard's one record.  keyboard_use_script, which every in-process
// run starts with, starts a fresh one, so nothing of one run reaches the next.
struct KeyboardState {
    Source source = Source::terminal;
    KeyDecoder decoder;          // the terminal's bytes on their way to keys
    std::deque<uint8_t> script;  // keys pushed by tests
    // When the terminal was last polled (monotonic ms): at most once a
    // millisecond, so a busy key loop stays light.
    int64_t last_poll_ms = -1;
};

KeyboardState keyboard;

struct Sequence {
    std::string_view bytes;  // after ESC
    uint8_t scan;
};

// Escape sequences of xterm, VT220/screen and the Linux console.
constexpr Sequence kSequences[] = {
    {"OP", 59},   {"OQ", 60},   {"OR", 61},   {"OS", 62},   {"[11~", 59}, {"[12~", 60},
    {"[13~", 61}, {"[14~", 62}, {"[15~", 63}, {"[17~", 64}, {"[18~", 65}, {"[19~", 66},
    {"[20~", 67}, {"[21~", 68}, {"[[A", 59},  {"[[B", 60},  {"[[C", 61},  {"[[D", 62},
    {"[[E", 63},  {"[A", 72},   {"[B", 80},   {"[C", 77},   {"[D", 75},   {"OA", 72},
    {"OB", 80},   {"OC", 77},   {"OD", 75},   {"[H", 71},   {"[F", 79},   {"OH", 71},
    {"OF", 79},   {"[1~", 71},  {"[7~", 71},  {"[4~", 79},  {"[8~", 79},  {"[2~", 82},
    {"[3~", 83},  {"[5~", 73},  {"[6~", 81},
};

// Length of a complete escape sequence at the front of `p` (after ESC), 0
// while it may still grow.  CSI ends with a byte 0x40-0x7E; SS3 with the next.
std::size_t sequence_length(const std::deque<uint8_t>& p) {
    if (p.size() < 2) return 0;
    const uint8_t intro = p[1];
    if (intro == 'O') return p.size() >= 3 ? 3 : 0;
    if (intro != '[') return 1;  // ESC + something else: a lone ESC
    std::size_t i = 2;
    if (p.size() > 2 && p[2] == '[') {  // Linux console F1-F5: ESC [ [ letter
        return p.size() >= 4 ? 4 : 0;
    }
    for (; i < p.size(); ++i)
        if (p[i] >= 0x40 && p[i] <= 0x7E) return i + 1;
    return i > 16 ? p.size() : 0;  // runaway sequence: drop it
}

// Scan code of a sequence, ignoring modifier parameters (ESC [ 1 ; 5 P).
uint8_t scan_of(std::string body) {
    const std::size_t semi = body.find(';');
    if (semi != std::string::npos && body.size() >= 2) {
        const char final = body.back();
        std::string head = body.substr(0, semi);
        body = head == "[1" ? std::string("[") + final : head + final;
        if (final != '~' && body == std::string("[") + final && (final >= 'P' && final <= 'S'))
            body = std::string("O") + final;
    }
    for (const Sequence& s : kSequences)
        if (s.bytes == body) return s.scan;
    return 0;
}

void read_terminal() {
    const int fd = console_input_fd();
    if (fd < 0) return;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        decoder_feed(keyboard.decoder, std::string_view(buf, static_cast<std::size_t>(n)));
        if (n < static_cast<ssize_t>(sizeof buf)) break;
    }
}

bool terminal_has_bytes() {
    const int fd = console_input_fd();
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

void refresh_terminal_keys() {
    if (keyboard.source != Source::terminal) return;
    if (console_input_fd() < 0) console_open();
    const int64_t now = clock_monotonic_ms();
    const bool idle = keyboard.decoder.keys.empty() && keyboard.decoder.pending.empty();
    if (idle && (now == keyboard.last_poll_ms || now == idle_wait_quiet_at()) &&
        !idle_wait_saw_input())
        return;
    keyboard.last_poll_ms = now;
    if (terminal_has_bytes()) read_terminal();
    const bool timed_out = keyboard.decoder.escape_since >= 0 &&
                           clock_monotonic_ms() > keyboard.decoder.escape_since + kLoneEscapeMs;
    decoder_decode(keyboard.decoder, timed_out);
}

}  // namespace

void decoder_feed(KeyDecoder& d, std::string_view bytes) {
    for (char c : bytes) d.pending.push_back(static_cast<uint8_t>(c));
}

void decoder_decode(KeyDecoder& d, bool escape_timed_out) {
    while (!d.pending.empty()) {
        const uint8_t b = d.pending.front();
        if (b != 27) {
            d.pending.pop_front();
            if (b == 127) {
                d.keys.push_back(8);  // Backspace as the PC gives it
            } else if (b == 10) {
                d.keys.push_back(13);  // Enter on a terminal without CR
            } else {
                d.keys.push_back(b);
            }
            continue;
        }
        if (d.pending.size() == 1) {
            if (!escape_timed_out) {
                if (d.escape_since < 0) d.escape_since = clock_monotonic_ms();
                return;
            }
            d.pending.pop_front();
            d.keys.push_back(27);
            d.escape_since = -1;
            continue;
        }
        std::size_t len = sequence_length(d.pending);
        if (len == 0) {
            if (!escape_timed_out) {
                if (d.escape_since < 0) d.escape_since = clock_monotonic_ms();
                return;
            }
            len = d.pending.size();  // a cut-off sequence: drop what arrived
        }
        d.escape_since = -1;
        if (len == 1) {  // ESC followed by an ordinary key
            d.pending.pop_front();
            d.keys.push_back(27);
            continue;
        }
        std::string body;
        for (std::size_t i = 1; i < len; ++i) body += static_cast<char>(d.pending[i]);
        d.pending.erase(d.pending.begin(), d.pending.begin() + static_cast<long>(len));
        const uint8_t scan = scan_of(body);
        if (scan != 0) {
            d.keys.push_back(0);
            d.keys.push_back(scan);
        }
    }
}

bool keyboard_key_waiting() {
    switch (keyboard.source) {
        case Source::none:
            return false;
        case Source::script:
            return !keyboard.script.empty();
        case Source::terminal:
            refresh_terminal_keys();
            return !keyboard.decoder.keys.empty();
    }
    return false;
}

uint8_t keyboard_read_key() {
    while (!keyboard_key_waiting()) idle_wait(10);
    std::deque<uint8_t>& q =
        keyboard.source == Source::script ? keyboard.script : keyboard.decoder.keys;
    const uint8_t k = q.front();
    q.pop_front();
    return k;
}

// The one wait polls the terminal's descriptor while the keyboard reads it.
void keyboard_use_terminal() {
    keyboard.source = Source::terminal;
    wait_set_keyboard_fd(console_input_fd);
}
void keyboard_use_none() {
    keyboard.source = Source::none;
    wait_set_keyboard_fd(nullptr);
}
void keyboard_use_script() {
    keyboard = KeyboardState{};
    keyboard.source = Source::script;
    wait_set_keyboard_fd(nullptr);
}
void keyboard_script_push(std::string_view codes) {
    for (char c : codes) keyboard.script.push_back(static_cast<uint8_t>(c));
}
void keyboard_script_clear() {
    keyboard.script.clear();
}
bool keyboard_script_empty() {
    return keyboard.script.empty();
}
bool keyboard_present() {
    if (keyboard.source != Source::terminal) return keyboard.source == Source::script;
    if (console_input_fd() < 0) console_open();
    return console_input_fd() >= 0 && ::isatty(console_input_fd());
}

int64_t keyboard_escape_deadline() {
    if (keyboard.source != Source::terminal || keyboard.decoder.escape_since < 0) return -1;
    // The stamp is the whole millisecond the Escape came in, up to 1 ms
    // before it: the wait ends one later, so the full 40 ms have passed.
    return keyboard.decoder.escape_since + kLoneEscapeMs + 1;
}
