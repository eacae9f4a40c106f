// toolwatch's command line, the list of nodes and the attached view.
#include "watch/toolwatch.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/cp437.h"
#include "platform/core/fd_write.h"
#include "platform/os/key_decoder.h"
#include "platform/os/raw_terminal.h"
#include "platform/os/screen_render.h"
#include "platform/watch_socket/watch_protocol.h"
#include "watch/watch_client.h"

namespace {

constexpr uint8_t kDetachKey = 0x1D;  // Ctrl-]

struct Options {
    std::string dir = ".";
    std::string full_dir;  // the door directory's full path, once it is the current one
    int node = 0;
    int pid = 0;
    bool help = false;
    RenderCharset charset = RenderCharset::utf8;
    bool charset_given = false;
    std::string error;
};

bool parse_number(std::string_view s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

Options parse_options(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "-d" && has_value) {
            o.dir = argv[++i];
        } else if (a == "-p" && has_value) {
            if (!parse_number(argv[++i], o.pid) || o.pid < 1)
                o.error = "bad process number: " + std::string(argv[i]);
        } else if (a == "-c" && has_value) {
            const std::string_view c = argv[++i];
            o.charset_given = true;
            if (c == "utf8" || c == "utf-8")
                o.charset = RenderCharset::utf8;
            else if (c == "cp437")
                o.charset = RenderCharset::cp437;
            else
                o.error = "unknown character set: " + std::string(c) + " (utf8 or cp437)";
        } else if (!a.empty() && a[0] != '-' && o.node == 0) {
            if (!parse_number(a, o.node) || o.node < 1 || o.node > 255)
                o.error = "bad node number: " + std::string(a);
        } else {
            o.error = "unknown argument: " + std::string(a);
        }
        if (!o.error.empty()) break;
    }
    return o;
}

// The sysop's terminal takes UTF-8 unless its locale says code page 437.
RenderCharset charset_of_locale() {
    std::setlocale(LC_CTYPE, "");
    const std::string_view codeset = nl_langinfo(CODESET);
    if (codeset.find("437") != std::string_view::npos) return RenderCharset::cp437;
    return RenderCharset::utf8;
}

// A text from the door's socket as this terminal shows it, cut or padded to
// `width` columns.  Control bytes never reach the terminal: they are drawn
// as their glyphs (UTF-8) or as "?" (a CP437 terminal, where bytes
// 0x80-0x9F too become "?": an 8-bit terminal takes them for C1 controls).
std::string shown_text(std::string cp437_text, RenderCharset charset, std::size_t width) {
    if (cp437_text.size() > width) cp437_text.resize(width);
    cp437_text.append(width - cp437_text.size(), ' ');
    if (charset == RenderCharset::utf8) return cp437::to_utf8(cp437_text, true);
    for (char& c : cp437_text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b == 127 || (b >= 0x80 && b <= 0x9F)) c = '?';
    }
    return cp437_text;
}

// A message text from the door's socket for a plain line on the terminal:
// anything but printable ASCII shows as "?".
std::string plain_text(std::string text) {
    for (char& c : text)
        if (c < 32 || c == 127) c = '?';  // char is signed: bytes 128-255 are below 32 too
    return text;
}

