// The door's watch socket: listener, watchers, their bounded output and the
// keys they type.
#include "platform/watch_socket/watch_server.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>

#include "platform/core/clock.h"
#include "platform/core/system_log.h"

namespace {

// Output queued for one watcher beyond which it is resynchronised.
constexpr std::size_t kMaxQueued = 64 * 1024;
// A watcher that takes nothing for this long while output waits is dropped.
constexpr int64_t kStalledDropMs = 30'000;
// A connection that has not said hello by then is closed.
constexpr int64_t kHelloDeadlineMs = 5'000;
// Keys typed ahead at the watchers that the door has not read yet.
constexpr std::size_t kMaxKeysWaiting = 4096;
// Reads of one watcher's socket in one serve.
constexpr int kReadsPerServe = 64;

struct Watcher {
    enum class Stage { free, greeting, listing, attached } stage = Stage::free;
    int fd = -1;
    WatchDecoder in;
    std::deque<std::string> out;  // whole messages; the front one may be part sent
    std::size_t front_sent = 0;
    std::size_t queued = 0;
    bool needs_full = false;  // changes were dropped: send a whole screen
    bool closing = false;     // close once the output is out
    int64_t since = 0;        // connected at, or last progress while output waits
};

struct Server {
    int listen_fd = -1;
    std::string path;
    uint8_t node = 1;
    std::string caller;
    int16_t (*minutes_left)() = nullptr;
    std::string activity = "starting";
    int64_t last_key_ms = 0;
    WatchEnd cause = WatchEnd::none;
    Watcher watchers[kWatchMaxWatchers];
    WatchScreen sent;  // the screen as the attached watchers were last sent it
    std::deque<uint8_t> keys;
};
Server server;

// The socket's name for the fatal-signal handler, which may only unlink.
char signal_path[sizeof(sockaddr_un::sun_path)] = {};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT,
                                 SIGQUIT, SIGTRAP, SIGSYS,  SIGXCPU,   SIGXFSZ,
                                 SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF};
struct sigaction previous_actions[sizeof kFatalSignals / sizeof kFatalSignals[0]];

// Removes the socket, then lets the handler installed before run.
void fatal_signal(int sig) {
    if (signal_path[0] != '\0') ::unlink(signal_path);
    for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i)
        if (kFatalSignals[i] == sig) sigaction(sig, &previous_actions[i], nullptr);
    std::raise(sig);
}

void install_signal_handlers() {
    struct sigaction sa {};
    sa.sa_handler = fatal_signal;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i)
        sigaction(kFatalSignals[i], &sa, &previous_actions[i]);
}

void restore_signal_handlers() {
    for (std::size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i)
        sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
}

bool fill_address(sockaddr_un& a, const std::string& name) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    if (name.size() >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, name.data(), name.size());
    return true;
}

// A socket that nobody listens on any more: its door was killed.
bool is_stale_socket(const std::string& name, int pid) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
    if (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) return false;
    sockaddr_un a;
    if (!fill_address(a, name)) return false;
    // Without waiting: a listener whose queue is full answers EAGAIN, alive.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const bool refused =
        ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 && errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

void remove_stale_sockets() {
    DIR* dir = ::opendir(".");
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        int node, pid;
        if (watch_parse_socket_name(e->d_name, node, pid) && is_stale_socket(e->d_name, pid))
            ::unlink(e->d_name);
    }
    ::closedir(dir);
}

