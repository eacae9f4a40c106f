// Byte channels to the caller on Linux.
#include "platform/os/channels.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/os/signal_poll.h"
#include "platform/os/wire_filters.h"

Wire caller_line;

namespace {

constexpr std::size_t kOutputHigh = 65536;  // flush when this much is queued
constexpr std::size_t kInputHigh = 65536;   // read no more while this much waits
// Output that makes no progress this long: the caller has gone.
constexpr int64_t kStalledOutputMs = 60'000;
// The answers to the caller's telnet requests wait in the output like the
// door's own bytes.  While this much of it waits unread by the caller,
// nothing more is read from the line: a caller who asks and asks without
// reading grows nothing, and meets the stalled-output end above.
constexpr std::size_t kOutputHold = 2 * kOutputHigh;

// State of the open wire that nobody outside needs to see.
struct WireInside {
    int64_t last_read_check_us = -1'000'000;
    TelnetFilter telnet;
    Utf8Decoder utf8;
    bool tty_saved = false;  // in_fd was a tty whose settings we changed
    termios saved{};
    // Serial device modem lines, read at most once a millisecond.
    bool modem_known = false;
    int64_t modem_read_at = -1;
    int modem_bits = 0;
    bool had_dcd = false;        // DCD was seen up: its fall is a hang-up
    bool out_is_socket = false;  // written with send(MSG_DONTWAIT)
    bool ready_seen = false;     // the one wait saw the line ready: look at once
    // The program is ending: output may wait only until this time, and
    // nothing may end the program from inside the flush.
    bool ending = false;
    int64_t ending_until = 0;
    // A flush is waiting: what is sent from inside its wait (the time
    // limit's last line) is only queued behind it.
    bool flushing = false;
};
WireInside inside;

// Real time, not the test clock: it only paces looks at a descriptor.
int64_t real_now_us() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000 + ts.tv_nsec / 1000;
}

// Whether the caller's bytes may be read now.
bool input_room() {
    return caller_line.in.size() < kInputHigh && caller_line.out.size() < kOutputHold;
}

bool fd_wire() {
    return wire_on_descriptor();
}

// The caller has gone.  On a Linux line this is a hang-up, and it ends the
// door at its next wait as SIGHUP does, wherever the door is: the game's
// busy loops ask only whether a key is waiting and would not notice.
void drop_carrier() {
    if (caller_line.carrier && fd_wire()) request_termination(SIGHUP);
    caller_line.carrier = false;
}

void start(WireKind kind) {
    caller_line = Wire{};
    inside = WireInside{};
    caller_line.kind = kind;
    caller_line.carrier = true;
    // A write to a caller who has gone must be carrier loss, not death.
    if (kind != WireKind::memory) std::signal(SIGPIPE, SIG_IGN);
}

// Raw mode: bytes through unchanged, no echo, no signals, no output
// processing; reads return at once.
void make_raw(termios& t) {
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF | INPCK);
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    t.c_cflag |= CS8 | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

// The caller's bytes, through the telnet filter and the UTF-8 decoder.
void accept_input(const char* bytes, std::size_t n) {
    std::string data;
    data.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (caller_line.telnet_input) {
            std::string reply;
            const int d = telnet_input(inside.telnet, b, reply);
            if (!reply.empty())
                (caller_line.kind == WireKind::memory ? caller_line.memory_sent
                                                      : caller_line.out) += reply;
            if (inside.telnet.seen_command)
                caller_line.telnet_output = true;  // the caller speaks telnet
            if (d < 0) continue;
            data += static_cast<char>(d);
        } else {
            data += static_cast<char>(b);
        }
    }
    if (caller_line.utf8) {
        std::string decoded;
        for (char c : data) utf8_input(inside.utf8, static_cast<uint8_t>(c), decoded);
        data.swap(decoded);
    }
    for (char c : data) caller_line.in.push_back(static_cast<uint8_t>(c));
}

// Reads what the descriptor has now, without blocking.
void pull_input() {
    if (!fd_wire() || !caller_line.carrier) return;
    inside.last_read_check_us = real_now_us();
    inside.ready_seen = false;
    pollfd p{caller_line.in_fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
    if (::poll(&p, 1, 0) <= 0) return;
    // A caller typing far ahead of a door that does not read, or not
    // reading what the door sends, is held back by the line itself, not by
    // a buffer without end.
    const bool room = input_room();
    if ((p.revents & POLLIN) && room) {
        char buf[1024];
        const ssize_t n = ::read(caller_line.in_fd, buf, sizeof buf);
        if (n > 0)
            accept_input(buf, static_cast<std::size_t>(n));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN))
            drop_carrier();  // EOF, or EIO from a pty whose other end closed
    } else if (p.revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) {
        // With the input held back a socket's shutdown is still seen.
        drop_carrier();
    }
}

