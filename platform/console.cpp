// Console stand-in realised on a Linux terminal.
#include "platform/console.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/program_end.h"
#include "platform/screen_render.h"
#include "platform/text_screen.h"

namespace {

struct Console {
    enum class State { unopened, open, null, closed } state = State::unopened;
    int fd = -1;
    termios saved{};
    bool saved_valid = false;
    DrawnFrame drawn;  // what the terminal shows
};
Console con;

// What gives the terminal back: written from a signal handler, so it is a
// fixed string and a saved termios.
constexpr char kRestore[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void fatal_signal(int sig) {
    if (con.state == Console::State::open) {
        write_all(con.fd, kRestore, sizeof kRestore - 1);
        if (con.saved_valid) tcsetattr(con.fd, TCSANOW, &con.saved);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void termination_signal(int sig) { request_termination(sig); }

}  // namespace

void console_open() {
    if (con.state != Console::State::unopened) return;
    if (!::isatty(STDOUT_FILENO)) {
        con.state = Console::State::null;
        return;
    }
    con.fd = STDOUT_FILENO;
    if (tcgetattr(con.fd, &con.saved) == 0) {
        con.saved_valid = true;
        termios raw = con.saved;
        // Raw keys, no signals from Ctrl-C: the break keys are off for the run.
        raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
        raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
        raw.c_cflag |= CS8;
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        tcsetattr(con.fd, TCSANOW, &raw);
    }
    con.state = Console::State::open;
    con.drawn.valid = false;
    const char enter[] = "\x1b[?1049h\x1b[H\x1b[2J";
    write_all(con.fd, enter, sizeof enter - 1);
}

void console_use_null() {
    if (con.state == Console::State::open) console_close();
    con.state = Console::State::null;
}

bool console_is_null() { return con.state == Console::State::null; }
bool console_is_open() { return con.state == Console::State::open; }
int console_input_fd() { return con.state == Console::State::open ? STDIN_FILENO : -1; }
void console_invalidate() { con.drawn.valid = false; }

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
    write_all(con.fd, out.data(), out.size());
    text_screen.changed = false;
}

void console_close() {
    if (con.state == Console::State::open) {
        write_all(con.fd, kRestore, sizeof kRestore - 1);
        if (con.saved_valid) tcsetattr(con.fd, TCSANOW, &con.saved);
        con.state = Console::State::closed;
    }
    const std::string notes = take_notes_after_exit();
    if (!notes.empty()) write_all(con.fd >= 0 ? con.fd : STDERR_FILENO, notes.data(), notes.size());
}

void console_install_signal_handlers() {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, fatal_signal);
    // The other signals whose default is to end the process (a sysop's kill
    // -QUIT, the CPU and file-size limits, stray alarms) end it the same way:
    // terminal given back first, then the signal's own default action.
    for (int sig : {SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF})
        std::signal(sig, fatal_signal);
    struct sigaction sa {};
    sa.sa_handler = termination_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}