// The listening socket at `name`, or -1 with errno set (EADDRINUSE: the
// name is taken).
int open_listener(const std::string& name) {
    sockaddr_un a;
    if (!fill_address(a, name)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // Created 0600 from the start: nobody else may even connect.
    const mode_t old_mask = ::umask(0177);
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::umask(old_mask);
    if (bound != 0 || ::chmod(name.c_str(), 0600) != 0 || ::listen(fd, kWatchMaxWatchers) != 0) {
        const int err = errno;
        if (bound == 0) ::unlink(name.c_str());
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// In a folder every user may write and that has no sticky bit, anyone may
// remove the socket and put their own at its name, where toolwatch would
// send the sysop's keys and chat: no socket is made there.
bool folder_lets_others_swap(const char* folder) {
    struct stat st {};
    return ::stat(folder, &st) == 0 && (st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX);
}

// Other doors of this user that listen as the same node now: two nodes
// started with one number share their drop file and their status.
void warn_about_twins(int node) {
    DIR* dir = ::opendir(".");
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        int other_node, pid;
        if (!watch_parse_socket_name(e->d_name, other_node, pid) || other_node != node) continue;
        struct stat st {};
        if (pid == ::getpid() || ::lstat(e->d_name, &st) != 0 || !S_ISSOCK(st.st_mode) ||
            st.st_uid != ::geteuid() || ::kill(pid, 0) != 0)
            continue;
        system_log_warning("another door runs as node " + std::to_string(node) + " (process " +
                           std::to_string(pid) +
                           "): two nodes started with one number (check /N:)");
    }
    ::closedir(dir);
}

// Our name, or when a file another user put there holds it, the same name
// with ".1" to ".9" after it: a name planted in advance never leaves the
// node unwatchable.
int listen_at_free_name(int node, std::string& name) {
    const std::string base = watch_socket_name(node, ::getpid());
    for (int spare = 0; spare <= kWatchSpareNames; ++spare) {
        name = spare == 0 ? base : base + "." + std::to_string(spare);
        // Our own name taken: a killed door's, when the process number came round.
        if (is_stale_socket(name, 0)) ::unlink(name.c_str());
        const int fd = open_listener(name);
        if (fd >= 0 || errno != EADDRINUSE) {
            if (fd >= 0 && spare > 0)
                system_log_warning("the watch socket's name " + base +
                                   " is taken by a file this door did not make (planted by "
                                   "another user?); listening as " +
                                   name);
            return fd;
        }
    }
    errno = EADDRINUSE;
    return -1;
}

// ---- one watcher -------------------------------------------------------------

void close_watcher(Watcher& w) {
    if (w.fd >= 0) ::close(w.fd);
    w = Watcher{};
}

bool has_output(const Watcher& w) {
    return !w.out.empty() || w.needs_full;
}

// Writes what the socket takes now; never waits.  A watcher that lost
// changes gets the whole screen once its queue is empty.
void write_out(Watcher& w) {
    bool progress = false;
    for (;;) {
        if (w.out.empty() && w.needs_full && w.stage == Watcher::Stage::attached) {
            WatchScreen now;
            watch_screen_from_text_screen(now);
            w.out.push_back(watch_encode_screen(now));
            w.queued = w.out.back().size();
            w.needs_full = false;
        }
        if (w.out.empty()) break;
        const std::string& m = w.out.front();
        const ssize_t n = ::send(w.fd, m.data() + w.front_sent, m.size() - w.front_sent,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            close_watcher(w);
            return;
        }
        progress = true;
        w.front_sent += static_cast<std::size_t>(n);
        if (w.front_sent < m.size()) break;
        w.queued -= m.size();
        w.out.pop_front();
        w.front_sent = 0;
    }
    const int64_t now = clock_monotonic_ms();
    if (progress || !has_output(w)) w.since = now;
    if (!has_output(w) && w.closing)
        close_watcher(w);
    else if (has_output(w) && now - w.since >= kStalledDropMs)
        close_watcher(w);
}

// Queues a message.  Past the bound, the queued changes are dropped (all but
// a message already part written) and a whole screen follows later.
void queue(Watcher& w, std::string message) {
    if (message.empty() || w.fd < 0) return;
    if (w.queued + message.size() > kMaxQueued) {
        if (message[0] != kWatchCells && message[0] != kWatchScreen) return;
        while (w.out.size() > (w.front_sent > 0 ? 1u : 0u)) {
            w.queued -= w.out.back().size();
            w.out.pop_back();
        }
        w.needs_full = true;
        return;
    }
    if (w.needs_full && (message[0] == kWatchCells || message[0] == kWatchScreen)) return;
    w.queued += message.size();
    w.out.push_back(std::move(message));
}

WatchStatusInfo status_now() {
    WatchStatusInfo s;
    s.minutes_left = server.minutes_left ? server.minutes_left() : 0;
    const int64_t idle = clock_monotonic_ms() - server.last_key_ms;
    s.idle_seconds = static_cast<uint32_t>(idle > 0 ? idle / 1000 : 0);
    s.caller = server.caller;
    s.activity = server.activity;
    return s;
}

// Sends the watcher away with a reason.
void send_away(Watcher& w, WatchEnd cause, std::string_view text) {
    queue(w, watch_encode_end(WatchEndInfo{cause, std::string(text)}));
    w.closing = true;
    write_out(w);
}

void take_hello(Watcher& w, const WatchMessage& m) {
    WatchHello h;
    if (!watch_decode_hello(m, h)) {
        send_away(w, WatchEnd::bad_message, "malformed hello");
        return;
    }
    if (h.version != kWatchVersion) {
        send_away(w, WatchEnd::bad_version, "this door speaks watch protocol 1");
        return;
    }
    queue(w, watch_encode_status(status_now()));
    if (h.mode == WatchMode::list) {
        w.stage = Watcher::Stage::listing;
        w.closing = true;
        return;
    }
    // The whole screen now; the changes after it go to every attached one.
    if (watch_attached_count() == 0) watch_screen_from_text_screen(server.sent);
    WatchScreen now;
    watch_screen_from_text_screen(now);
    queue(w, watch_encode_screen(now));
    w.stage = Watcher::Stage::attached;
}

void take_keys(Watcher& w, const WatchMessage& m) {
    std::string codes;
    if (w.stage != Watcher::Stage::attached || !watch_decode_keys(m, codes)) {
        send_away(w, WatchEnd::bad_message, "malformed keys");
        return;
    }
    if (server.keys.size() + codes.size() > kMaxKeysWaiting) {
        send_away(w, WatchEnd::bad_message, "more keys than the door can take");
        return;
    }
    for (char c : codes) server.keys.push_back(static_cast<uint8_t>(c));
}

void read_in(Watcher& w) {
    char buf[1024];
    // Bounded, so that a flood cannot hold the door here.
    for (int reads = 0; reads < kReadsPerServe; ++reads) {
        const ssize_t n = ::recv(w.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
            close_watcher(w);  // detached, or gone
            return;
        }
        if (w.closing) continue;  // being sent away: what it says no longer counts
        watch_decoder_feed(w.in, std::string_view(buf, static_cast<std::size_t>(n)));
        WatchMessage m;
        for (;;) {
            const WatchDecode r = watch_decoder_next(w.in, m);
            if (r == WatchDecode::need_more) break;
            if (r == WatchDecode::bad) {
                send_away(w, WatchEnd::bad_message, "malformed message");
                return;
            }
            if (w.stage == Watcher::Stage::greeting && m.type == kWatchHello)
                take_hello(w, m);
            else if (m.type == kWatchKeys)
                take_keys(w, m);
            else
                send_away(w, WatchEnd::bad_message, "unexpected message");
            if (w.fd < 0 || w.closing) return;
        }
        // A watcher that sends more than any honest one would is cut off.
        if (w.in.buffer.size() > kWatchHeaderSize + kWatchMaxPayload) {
            send_away(w, WatchEnd::bad_message, "message too long");
            return;
        }
    }
}

bool peer_allowed(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == 0 || cred.uid == ::geteuid();
}

void accept_watchers() {
    for (;;) {
        const int fd = ::accept4(server.listen_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        // Connections that never said hello make room for new ones.
        for (Watcher& w : server.watchers)
            if (w.stage == Watcher::Stage::greeting &&
                clock_monotonic_ms() - w.since >= kHelloDeadlineMs)
                close_watcher(w);
        Watcher* slot = nullptr;
        for (Watcher& w : server.watchers)
            if (w.stage == Watcher::Stage::free) {
                slot = &w;
                break;
            }
        Watcher spare;
        Watcher& w = slot ? *slot : spare;
        w.fd = fd;
        w.stage = Watcher::Stage::greeting;
        w.since = clock_monotonic_ms();
        queue(w, watch_encode_door_hello(WatchDoorHello{kWatchVersion, server.node,
                                                        static_cast<uint32_t>(::getpid())}));
        if (!peer_allowed(fd)) {
            send_away(
                w, WatchEnd::refused,
                "only the door's user (uid " + std::to_string(::geteuid()) + ") or root may watch");
        } else if (!slot) {
            send_away(w, WatchEnd::too_many,
                      "this node already has " + std::to_string(kWatchMaxWatchers) + " watchers");
        } else {
            read_in(w);  // its hello is often there already
            if (w.fd >= 0) write_out(w);
        }
        // Sent away at once: nothing keeps the connection open.
        if (!slot && w.fd >= 0) close_watcher(w);
    }
}

void serve_watcher(Watcher& w, short revents) {
    if (w.fd < 0) return;
    if (revents & (POLLIN | POLLHUP | POLLERR)) read_in(w);
    if (w.fd >= 0 && has_output(w)) write_out(w);
    if (w.fd >= 0 && w.stage == Watcher::Stage::greeting &&
        clock_monotonic_ms() - w.since >= kHelloDeadlineMs)
        close_watcher(w);
}

}  // namespace

void watch_start(int node, std::string_view caller_name, int16_t (*minutes_left)()) {
    if (server.listen_fd >= 0) watch_stop(0);
    server = Server{};
    server.node = static_cast<uint8_t>(node);
    server.caller = std::string(caller_name.substr(0, kWatchMaxText));
    server.minutes_left = minutes_left;
    server.last_key_ms = clock_monotonic_ms();
    if (folder_lets_others_swap(".")) {
        system_log_warning(
            "no watch socket: the door directory may be written by every user and has no "
            "sticky bit, so another user could put a socket of their own in its place (chmod "
            "o-w or chmod +t); the node runs unwatched");
        return;
    }
    remove_stale_sockets();
    warn_about_twins(node);
    std::string name;
    server.listen_fd = listen_at_free_name(node, name);
    if (server.listen_fd < 0) {
        system_log_warning("no watch socket " + watch_socket_name(node, ::getpid()) + ": " +
                           std::strerror(errno) + "; the node runs unwatched");
        return;
    }
    server.path = name;
    std::memcpy(signal_path, name.c_str(), name.size() + 1);
    install_signal_handlers();
}

void watch_stop(int exit_code) {
    if (server.listen_fd < 0) return;
    WatchEnd cause = server.cause;
    if (cause == WatchEnd::none) cause = exit_code == 0 ? WatchEnd::caller_quit : WatchEnd::error;
    const std::string text =
        cause == WatchEnd::error ? "exit code " + std::to_string(exit_code) : "";
    watch_screen_changed();
    for (Watcher& w : server.watchers) {
        if (w.fd < 0) continue;
        if (w.stage == Watcher::Stage::attached)
            queue(w, watch_encode_end(WatchEndInfo{cause, text}));
        write_out(w);
        if (w.fd >= 0) close_watcher(w);
    }
    ::close(server.listen_fd);
    ::unlink(server.path.c_str());
    signal_path[0] = '\0';
    restore_signal_handlers();
    server = Server{};
}

bool watch_running() {
    return server.listen_fd >= 0;
}
const std::string& watch_socket_path() {
    return server.path;
}

void watch_set_end_cause(WatchEnd cause) {
    if (server.cause == WatchEnd::none) server.cause = cause;
}

void watch_set_activity(std::string_view activity) {
    server.activity = std::string(activity.substr(0, kWatchMaxText));
}
const std::string& watch_activity() {
    return server.activity;
}
void watch_note_key() {
    server.last_key_ms = clock_monotonic_ms();
}

WatchActivity::WatchActivity(std::string_view activity) : previous(watch_activity()) {
    watch_set_activity(activity);
}
WatchActivity::~WatchActivity() {
    watch_set_activity(previous);
}

int watch_poll_fds(pollfd* fds) {
    if (server.listen_fd < 0) return 0;
    int n = 0;
    fds[n++] = pollfd{server.listen_fd, POLLIN, 0};
    for (const Watcher& w : server.watchers)
        if (w.fd >= 0)
            fds[n++] = pollfd{w.fd, static_cast<short>(POLLIN | (has_output(w) ? POLLOUT : 0)), 0};
    return n;
}

void watch_serve(const pollfd* fds, int count) {
    for (int i = 0; i < count; ++i) {
        if (fds[i].revents == 0) continue;
        if (fds[i].fd == server.listen_fd) {
            accept_watchers();
            continue;
        }
        for (Watcher& w : server.watchers)
            if (w.fd == fds[i].fd) serve_watcher(w, fds[i].revents);
    }
}

void watch_serve_now() {
    pollfd fds[kWatchMaxFds];
    const int n = watch_poll_fds(fds);
    if (n == 0 || ::poll(fds, static_cast<nfds_t>(n), 0) <= 0) return;
    watch_serve(fds, n);
}

void watch_screen_changed() {
    if (watch_attached_count() == 0) return;
    WatchScreen now;
    watch_screen_from_text_screen(now);
    const std::string changes = watch_encode_changes(server.sent, now);
    if (changes.empty()) return;
    server.sent = now;
    for (Watcher& w : server.watchers) {
        if (w.stage != Watcher::Stage::attached || w.closing) continue;
        queue(w, changes);
        write_out(w);
    }
}

bool watch_key_waiting() {
    return !server.keys.empty();
}

uint8_t watch_read_key() {
    if (server.keys.empty()) return 0;
    const uint8_t k = server.keys.front();
    server.keys.pop_front();
    return k;
}

int watch_attached_count() {
    int n = 0;
    for (const Watcher& w : server.watchers)
        if (w.fd >= 0 && w.stage == Watcher::Stage::attached) ++n;
    return n;
}
