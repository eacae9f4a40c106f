// fcntl(2) record locks with a bounded wait.
#include "platform/os/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/core/program_end.h"
#include "platform/os/dos_errors.h"
#include "platform/os/signal_poll.h"

namespace {

constexpr long kTickMs = 50;

int64_t monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

struct flock lock_request(short type, LockRange range) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(range.start);
    fl.l_len = static_cast<off_t>(range.length);
    return fl;
}

// The tick only interrupts the blocking lock call; it does nothing itself.
void lock_tick(int) {}

// A real-time signal no other part of the door uses.  Its handler stays
// installed for the whole run once set, so a tick still pending when a wait
// ends is harmless.
int tick_signal() {
    static const int signo = [] {
        const int s = SIGRTMIN + 2;
        struct sigaction sa {};
        sa.sa_handler = lock_tick;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no SA_RESTART: the lock call must return EINTR
        sigaction(s, &sa, nullptr);
        return s;
    }();
    return signo;
}

// The interval timer of one wait, deleted however the wait ends.
class WaitTicks {
  public:
    WaitTicks() {
        sigevent ev{};
        ev.sigev_notify = SIGEV_SIGNAL;
        ev.sigev_signo = tick_signal();
        if (timer_create(CLOCK_MONOTONIC, &ev, &timer_) != 0) return;
        armed_ = true;
        itimerspec every{};
        every.it_value.tv_nsec = kTickMs * 1'000'000L;
        every.it_interval = every.it_value;
        timer_settime(timer_, 0, &every, nullptr);
    }
    ~WaitTicks() {
        if (armed_) timer_delete(timer_);
    }
    WaitTicks(const WaitTicks&) = delete;
    WaitTicks& operator=(const WaitTicks&) = delete;
    bool armed() const { return armed_; }

  private:
    timer_t timer_{};
    bool armed_ = false;
};

// The other side holds the lock (F_SETLK's answer when it cannot grant).
bool held_elsewhere(int err) {
    return err == EAGAIN || err == EACCES;
}

void sleep_ms(long ms) {
    timespec ts{0, ms * 1'000'000L};
    nanosleep(&ts, nullptr);
}

}  // namespace

LockOutcome lock_file_within(int fd, LockKind kind, int64_t wait_ms, LockRange range) {
    struct flock fl = lock_request(kind == LockKind::shared ? F_RDLCK : F_WRLCK, range);
    if (::fcntl(fd, F_SETLK, &fl) == 0) return LockOutcome::granted;
    if (!held_elsewhere(errno)) return LockOutcome::failed;
    if (wait_ms <= 0) return LockOutcome::timed_out;

    const int64_t deadline = monotonic_ms() + wait_ms;
    const WaitTicks ticks;
    for (;;) {
        if (monotonic_ms() >= deadline) return LockOutcome::timed_out;
        // A sysop's SIGTERM ends the run here as at any other wait.
        if (termination_requested() != 0) check_termination();
        if (!ticks.armed()) {
            // No timer to be had: ask again every tick instead of blocking.
            if (::fcntl(fd, F_SETLK, &fl) == 0) return LockOutcome::granted;
            if (!held_elsewhere(errno)) return LockOutcome::failed;
            sleep_ms(kTickMs);
            continue;
        }
        if (::fcntl(fd, F_SETLKW, &fl) == 0) return LockOutcome::granted;
        if (errno == EINTR) continue;
        // Two nodes each waiting for the other's lock: this one steps back a
        // moment and asks again (the kernel refused to let both wait).
        if (errno == EDEADLK) {
            sleep_ms(1);
            continue;
        }
        return LockOutcome::failed;
    }
}

void unlock_file(int fd, LockRange range) {
    struct flock fl = lock_request(F_UNLCK, range);
    ::fcntl(fd, F_SETLK, &fl);
}

namespace {

// The log line that names the file and the cause, then the run-time error.
[[noreturn]] void lock_not_taken(const std::string& name, LockOutcome outcome, int64_t wait_ms) {
    if (outcome == LockOutcome::timed_out)
        dos_runtime_error(kAccessDenied, name,
                          "another node held its lock for more than " +
                              std::to_string((wait_ms + 999) / 1000) +
                              " s: look for a node that is stuck (lslocks names the process "
                              "holding it)");
    const int e = errno;
    dos_runtime_error(kAccessDenied, name,
                      std::string("cannot be locked: ") + std::strerror(e) +
                          (e == ENOLCK ? " (a network file system mounted without locks? "
                                         "mount it with locking)"
                                       : ""));
}

}  // namespace

FileLock::FileLock(int fd, LockKind kind, const std::string& name, int64_t wait_ms,
                   LockRange range) {
    const LockOutcome outcome = lock_file_within(fd, kind, wait_ms, range);
    if (outcome != LockOutcome::granted) lock_not_taken(name, outcome, wait_ms);
    fd_ = fd;
    range_ = range;
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), range_(other.range_) {
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        range_ = other.range_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock() {
    release();
}

void FileLock::release() {
    if (fd_ < 0) return;
    unlock_file(fd_, range_);
    fd_ = -1;
}

int64_t lock_deadline(int64_t wait_ms) {
    return monotonic_ms() + wait_ms;
}

FileLock lock_whole_file_by(int fd, LockKind kind, const std::string& name, int64_t deadline_ms,
                            int64_t wait_ms) {
    const int64_t left = std::max<int64_t>(deadline_ms - monotonic_ms(), 0);
    const LockOutcome outcome = lock_file_within(fd, kind, left);
    if (outcome != LockOutcome::granted) lock_not_taken(name, outcome, wait_ms);
    FileLock lock;
    lock.fd_ = fd;
    return lock;
}
