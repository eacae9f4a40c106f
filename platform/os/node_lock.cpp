// Lock file stand-in on Linux: exclusive creation, the holder's identity
// ("pid=... start=... boot=... host=... renews=10", then maybe "renewal=N"
// and "note=..."), its renewal, and the take-over of a lock whose holder is
// gone.  Every content is written to a temporary file and then linked
// (creation) or renamed (note, renewal, take-over) into place, so a process
// killed at any moment never leaves a lock that is empty or half written.
// A take-over and a renewal happen under an fcntl() write lock on the lock
// file (fcntl locks hold across the machines of a network file system,
// flock() may not), and only while the file still holds what was judged, so
// two waiters can never both take it, nor a waiter and a late renewal both
// win (the rename gives the lock a new inode, which the others then see is
// no longer at the path).  The fcntl lock is only ever tried, never waited
// for: whoever does not get it looks again at its next call.
#include "platform/os/node_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/clock.h"
#include "platform/os/dos_errors.h"
#include "platform/os/file_names.h"

namespace {

// How long node_lock_note tries for the lock file's fcntl lock.
constexpr int kNoteLockTries = 200;
constexpr int kNoteLockGapMs = 10;

std::string first_line_of(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string boot_id() {
    return first_line_of("/proc/sys/kernel/random/boot_id");
}

std::string host_name() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// Start time of a process in clock ticks since boot (field 22 of its stat
// line), empty when it cannot be read.  Tells a reused pid from the holder.
std::string process_start(pid_t pid) {
    const std::string stat = first_line_of("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i) {
        if (!(fields >> field)) return {};
    }
    return field;
}

std::map<std::string, std::string> parse_identity(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        const std::size_t eq = word.find('=');
        if (eq != std::string::npos) values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return values;
}

// The holder named by a lock's content is certainly gone.
bool holder_gone(const std::string& content) {
    auto values = parse_identity(content);
    if (values["host"].empty() || values["host"] != host_name()) return false;
    const std::string our_boot = boot_id();
    if (!values["boot"].empty() && !our_boot.empty() && values["boot"] != our_boot) return true;
    long pid = 0;
    try {
        pid = std::stol(values["pid"]);
    } catch (...) {
        return false;
    }
    if (pid <= 0) return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0) return errno == ESRCH;
    const std::string start = process_start(static_cast<pid_t>(pid));
    return !values["start"].empty() && !start.empty() && start != values["start"];
}

// What this process last wrote into a lock it holds, and when.
struct HeldLock {
    std::string path;
    long renewal = 0;
    int64_t written_ms = 0;
};
HeldLock held;

void wrote_lock(const std::string& path, long renewal) {
    held = {path, renewal, clock_monotonic_ms()};
}

// A lock's content as this process has seen it at a path, and since when.
struct Sighting {
    std::string content;
    int64_t since_ms = 0;
};
std::map<std::string, Sighting> sightings;

// The lock names a holder on another machine that promises to renew it,
// and this process has seen it unchanged for kNodeLockStaleMs.
bool holder_silent_elsewhere(const std::string& path, const std::string& content) {
    auto values = parse_identity(content);
    if (values["host"].empty() || values["host"] == host_name() || values["renews"].empty())
        return false;
    const int64_t now = clock_monotonic_ms();
    Sighting& seen = sightings[path];
    if (seen.content != content || seen.since_ms == 0) {
        seen = {content, now};
        return false;
    }
    return now - seen.since_ms >= kNodeLockStaleMs;
}

// The lock's content names this process.
bool names_this_process(const std::string& content) {
    auto values = parse_identity(content);
    auto ours = parse_identity(node_lock_identity());
    for (const char* key : {"pid", "start", "boot", "host"})
        if (values[key] != ours[key]) return false;
    return true;
}

bool write_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string read_all(int fd) {
    std::string text;
    char chunk[512];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, chunk, sizeof chunk, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
        at += n;
        if (text.size() > 4096) break;  // no lock of ours is that long
    }
    return text;
}

// The content of the lock file at `path` ("" when it cannot be read).
std::string lock_content(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return {};
    std::string text = read_all(fd);
    ::close(fd);
    return text;
}

// The open file is still the one at `path` (not deleted or replaced).
bool still_at_path(int fd, const std::string& path) {
    struct stat open_file {
    }, at_path{};
    return ::fstat(fd, &open_file) == 0 && open_file.st_nlink > 0 &&
           ::stat(path.c_str(), &at_path) == 0 && open_file.st_ino == at_path.st_ino &&
           open_file.st_dev == at_path.st_dev;
}

// This process's identity with a renewal count (0: none yet) and a note (""
// for none).
std::string identity_with(long renewal, const std::string& note) {
    std::string id = node_lock_identity();
    id.pop_back();
    if (renewal > 0) id += " renewal=" + std::to_string(renewal);
    if (!note.empty()) id += " note=" + note;
    return id + "\n";
}

// Tries the fcntl write lock on the whole lock file, without waiting.
bool try_write_lock(int fd) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &range) == 0;
}

// Opens the regular file at `path` for a rewrite under the fcntl lock: the
// descriptor with the lock held and the file still at the path, its content
// in `content`; -1 otherwise.  Closing the descriptor releases the lock.
int open_locked(const std::string& path, std::string& content) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && try_write_lock(fd) &&
        still_at_path(fd, path)) {
        content = read_all(fd);
        return fd;
    }
    ::close(fd);
    return -1;
}