// The key wait asks thousands of times a second; a look at the descriptor
// every 100 microseconds is plenty and keeps the echo of a key quick.
constexpr int64_t kReadCheckGapUs = 100;
bool read_check_due() {
    return fd_wire() &&
           (inside.ready_seen || real_now_us() - inside.last_read_check_us >= kReadCheckGapUs);
}

bool is_socket(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

// Writes without blocking.  A socket is sent to with MSG_DONTWAIT; any other
// descriptor is made non-blocking for this one write only, since the BBS
// may share its open file and must find it with its own flags.
ssize_t write_some(const char* data, std::size_t n) {
    if (inside.out_is_socket)
        return ::send(caller_line.out_fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    const int flags = ::fcntl(caller_line.out_fd, F_GETFL);
    if (flags < 0 || (flags & O_NONBLOCK)) return ::write(caller_line.out_fd, data, n);
    ::fcntl(caller_line.out_fd, F_SETFL, flags | O_NONBLOCK);
    const ssize_t r = ::write(caller_line.out_fd, data, n);
    const int saved = errno;
    ::fcntl(caller_line.out_fd, F_SETFL, flags);
    errno = saved;
    return r;
}

// Writes what the line takes now.  False when the caller has gone.
bool write_pending() {
    while (!caller_line.out.empty() && caller_line.carrier) {
        const ssize_t n = write_some(caller_line.out.data(), caller_line.out.size());
        if (n > 0) {
            caller_line.out.erase(0, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else {
            drop_carrier();  // EPIPE and the like: the caller has gone
            return false;
        }
    }
    return caller_line.carrier;
}

// The serial device's modem lines, or false when the device has none (a pty).
bool read_modem_bits() {
    const int64_t now = clock_monotonic_ms();
    if (now == inside.modem_read_at) return inside.modem_known;
    inside.modem_read_at = now;
    int bits = 0;
    inside.modem_known = ::ioctl(caller_line.in_fd, TIOCMGET, &bits) == 0;
    inside.modem_bits = bits;
    return inside.modem_known;
}

speed_t speed_constant(uint32_t bps) {
    struct Rate {
        uint32_t bps;
        speed_t constant;
    };
    static constexpr Rate kRates[] = {{300, B300},       {600, B600},      {1200, B1200},
                                      {2400, B2400},     {4800, B4800},    {9600, B9600},
                                      {19200, B19200},   {38400, B38400},  {57600, B57600},
                                      {115200, B115200}, {230400, B230400}};
    const Rate* best = &kRates[0];
    for (const Rate& r : kRates) {
        const auto gap = [bps](uint32_t v) { return v > bps ? v - bps : bps - v; };
        if (gap(r.bps) < gap(best->bps)) best = &r;
    }
    return best->constant;
}

}  // namespace

void wire_open_memory() {
    start(WireKind::memory);
}

void wire_open_stream(int in_fd, int out_fd, bool owns_fds) {
    start(WireKind::stream);
    caller_line.in_fd = in_fd;
    caller_line.out_fd = out_fd;
    caller_line.owns_fds = owns_fds;
    inside.out_is_socket = is_socket(out_fd);
    caller_line.telnet_input = true;  // harmless when the caller is no telnet client
    if (::isatty(in_fd) && tcgetattr(in_fd, &inside.saved) == 0) {
        termios raw = inside.saved;
        make_raw(raw);
        if (tcsetattr(in_fd, TCSANOW, &raw) == 0) inside.tty_saved = true;
    }
}

bool wire_open_stdio() {
    if (::fcntl(STDIN_FILENO, F_GETFD) == -1 || ::fcntl(STDOUT_FILENO, F_GETFD) == -1) return false;
    wire_open_stream(STDIN_FILENO, STDOUT_FILENO, false);
    return true;
}

bool wire_open_socket(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    start(WireKind::socket);
    caller_line.in_fd = caller_line.out_fd = fd;
    inside.out_is_socket = true;
    caller_line.owns_fds = false;  // the BBS's handle: the process end closes it
    caller_line.telnet_input = true;
    caller_line.telnet_output = true;
    return true;
}

bool wire_open_serial_device(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios saved{};
    if (!::isatty(fd) || tcgetattr(fd, &saved) != 0) {
        ::close(fd);
        return false;
    }
    start(WireKind::serial_device);
    caller_line.in_fd = caller_line.out_fd = fd;
    caller_line.owns_fds = true;
    inside.saved = saved;
    inside.tty_saved = true;
    termios t = saved;
    make_raw(t);
    // 8N1, hardware flow control, modem lines read by hand (CLOCAL), and
    // DTR left up when the device is closed (no HUPCL).
    t.c_cflag |= CLOCAL | CRTSCTS;
    t.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    tcsetattr(fd, TCSANOW, &t);
    return true;
}

void wire_close() {
    wire_flush_output();
    if (fd_wire() && inside.tty_saved) {
        termios back = inside.saved;
        if (caller_line.kind == WireKind::serial_device)
            back.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
        tcsetattr(caller_line.in_fd, TCSANOW, &back);
    }
    if (fd_wire() && caller_line.owns_fds) {
        ::close(caller_line.in_fd);
        if (caller_line.out_fd != caller_line.in_fd) ::close(caller_line.out_fd);
    }
    inside = WireInside{};
    caller_line.kind = WireKind::none;
    caller_line.carrier = false;
}

void wire_announce_telnet() {
    caller_line.telnet_input = true;
    caller_line.telnet_output = true;
    TelnetFilter& t = inside.telnet;
    telnet_offer(t, kTelnetEcho, caller_line.out);
    telnet_offer(t, kTelnetSga, caller_line.out);
    telnet_ask_peer(t, kTelnetSga, caller_line.out);
}

void wire_set_utf8(bool on) {
    caller_line.utf8 = on;
}

void wire_set_speed(uint32_t bps) {
    caller_line.speed = bps;
    if (caller_line.kind != WireKind::serial_device || bps == 0) return;
    termios t{};
    if (tcgetattr(caller_line.in_fd, &t) != 0) return;
    cfsetispeed(&t, speed_constant(bps));
    cfsetospeed(&t, speed_constant(bps));
    tcsetattr(caller_line.in_fd, TCSANOW, &t);
}

void wire_set_dtr(bool on) {
    caller_line.dtr = on;
    if (caller_line.kind != WireKind::serial_device) return;
    int bit = TIOCM_DTR;
    ::ioctl(caller_line.in_fd, on ? TIOCMBIS : TIOCMBIC, &bit);
}

WireModemLines wire_modem_lines() {
    switch (caller_line.kind) {
        case WireKind::none:
            return {false, false, false, false};
        case WireKind::memory:
            return {caller_line.memory_cts, true, caller_line.carrier, false};
        case WireKind::serial_device:
            if (read_modem_bits()) {
                const int b = inside.modem_bits;
                const bool open = wire_carrier();
                return {(b & TIOCM_CTS) != 0, (b & TIOCM_DSR) != 0, open && (b & TIOCM_CAR) != 0,
                        (b & TIOCM_RNG) != 0};
            }
            return {true, true, wire_carrier(), false};
        default:
            return {true, true, wire_carrier(), false};
    }
}

void wire_send(uint8_t byte) {
    if (caller_line.kind == WireKind::none) return;
    std::string& to =
        caller_line.kind == WireKind::memory ? caller_line.memory_sent : caller_line.out;
    const std::size_t before = to.size();
    line_form(byte, caller_line.utf8, caller_line.telnet_output, to);
    caller_line.bytes_sent += to.size() - before;
    if (fd_wire() && caller_line.out.size() >= kOutputHigh) wire_flush_output();
}

void wire_send(std::string_view bytes) {
    if (caller_line.kind == WireKind::none) return;
    if (caller_line.utf8) {
        for (char c : bytes) wire_send(static_cast<uint8_t>(c));
        return;
    }
    // CP437 goes out as it is; a telnet line has each FFh doubled.
    std::string& to =
        caller_line.kind == WireKind::memory ? caller_line.memory_sent : caller_line.out;
    const std::size_t before = to.size();
    while (!bytes.empty()) {
        std::size_t run = bytes.size();
        if (caller_line.telnet_output) {
            const void* iac = std::memchr(bytes.data(), kTelnetIac, bytes.size());
            if (iac)
                run = static_cast<std::size_t>(static_cast<const char*>(iac) - bytes.data()) + 1;
        }
        to.append(bytes.data(), run);
        if (caller_line.telnet_output && static_cast<uint8_t>(to.back()) == kTelnetIac)
            to += to.back();
        bytes.remove_prefix(run);
    }
    caller_line.bytes_sent += to.size() - before;
    if (fd_wire() && caller_line.out.size() >= kOutputHigh) wire_flush_output();
}

bool wire_byte_waiting() {
    if (caller_line.in.empty() && read_check_due()) pull_input();
    return !caller_line.in.empty();
}

uint8_t wire_receive() {
    if (!wire_byte_waiting()) return 0;
    const uint8_t b = caller_line.in.front();
    caller_line.in.pop_front();
    return b;
}

bool wire_carrier() {
    // Looks at the line even with keys waiting unread: a caller who typed
    // ahead and hung up has still gone.
    if (caller_line.carrier && read_check_due()) pull_input();
    if (caller_line.carrier && caller_line.kind == WireKind::serial_device && read_modem_bits()) {
        const bool dcd = (inside.modem_bits & TIOCM_CAR) != 0;
        if (!dcd && inside.had_dcd) request_termination(SIGHUP);  // the modem hung up
        inside.had_dcd = dcd;
        caller_line.dcd_seen = dcd;
        return dcd;
    }
    return caller_line.carrier;
}

// While output is pending the door waits in poll() for the line to take
// it, together with its own deadlines: a termination signal or a hang-up
// ends the wait (and the program), the door's deadline (the time limit)
// is served, and output that makes no progress for a minute is the caller
// gone.  At the program's end the wait is bounded by the final limit.
void wire_flush_output() {
    if (!fd_wire() || inside.flushing) return;
    // Each flush looks at the line once: the terminal operations between
    // two flushes go by the carrier as it was seen then.
    wire_carrier();
    if (!write_pending() || caller_line.out.empty()) {
        if (!caller_line.carrier) caller_line.out.clear();
        return;
    }
    struct Flushing {
        Flushing() { inside.flushing = true; }
        ~Flushing() { inside.flushing = false; }
    } flushing;
    int64_t progress_at = clock_monotonic_ms();
    std::size_t left_before = caller_line.out.size();
    int64_t due_at = inside.ending ? -1 : wait_door_deadline();
    while (!caller_line.out.empty() && caller_line.carrier) {
        const int64_t now = clock_monotonic_ms();
        if (caller_line.out.size() < left_before) {
            progress_at = now;
            left_before = caller_line.out.size();
        }
        if (inside.ending && now >= inside.ending_until) break;
        if (!inside.ending && now - progress_at >= kStalledOutputMs) {
            drop_carrier();
            break;
        }
        if (!inside.ending) {
            check_termination();
            // The deadline as it was named before the wait: asked again
            // once it has passed, the door names the one after it.
            if (due_at >= 0 && now >= due_at) {
                wait_door_deadline_due();
                due_at = wait_door_deadline();
                continue;
            }
        }
        int64_t until = inside.ending ? inside.ending_until : progress_at + kStalledOutputMs;
        if (!inside.ending && due_at >= 0) until = std::min(until, due_at);
        int64_t timeout = std::max<int64_t>(0, until - now);
        if (caller_line.kind == WireKind::serial_device)
            timeout = std::min(timeout, kWireModemLookMs);
        const bool room = input_room();
        pollfd p[2];
        nfds_t n = 0;
        p[n++] = pollfd{caller_line.out_fd, POLLOUT, 0};
        if (caller_line.in_fd != caller_line.out_fd || room)
            p[n++] =
                pollfd{caller_line.in_fd, static_cast<short>((room ? POLLIN : 0) | POLLRDHUP), 0};
        else
            p[0].events |= POLLRDHUP;
        const int rc = wait_line_poll(p, n, timeout);
        if (rc > 0) {
            if (n > 1 && p[1].revents) pull_input();
            if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL | POLLRDHUP)) {
                // The line is gone, or (a socket) the caller shut it: what
                // it has still sent was read above.
                if (!(p[0].revents & POLLOUT) || (p[0].revents & (POLLHUP | POLLERR))) {
                    drop_carrier();
                    break;
                }
            }
            if (p[0].revents & POLLOUT) write_pending();
        }
        if (caller_line.kind == WireKind::serial_device) wire_carrier();
    }
    if (!caller_line.carrier || inside.ending) caller_line.out.clear();
}

void wire_purge_input() {
    caller_line.in.clear();
    if (fd_wire() && ::isatty(caller_line.in_fd)) tcflush(caller_line.in_fd, TCIFLUSH);
}

void wire_purge_output() {
    caller_line.out.clear();
    if (fd_wire() && ::isatty(caller_line.out_fd)) tcflush(caller_line.out_fd, TCOFLUSH);
}

int wire_input_fd() {
    return fd_wire() && caller_line.carrier ? caller_line.in_fd : -1;
}

short wire_poll_events() {
    if (wire_input_fd() < 0) return 0;
    short ev = POLLRDHUP;
    if (input_room()) ev |= POLLIN;
    if (!caller_line.out.empty() && caller_line.out_fd == caller_line.in_fd) ev |= POLLOUT;
    return ev;
}

void wire_note_ready() {
    inside.ready_seen = true;
}

void wire_set_final_flush_limit(int ms) {
    inside.ending = true;
    inside.ending_until = clock_monotonic_ms() + ms;
}

void wire_memory_feed(std::string_view caller_bytes) {
    accept_input(caller_bytes.data(), caller_bytes.size());
}

void wire_memory_hang_up() {
    caller_line.carrier = false;
}

std::string wire_memory_take_sent() {
    std::string out;
    out.swap(caller_line.memory_sent);
    return out;
}

std::string wire_default_serial_device(int com_port) {
    return "/dev/ttyS" + std::to_string(com_port > 0 ? com_port - 1 : 0);
}
