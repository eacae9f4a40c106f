// Toolshac.err: appended under an fcntl lock, moved aside when full.
#include "platform/core/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/core/fd_write.h"

namespace {

// A node holds the lock for one line's write: a second is far more than
// that takes, and a log line is not worth holding a call for longer.
constexpr int kLockTries = 100;
constexpr long kLockPauseNs = 10'000'000;

int open_log(const std::string& path) {
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool lock_whole_file(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (int i = 0; i < kLockTries; ++i) {
        if (::fcntl(fd, F_SETLK, &lock) == 0) return true;
        if (errno != EACCES && errno != EAGAIN && errno != EINTR) return false;
        const timespec pause{0, kLockPauseNs};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

// True when `fd` is still the file at `path`: another node may have moved
// it aside between our open and our lock.
bool still_at_name(int fd, const std::string& path) {
    struct stat open_st {
    }, name_st{};
    if (::fstat(fd, &open_st) != 0 || ::lstat(path.c_str(), &name_st) != 0) return false;
    return open_st.st_dev == name_st.st_dev && open_st.st_ino == name_st.st_ino;
}

// Opens and locks the file at `path` as it is now; -1 when that fails.
int open_locked(const std::string& path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = open_log(path);
        if (fd < 0) return -1;
        if (!lock_whole_file(fd)) {
            ::close(fd);
            return -1;
        }
        if (still_at_name(fd, path)) return fd;
        ::close(fd);  // moved aside meanwhile: the new file is the one
    }
    return -1;
}

}  // namespace

bool log_file_append(const std::string& path, std::string_view line, std::size_t limit) {
    int fd = open_locked(path);
    if (fd < 0) return false;
    const std::string text = std::string(line) + "\n";
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size > 0 && static_cast<std::size_t>(size) + text.size() >= limit) {
        // Moved aside while locked; nodes waiting on the old file see that
        // it is no longer at the name and open the new one.
        if (::rename(path.c_str(), (path + ".1").c_str()) == 0) {
            ::close(fd);
            fd = open_locked(path);
            if (fd < 0) return false;
        }
        ::lseek(fd, 0, SEEK_END);
    }
    const bool written = fd_write_all(fd, text);
    ::close(fd);
    return written;
}