// Writes `bytes` to a new temporary file beside `path` (an unpredictable
// name, never a file or link already there); false with errno set when that
// fails (the temporary is gone again then).
bool write_temporary(const std::string& path, const std::string& bytes, std::string& temp) {
    const int fd = create_temporary_beside(path, temp);
    if (fd < 0) return false;
    const bool written = write_all(fd, bytes);
    const int err = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        errno = written ? EIO : err;
        return false;
    }
    return true;
}

// A file system without hard links: plain exclusive creation, as before.
bool create_without_link(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = write_all(fd, node_lock_identity());
    if (::close(fd) != 0 || !written) dos_runtime_error(kWriteError, path, std::strerror(errno));
    return true;
}

}  // namespace

bool node_lock_name_is_program(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char head[4] = {};
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F')
        return true;
    return n >= 2 && head[0] == '#' && head[1] == '!';
}

std::string node_lock_identity() {
    const pid_t pid = ::getpid();
    return "pid=" + std::to_string(pid) + " start=" + process_start(pid) + " boot=" + boot_id() +
           " host=" + host_name() + " renews=" + std::to_string(kNodeLockRenewMs / 1000) + "\n";
}

bool node_lock_create(const std::string& path) {
    std::string temp;
    if (!write_temporary(path, node_lock_identity(), temp)) {
        const int e = errno;
        if (e == ENOSPC || e == EIO || e == EDQUOT)
            dos_runtime_error(kWriteError, path, std::strerror(e));
        dos_runtime_error(dos_error_for_open(e), path, std::strerror(e));
    }
    const int rc = ::link(temp.c_str(), path.c_str());
    const int err = errno;
    ::unlink(temp.c_str());
    if (rc == 0 || ((err == EPERM || err == EOPNOTSUPP) && create_without_link(path))) {
        wrote_lock(path, 0);
        return true;
    }
    if (err == EPERM || err == EOPNOTSUPP) return false;
    if (err != EEXIST) dos_runtime_error(dos_error_for_open(err), path, std::strerror(err));
    // DOS could not create a file where a folder stands either; a FIFO,
    // device or socket at the name is no lock and is never waited for.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        dos_runtime_error(kAccessDenied, path, "not a regular file");
    return false;
}

bool node_lock_note(const std::string& path, const std::string& note) {
    // A renewal's or another node's look holds the fcntl lock only for a
    // moment: try again for a while before calling the lock file stuck.
    std::string content;
    int fd = open_locked(path, content);
    for (int tries = 1; fd < 0 && tries < kNoteLockTries; ++tries) {
        if (!file_exists(path)) return false;
        clock_sleep_ms(kNoteLockGapMs);
        fd = open_locked(path, content);
    }
    if (fd < 0) {
        if (!file_exists(path)) return false;
        dos_runtime_error(kAccessDenied, path,
                          "could not lock it for " +
                              std::to_string(kNoteLockTries * kNoteLockGapMs / 1000) +
                              " s: another process keeps it open and locked");
    }
    const bool ours = names_this_process(content);
    if (ours) {
        const long renewal = held.path == path ? held.renewal : 0;
        std::string temp;
        if (!write_temporary(path, identity_with(renewal, note), temp) ||
            ::rename(temp.c_str(), path.c_str()) != 0) {
            const int e = errno;
            if (!temp.empty()) ::unlink(temp.c_str());
            ::close(fd);
            dos_runtime_error(kWriteError, path, std::strerror(e));
        }
        wrote_lock(path, renewal);
    }
    ::close(fd);  // also releases the fcntl lock
    return ours;
}

bool node_lock_renew(const std::string& path) {
    std::string content;
    const int fd = open_locked(path, content);
    if (fd < 0) return file_exists(path) && names_this_process(lock_content(path));
    bool ours = names_this_process(content);
    if (ours && clock_monotonic_ms() - held.written_ms >= kNodeLockRenewMs) {
        const long renewal = (held.path == path ? held.renewal : 0) + 1;
        std::string temp;
        if (write_temporary(path, identity_with(renewal, parse_identity(content)["note"]), temp)) {
            if (::rename(temp.c_str(), path.c_str()) == 0)
                wrote_lock(path, renewal);
            else
                ::unlink(temp.c_str());
        }
    }
    ::close(fd);  // also releases the fcntl lock
    return ours;
}

void node_lock_release(const std::string& path) {
    if (file_exists(path) && names_this_process(lock_content(path))) file_delete(path);
}

bool node_lock_take_over_stale(const std::string& path, std::string& note) {
    note.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        sightings.erase(path);
        return false;
    }
    // One look without the fcntl lock decides whether the holder is gone;
    // the rewrite then happens only while the lock still holds that content.
    const std::string judged = lock_content(path);
    if (!holder_gone(judged) && !holder_silent_elsewhere(path, judged)) return false;
    std::string content;
    const int fd = open_locked(path, content);
    if (fd < 0) return false;
    bool taken = false;
    if (content == judged) {
        const std::string kept = parse_identity(content)["note"];
        std::string temp;
        taken = write_temporary(path, identity_with(0, kept), temp) &&
                (::rename(temp.c_str(), path.c_str()) == 0 || (::unlink(temp.c_str()), false));
        if (taken) {
            note = kept;
            wrote_lock(path, 0);
            sightings.erase(path);
        }
    }
    ::close(fd);  // also releases the fcntl lock
    return taken;
}

bool node_lock_take_over_stale(const std::string& path) {
    std::string note;
    return node_lock_take_over_stale(path, note);
}