std::string idle_text(uint32_t seconds) {
    char buf[32];
    if (seconds >= 3600)
        std::snprintf(buf, sizeof buf, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    else
        std::snprintf(buf, sizeof buf, "%u:%02u", seconds / 60, seconds % 60);
    return buf;
}

std::string pad(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Why a door could not be reached, in a sysop's words.
std::string connect_problem(int error) {
    if (error == EACCES || error == EPERM)
        return "not allowed: only the door's user or root may watch this node";
    if (error == ECONNREFUSED) return "not answering (left by a door that was killed)";
    if (error == EAGAIN) return "busy: the door takes no connections now (stopped or stuck)";
    return std::strerror(error);
}

// ---- the list ----------------------------------------------------------------

// The lines about sockets passed over, on standard error.
void tell_skipped(const WatchTerminal& t, const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) text += "toolwatch: " + plain_text(note) + "\n";
    if (!text.empty()) fd_write_all(t.err_fd, text);
}

int list_nodes(const Options& o, const WatchTerminal& t) {
    std::vector<std::string> notes;
    const std::vector<DoorSocket> doors = find_door_sockets(&notes);
    std::string out;
    int shown = 0;
    for (const DoorSocket& d : doors) {
        const DoorStatus s = query_door(d);
        if (s.error == ECONNREFUSED || s.error == ENOENT) continue;  // a dead door's leftover
        if (!s.untrusted.empty()) {
            notes.push_back("skipped " + d.name + ": " + s.untrusted);
            continue;
        }
        if (shown++ == 0)
            out += "Node  Caller                     Left  Doing                     Idle    PID\n";
        char head[16];
        std::snprintf(head, sizeof head, "%4d  ", d.node);
        out += head;
        if (s.answered) {
            char left[16];
            std::snprintf(left, sizeof left, "%4d  ", s.status.minutes_left);
            out += shown_text(s.status.caller, o.charset, 25) + " " + left;
            out += shown_text(s.status.activity, o.charset, 24) + "  ";
            out += pad(idle_text(s.status.idle_seconds), 6);
        } else if (s.refusal.cause != WatchEnd::none) {
            out += pad(std::string(watch_end_words(s.refusal.cause)), 67);
        } else if (s.error != 0) {
            out += pad(connect_problem(s.error), 67);
        } else {
            out += pad("no answer", 67);
        }
        out += "  " + std::to_string(d.pid) + "\n";
    }
    if (shown == 0) out = "No nodes running in " + o.full_dir + "\n";
    tell_skipped(t, notes);
    fd_write_all(t.out_fd, out);
    return 0;
}

// ---- the attached view --------------------------------------------------------

volatile std::sig_atomic_t stop_signal = 0;
volatile std::sig_atomic_t resized = 0;

struct RawTerminal {
    int fd = -1;      // where the screen is drawn (and the restore sequence goes)
    int tty_fd = -1;  // whose mode was saved and is given back
    termios saved{};
    bool saved_valid = false;
};
RawTerminal raw_term;
constexpr char kRestore[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

void restore_terminal() {
    if (raw_term.fd < 0) return;
    fd_write_all(raw_term.fd, kRestore);
    if (raw_term.saved_valid) tcsetattr(raw_term.tty_fd, TCSANOW, &raw_term.saved);
    raw_term = RawTerminal{};
}

void fatal_signal(int sig) {
    if (raw_term.fd >= 0) {
        (void)!::write(raw_term.fd, kRestore, sizeof kRestore - 1);
        if (raw_term.saved_valid) tcsetattr(raw_term.tty_fd, TCSANOW, &raw_term.saved);
    }
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install_signals() {
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = [](int sig) { stop_signal = sig; };
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(sig, &sa, nullptr);
    sa.sa_handler = [](int) { resized = 1; };
    sigaction(SIGWINCH, &sa, nullptr);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(sig, fatal_signal);
    std::signal(SIGPIPE, SIG_IGN);
}

void enter_raw(const WatchTerminal& t) {
    raw_term.fd = t.out_fd;
    raw_term.tty_fd = t.in_fd;
    if (tcgetattr(t.in_fd, &raw_term.saved) == 0) {
        raw_term.saved_valid = true;
        const termios raw = raw_terminal_mode(raw_term.saved, 1);
        tcsetattr(t.in_fd, TCSANOW, &raw);
    }
    fd_write_all(t.out_fd, "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J");
}

struct Attached {
    int fd = -1;
    int node = 0;
    WatchDecoder from_door;
    WatchScreen screen;
    DrawnFrame drawn;
    KeyDecoder keys;
    bool have_screen = false;
    WatchEndInfo end;
    bool ended = false;
    bool detached = false;
    bool broken = false;  // the door's stream could not be read
};

// Applies the messages received so far; false once the connection is over.
bool apply_from_door(Attached& a) {
    WatchMessage m;
    for (;;) {
        const WatchDecode r = watch_decoder_next(a.from_door, m);
        if (r == WatchDecode::need_more) return true;
        if (r == WatchDecode::bad) {
            a.broken = true;
            return false;
        }
        if (m.type == kWatchScreen || m.type == kWatchCells) {
            if (!watch_apply_screen(m, a.screen)) {
                a.broken = true;
                return false;
            }
            a.have_screen = true;
        } else if (m.type == kWatchEnd) {
            a.ended = watch_decode_end(m, a.end);
            return false;
        }
    }
}

// Takes what the door sent; false once the connection is over.
bool take_from_door(Attached& a) {
    char buf[8192];
    const ssize_t n = ::recv(a.fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) return false;
    watch_decoder_feed(a.from_door, std::string_view(buf, static_cast<std::size_t>(n)));
    return apply_from_door(a);
}

// Sends the keys decoded so far; `flush` lets a pending lone Escape go.
bool send_decoded_keys(Attached& a, bool flush = false) {
    const bool timed_out = flush || (a.keys.escape_since >= 0 &&
                                     clock_monotonic_ms() - a.keys.escape_since >= kLoneEscapeMs);
    decoder_decode(a.keys, timed_out);
    if (a.keys.keys.empty()) return true;
    std::string codes(a.keys.keys.begin(), a.keys.keys.end());
    a.keys.keys.clear();
    return send_all(a.fd, watch_encode_keys(codes));
}

// The sysop's keys: Ctrl-] detaches, the rest goes to the door as PC keys.
bool take_keys(Attached& a, const WatchTerminal& t) {
    char buf[256];
    const ssize_t n = ::read(t.in_fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
        a.detached = true;  // the sysop's terminal is gone
        return false;
    }
    for (ssize_t i = 0; i < n; ++i) {
        if (static_cast<uint8_t>(buf[i]) == kDetachKey) {
            send_decoded_keys(a, true);  // what was typed before it still counts
            a.detached = true;
            return false;
        }
        decoder_feed(a.keys, std::string_view(buf + i, 1));
    }
    return true;
}

void draw(Attached& a, const WatchTerminal& t, RenderCharset charset) {
    if (!a.have_screen) return;
    if (resized) {
        resized = 0;
        fd_write_all(t.out_fd, "\x1b[0m\x1b[2J");
        a.drawn.valid = false;
    }
    std::string out;
    render_frame(out, FrameView{a.screen.cells, a.screen.x, a.screen.y, a.screen.cursor}, a.drawn,
                 charset);
    fd_write_all(t.out_fd, out);
}

void view_loop(Attached& a, const WatchTerminal& t, RenderCharset charset) {
    // The whole screen may have come with the greeting.
    const bool open = apply_from_door(a);
    draw(a, t, charset);
    if (!open) return;
    for (;;) {
        if (stop_signal) return;
        pollfd fds[2] = {{a.fd, POLLIN, 0}, {t.in_fd, POLLIN, 0}};
        const int timeout = a.keys.escape_since >= 0 ? kLoneEscapeMs : -1;
        const int rc = ::poll(fds, 2, timeout);
        if (rc < 0 && errno != EINTR) return;
        if (rc > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const bool open = take_from_door(a);
            draw(a, t, charset);
            if (!open) return;
        }
        if (rc > 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && !take_keys(a, t)) return;
        if (!send_decoded_keys(a)) return;
        draw(a, t, charset);
    }
}

// The door to attach to: node N, or the process given with -p.
bool pick_door(const Options& o, const WatchTerminal& t, DoorSocket& out) {
    std::vector<std::string> notes;
    const std::vector<DoorSocket> doors = find_door_sockets(&notes);
    std::vector<DoorSocket> match;
    for (const DoorSocket& d : doors)
        if ((o.pid == 0 || d.pid == o.pid) && (o.node == 0 || d.node == o.node)) match.push_back(d);
    // Only a listener that is the door its socket names is a candidate; the
    // leftovers of killed doors are none when a live one is there.
    std::vector<DoorSocket> live;
    for (const DoorSocket& d : match) {
        const Connection c = connect_door(d);
        if (c.fd >= 0) ::close(c.fd);
        if (!c.untrusted.empty())
            notes.push_back("skipped " + d.name + ": " + c.untrusted);
        else if (c.error != ECONNREFUSED || match.size() == 1)
            live.push_back(d);
    }
    match = live;
    tell_skipped(t, notes);
    const std::string which =
        o.pid ? "process " + std::to_string(o.pid) : "node " + std::to_string(o.node);
    if (match.empty()) {
        fd_write_all(t.err_fd,
                     "toolwatch: no door runs as " + which + " in " + o.full_dir + " (see -d)\n");
        return false;
    }
    if (match.size() > 1) {
        std::string s = "toolwatch: several doors run as node " + std::to_string(o.node) +
                        " (a misconfiguration); attach to one with -p PID:\n";
        for (const DoorSocket& d : match)
            s += "  node " + std::to_string(d.node) + "  pid " + std::to_string(d.pid) + "\n";
        fd_write_all(t.err_fd, s);
        return false;
    }
    out = match[0];
    return true;
}

// Hello both ways; the door may send this watcher away instead.
bool greet(Attached& a, const DoorSocket& d, const WatchTerminal& t) {
    // A door that sends this watcher away may close before the hello is
    // out: its reason is read all the same.
    send_all(a.fd, watch_encode_hello(WatchHello{kWatchVersion, WatchMode::attach}));
    WatchMessage m;
    WatchDoorHello hello;
    if (!read_message(a.fd, a.from_door, m, 3000) || !watch_decode_door_hello(m, hello)) {
        fd_write_all(t.err_fd,
                     "toolwatch: node " + std::to_string(d.node) + " did not answer as a door\n");
        return false;
    }
    if (hello.version != kWatchVersion) {
        fd_write_all(t.err_fd, "toolwatch: node " + std::to_string(d.node) +
                                   " speaks watch protocol " + std::to_string(hello.version) +
                                   ", this toolwatch " + std::to_string(kWatchVersion) + "\n");
        return false;
    }
    // The status, or the reason for being sent away.
    if (!read_message(a.fd, a.from_door, m, 3000)) {
        fd_write_all(t.err_fd, "toolwatch: node " + std::to_string(d.node) + " did not answer\n");
        return false;
    }
    WatchEndInfo e;
    if (m.type == kWatchEnd && watch_decode_end(m, e)) {
        std::string s = "toolwatch: node " + std::to_string(d.node) +
                        " refused: " + std::string(watch_end_words(e.cause));
        if (!e.text.empty()) s += " (" + plain_text(e.text) + ")";
        fd_write_all(t.err_fd, s + "\n");
        return false;
    }
    a.node = d.node;
    return true;
}

std::string how_it_ended(const Attached& a) {
    const std::string node = "node " + std::to_string(a.node);
    if (a.detached) return "toolwatch: detached from " + node + "; the call goes on.\n";
    if (stop_signal) return "toolwatch: stopped; the call on " + node + " goes on.\n";
    if (a.broken) return "toolwatch: " + node + " sent a malformed message; detached.\n";
    if (a.ended) {
        std::string s =
            "toolwatch: " + node + " ended: " + std::string(watch_end_words(a.end.cause));
        if (!a.end.text.empty()) s += " (" + plain_text(a.end.text) + ")";
        return s + ".\n";
    }
    return "toolwatch: " + node + " ended: the door is gone.\n";
}

// A node's screen is 80 x 25: a smaller terminal shows part of it, which
// the sysop is told once (the view works all the same).
void warn_if_small(const WatchTerminal& t) {
    winsize ws{};
    if (::ioctl(t.out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return;
    if (ws.ws_col >= 80 && ws.ws_row >= 25) return;
    fd_write_all(t.err_fd, "toolwatch: this terminal is " + std::to_string(ws.ws_col) + " x " +
                               std::to_string(ws.ws_row) +
                               "; the node's screen is 80 x 25 and shows only in part\n");
}

// Detaching: the door is told by the end of the stream, and what it sent
// meanwhile is read away, so that the keys typed last are not lost with a
// reset of the connection.
void hang_up_gently(int fd) {
    ::shutdown(fd, SHUT_WR);
    char buf[4096];
    for (int i = 0; i < 50; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) < 0 && errno != EINTR) break;
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
        if (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) break;
    }
}

int attach(const Options& o, const WatchTerminal& t) {
    DoorSocket d;
    if (!pick_door(o, t, d)) return 1;
    const Connection c = connect_door(d);
    if (c.fd < 0) {
        fd_write_all(t.err_fd, "toolwatch: node " + std::to_string(d.node) + ": " +
                                   connect_problem(c.error) + "\n");
        return 1;
    }
    Attached a;
    a.fd = c.fd;
    if (!greet(a, d, t)) {
        ::close(a.fd);
        return 1;
    }
    warn_if_small(t);
    install_signals();
    enter_raw(t);
    view_loop(a, t, o.charset);
    restore_terminal();
    if (a.detached || stop_signal) hang_up_gently(a.fd);
    ::close(a.fd);
    fd_write_all(t.out_fd, how_it_ended(a));
    return a.broken ? 1 : 0;
}

}  // namespace

std::string toolwatch_usage() {
    return "Usage: toolwatch [-d DOOR_DIR] [-c utf8|cp437]          list the running nodes\n"
           "       toolwatch [-d DOOR_DIR] [-c utf8|cp437] N        attach to node N\n"
           "       toolwatch [-d DOOR_DIR] [-c utf8|cp437] -p PID   attach to the door with "
           "process PID\n"
           "\n"
           "Shows a running Toolshac node's local screen (80 x 25, colours, status line)\n"
           "and sends your keys to it as the sysop's local keys:\n"
           "  F1 help   F2 chat   F7 +5 minutes   F8 -5 minutes   F10 eject\n"
           "  Ctrl-]    detach (the call goes on)\n"
           "\n"
           "  -d DOOR_DIR  the door directory (default: the current directory)\n"
           "  -c SET       the character set of this terminal (default: from the locale)\n"
           "  -p PID       the door's process, when several doors run as one node\n"
           "  --help       this text\n"
           "  --version    the version and the build\n"
           "\n"
           "Only the door's user or root may watch.  Exit status: 0 when the list was\n"
           "shown or the watch ended (detach, or the door's end), 1 on an error.\n";
}

int toolwatch_main(int argc, char** argv, const WatchTerminal& term) {
    Options o = parse_options(argc, argv);
    if (o.help) {
        fd_write_all(term.out_fd, toolwatch_usage());
        return 0;
    }
    if (!o.error.empty()) {
        fd_write_all(term.err_fd, "toolwatch: " + o.error + "\n" + toolwatch_usage());
        return 1;
    }
    if (!o.charset_given) o.charset = charset_of_locale();
    if (::chdir(o.dir.c_str()) != 0) {
        fd_write_all(term.err_fd, "toolwatch: cannot open the door directory " + o.dir + ": " +
                                      std::strerror(errno) + "\n");
        return 1;
    }
    char here[4096];
    o.full_dir = ::getcwd(here, sizeof here) ? here : o.dir;
    if (o.node == 0 && o.pid == 0) return list_nodes(o, term);
    return attach(o, term);
}
