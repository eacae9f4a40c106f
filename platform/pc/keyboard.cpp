// Keyboard stand-in: terminal bytes to PC key codes, or a scripted queue.
#include "platform/pc/keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/core/clock.h"
#include "platform/os/console.h"
#include "platform/os/wait.h"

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
