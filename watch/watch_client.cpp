// The watch socket as toolwatch uses it.
#include "watch/watch_client.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/clock.h"
#include "platform/watch_socket/watch_protocol.h"

namespace {

// The watcher's own deadlines, on the monotonic clock.
int64_t now_ms() {
    return clock_monotonic_ms();
}

// The user a process runs as, from its /proc entry; false when there is no
// such process.
bool process_user(int pid, uid_t& uid) {
    struct stat st {};
    if (::stat(("/proc/" + std::to_string(pid)).c_str(), &st) != 0) return false;
    uid = st.st_uid;
    return true;
}

// Why a socket of a door's name is not trusted; "" when it is the door's.
// A non-root watcher trusts only its own user's sockets; root trusts a
// socket owned by the user its process runs as.  A socket whose process is
// gone is a killed door's leftover and is kept (the list passes over it).
std::string distrust(const struct stat& st, int pid) {
    const uid_t me = ::geteuid();
    if (me != 0) {
        if (st.st_uid == me) return "";
        return "owned by uid " + std::to_string(st.st_uid) + ", not by this user (uid " +
               std::to_string(me) + ")";
    }
    uid_t runs_as = 0;
    if (!process_user(pid, runs_as) || runs_as == st.st_uid) return "";
    return "owned by uid " + std::to_string(st.st_uid) + ", but process " + std::to_string(pid) +
           " runs as uid " + std::to_string(runs_as);
}

}  // namespace

std::vector<DoorSocket> find_door_sockets(std::vector<std::string>* notes) {
    std::vector<DoorSocket> found;
    DIR* dir = ::opendir(".");
    if (!dir) return found;
    while (dirent* e = ::readdir(dir)) {
        DoorSocket s;
        struct stat st {};
        if (!watch_parse_socket_name(e->d_name, s.node, s.pid)) continue;
        if (::lstat(e->d_name, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        const std::string why = distrust(st, s.pid);
        if (!why.empty()) {
            if (notes) notes->push_back("skipped " + std::string(e->d_name) + ": " + why);
            continue;
        }
        s.name = e->d_name;
        s.owner = st.st_uid;
        found.push_back(s);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const DoorSocket& a, const DoorSocket& b) {
        return a.node != b.node ? a.node < b.node : a.pid < b.pid;
    });
    return found;
}

Connection connect_door(const DoorSocket& door) {
    Connection c;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    if (door.name.size() >= sizeof a.sun_path) {
        c.error = ENAMETOOLONG;
        return c;
    }
    std::memcpy(a.sun_path, door.name.data(), door.name.size());
    // Connected without waiting: a door that is stopped or stuck outside its
    // wait, its queue of connections full, answers EAGAIN instead of holding
    // the watcher.  The connection then blocks as usual, bounded by the
    // deadlines of read_message.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        c.error = errno;
        return c;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        c.error = errno;
        ::close(fd);
        return c;
    }
    // Whoever listens must be the door the name and the file promise: a
    // socket swapped in after the look is refused here.
    ucred peer{};
    socklen_t len = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0)
        c.untrusted = std::string("no credentials of the listener: ") + std::strerror(errno);
    else if (peer.uid != door.owner)
        c.untrusted = "the listener runs as uid " + std::to_string(peer.uid) +
                      ", the socket's owner is uid " + std::to_string(door.owner);
    else if (peer.pid != door.pid)
        c.untrusted = "the listener is process " + std::to_string(peer.pid) + ", not " +
                      std::to_string(door.pid) + " as its name says";
    if (!c.untrusted.empty()) {
        ::close(fd);
        c.error = EPERM;
        return c;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    c.fd = fd;
    return c;
}

bool read_message(int fd, WatchDecoder& d, WatchMessage& m, int timeout_ms) {
    const int64_t deadline = now_ms() + timeout_ms;
    for (;;) {
        const WatchDecode r = watch_decoder_next(d, m);
        if (r == WatchDecode::message) return true;
        if (r == WatchDecode::bad) return false;
        const int64_t left = deadline - now_ms();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, static_cast<int>(left));
        if (rc < 0 && errno == EINTR) continue;
        if (rc <= 0) return false;
        char buf[4096];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        watch_decoder_feed(d, std::string_view(buf, static_cast<std::size_t>(n)));
    }
}

bool send_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

DoorStatus query_door(const DoorSocket& door) {
    DoorStatus s;
    s.door = door;
    const Connection c = connect_door(door);
    if (c.fd < 0) {
        s.error = c.error;
        s.untrusted = c.untrusted;
        return s;
    }
    WatchDecoder d;
    WatchMessage m;
    send_all(c.fd, watch_encode_hello(WatchHello{kWatchVersion, WatchMode::list}));
    constexpr int kAnswerMs = 2000;
    while (read_message(c.fd, d, m, kAnswerMs)) {
        if (m.type == kWatchDoorHello && watch_decode_door_hello(m, s.hello)) continue;
        if (m.type == kWatchEnd) {
            watch_decode_end(m, s.refusal);
            break;
        }
        if (m.type == kWatchStatus && watch_decode_status(m, s.status)) {
            s.answered = true;
            break;
        }
        break;
    }
    ::close(c.fd);
    return s;
}
