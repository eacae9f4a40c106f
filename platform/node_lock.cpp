// Lock file stand-in on Linux: exclusive creation, the holder's identity
// ("pid=... start=... boot=... host=..." and maybe "note=..."), and the
// take-over of a lock whose holder is gone.  Every content is written to a
// temporary file and then linked (creation) or renamed (note, take-over)
// into place, so a process killed at any moment never leaves a lock that is
// empty or half written.  A take-over happens under flock() on the lock file,
// and only while the file still names the dead holder, so two waiters can
// never both take it (the rename gives the lock a new inode, which the other
// waiters then see is no longer at the path); the live holder never needs
// flock() because nobody rewrites a lock that names a live process.
#include "platform/node_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/files.h"

namespace {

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

// The open file is still the one at `path` (not deleted or replaced).
bool still_at_path(int fd, const std::string& path) {
    struct stat open_file {
    }, at_path{};
    return ::fstat(fd, &open_file) == 0 && open_file.st_nlink > 0 &&
           ::stat(path.c_str(), &at_path) == 0 && open_file.st_ino == at_path.st_ino &&
           open_file.st_dev == at_path.st_dev;
}

// This process's identity with a note ("" for none).
std::string identity_with_note(const std::string& note) {
    std::string id = node_lock_identity();
    if (!note.empty()) id.insert(id.size() - 1, " note=" + note);
    return id;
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
    if (::close(fd) != 0 || !written) runtime_error(kWriteError, path, std::strerror(errno));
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
           " host=" + host_name() + "\n";
}

bool node_lock_create(const std::string& path) {
    std::string temp;
    if (!write_temporary(path, node_lock_identity(), temp)) {
        const int e = errno;
        if (e == ENOSPC || e == EIO || e == EDQUOT)
            runtime_error(kWriteError, path, std::strerror(e));
        runtime_error(dos_error_for_open(e), path, std::strerror(e));
    }
    const int rc = ::link(temp.c_str(), path.c_str());
    const int err = errno;
    ::unlink(temp.c_str());
    if (rc == 0) return true;
    if (err == EPERM || err == EOPNOTSUPP) return create_without_link(path);
    if (err != EEXIST) runtime_error(dos_error_for_open(err), path, std::strerror(err));
    // DOS could not create a file where a folder stands either; a FIFO,
    // device or socket at the name is no lock and is never waited for.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        runtime_error(kAccessDenied, path, "not a regular file");
    return false;
}

void node_lock_note(const std::string& path, const std::string& note) {
    replace_file(path, identity_with_note(note));
}

bool node_lock_take_over_stale(const std::string& path, std::string& note) {
    note.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    bool taken = false;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX) == 0 &&
        still_at_path(fd, path)) {
        const std::string content = read_all(fd);
        if (holder_gone(content)) {
            const std::string kept = parse_identity(content)["note"];
            std::string temp;
            taken = write_temporary(path, identity_with_note(kept), temp) &&
                    (::rename(temp.c_str(), path.c_str()) == 0 || (::unlink(temp.c_str()), false));
            if (taken) note = kept;
        }
    }
    ::close(fd);  // also releases the flock
    return taken;
}

bool node_lock_take_over_stale(const std::string& path) {
    std::string note;
    return node_lock_take_over_stale(path, note);
}
