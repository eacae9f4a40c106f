// Console stand-in realised on a Linux terminal.
#include "platform/os/console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/core/cp437.h"
#include "platform/core/fd_write.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/raw_terminal.h"
#include "platform/os/screen_render.h"

namespace {

struct Console {
    enum class State { unopened, held, open, null, closed } state = State::unopened;
    int fd = -1;
    termios saved{};
    bool saved_valid = false;
    DrawnFrame drawn;  // what the terminal shows
};
Console con;

// What gives the terminal back: written from a signal handler, so it is a
// fixed string and a saved termios.
constexpr char kRestore[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

void fatal_signal(int sig) {
    if (con.state == Console::State::open) {
        fd_write_all(con.fd, std::string_view(kRestore, sizeof kRestore - 1));
        if (con.saved_valid) tcsetattr(con.fd, TCSANOW, &con.saved);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void termination_signal(int sig) {
    request_termination(sig);
}

bool blank_row(const Cell (&row)[kScreenColumns]) {
    for (const Cell& c : row)
        if (c.ch != ' ' && c.ch != 0) return false;
    return true;
}

// The rows of the screen up to the last one that is not blank, in their
// colours, on the terminal's main screen: what a PC left on its monitor when
// the program ended.
void print_last_screen() {
    int rows = kScreenRows;
    while (rows > 0 && blank_row(text_screen.cells[rows - 1])) --rows;
    std::string out;
    for (int row = 0; row < rows; ++row) {
        int end = kScreenColumns;
        const Cell* cells = text_screen.cells[row];
        while (end > 0 && (cells[end - 1].ch == ' ' || cells[end - 1].ch == 0)) --end;
        int last_attr = -1;
        for (int col = 0; col < end; ++col) {
            if (cells[col].attr != last_attr) {
                render_append_sgr(out, cells[col].attr);
                last_attr = cells[col].attr;
            }
            cp437::append_utf8(out, cells[col].ch == 0 ? ' ' : cells[col].ch);
        }
        out += "\x1b[0m\r\n";
    }
    fd_write_all(con.fd, out);
}

}  // namespace

void console_open() {
    if (con.state != Console::State::unopened) return;  // held, open, null or closed
    if (!::isatty(STDOUT_FILENO)) {
        con.state = Console::State::null;
        return;
    }
    con.fd = STDOUT_FILENO;
    if (tcgetattr(con.fd, &con.saved) == 0) {
        con.saved_valid = true;
        // Raw keys, no signals from Ctrl-C: the break keys are off for the run.
        const termios raw = raw_terminal_mode(con.saved, 0);
        tcsetattr(con.fd, TCSANOW, &raw);
    }
    con.state = Console::State::open;
    con.drawn.valid = false;
    const char enter[] = "\x1b[?1049h\x1b[H\x1b[2J";
    fd_write_all(con.fd, std::string_view(enter, sizeof enter - 1));
}

void console_use_null() {
    if (con.state == Console::State::open) console_close();
    con.state = Console::State::null;
}

void console_hold() {
    if (con.state == Console::State::unopened) con.state = Console::State::held;
}

void console_release() {
    if (con.state == Console::State::held) con.state = Console::State::unopened;
}

bool console_is_null() {
    return con.state == Console::State::null;
}
bool console_is_open() {
    return con.state == Console::State::open;
}
int console_input_fd() {
    return con.state == Console::State::open ? STDIN_FILENO : -1;
}
void console_invalidate() {
    con.drawn.valid = false;
}

void console_present() {
    if (con.state == Console::State::unopened) console_open();
    if (con.state != Console::State::open) return;
    const TextScreen& s = text_screen;
    const bool cursor = screen_cursor_visible();
    if (!s.changed && con.drawn.valid && s.x == con.drawn.x && s.y == con.drawn.y &&
        cursor == con.drawn.cursor)
        return;
    std::string out;
    render_frame(out, FrameView{s.cells, s.x, s.y, cursor}, con.drawn, RenderCharset::utf8);
    for (; text_screen.bells > 0; --text_screen.bells) out += '\a';
    fd_write_all(con.fd, out);
    text_screen.changed = false;
}

void console_close() {
    if (con.state != Console::State::open) return;
    fd_write_all(con.fd, std::string_view(kRestore, sizeof kRestore - 1));
    if (con.saved_valid) tcsetattr(con.fd, TCSANOW, &con.saved);
    con.state = Console::State::closed;
    // A run that ended by an error leaves its last screen readable.
    if (!take_notes_after_exit().empty()) print_last_screen();
}

void console_install_signal_handlers() {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, fatal_signal);
    // The other signals whose default is to end the process (a sysop's kill
    // -QUIT, the CPU and file-size limits, stray alarms) end it the same way:
    // terminal given back first, then the signal's own default action.
    for (int sig : {SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2,
                    SIGVTALRM, SIGPROF})
        std::signal(sig, fatal_signal);
    struct sigaction sa {};
    sa.sa_handler = termination_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}
