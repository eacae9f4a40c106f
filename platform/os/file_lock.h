// Locks between nodes on the door's shared files: fcntl(2) record locks,
// read (shared) or write (exclusive), over a whole file or a byte range.
//
// A lock belongs to this process and the file (its inode), not to the
// descriptor or the name, and the kernel (or a network file system's lock
// server) frees it when the process ends, however it ends: a node killed
// while holding a lock never leaves it behind.  POSIX adds two rules every
// user must keep:
//  - closing ANY descriptor of a locked file drops every lock this process
//    holds on that file, so while a lock is held the file is read and
//    written through the locked descriptor only, never opened and closed
//    again elsewhere in the process;
//  - locks do not nest: a second lock call of this process on the same
//    bytes changes the first one (an unlock ends both), and locks of one
//    process never wait for each other.  They order nodes, not the code
//    paths of one run.
//
// A wait is bounded.  The lock is first asked for without waiting; when
// another node holds it, the wait is a blocking F_SETLKW (the kernel hands
// the lock over the moment it is freed) that an interval timer on a signal
// of its own interrupts every 50 ms, so the wait can look at its deadline
// and at a sysop's termination request (which then ends the run as at any
// wait).  SIGALRM is left alone: the console treats it as a fatal signal.
#pragma once

#include <cstdint>
#include <string>

enum class LockKind { shared, exclusive };

// Bytes from `start`; a `length` of 0 reaches to the end of the file,
// however far it grows (so a whole-file lock covers appends too).
struct LockRange {
    int64_t start = 0;
    int64_t length = 0;
};

// Why a lock was not taken.
enum class LockOutcome { granted, timed_out, failed };

// Takes the lock on the open descriptor `fd`, waiting at most `wait_ms`
// milliseconds (0: no wait).  `failed` (errno kept) when the file system
// gives no locks or the descriptor is not open for the access asked
// (a shared lock needs reading, an exclusive one writing).
LockOutcome lock_file_within(int fd, LockKind kind, int64_t wait_ms, LockRange range = {});
// Gives up this process's lock on the range.
void unlock_file(int fd, LockRange range = {});

// Holds a lock until it goes out of scope (or release()).  The constructor
// takes the lock or ends the program with the run-time error report: a log
// line naming `name` and the cause, then "Runtime error 5" (access denied,
// what DOS answered for a file another node had locked).
class FileLock {
  public:
    FileLock() = default;
    FileLock(int fd, LockKind kind, const std::string& name, int64_t wait_ms, LockRange range = {});
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    void release();
    bool held() const { return fd_ >= 0; }

  private:
    friend FileLock lock_whole_file_by(int fd, LockKind kind, const std::string& name,
                                       int64_t deadline_ms, int64_t wait_ms);
    int fd_ = -1;
    LockRange range_{};
};

// One try of a lock that must last until a deadline over several tries
// (lock_current_file in files.h, which opens the file again between them):
// the whole-file lock on `fd`, waiting until `deadline_ms` at most, a time
// on the locks' own clock that lock_deadline gives.  Ends with the run-time
// error report as FileLock does; a time-out names the whole wait `wait_ms`.
int64_t lock_deadline(int64_t wait_ms);
FileLock lock_whole_file_by(int fd, LockKind kind, const std::string& name, int64_t deadline_ms,
                            int64_t wait_ms);
