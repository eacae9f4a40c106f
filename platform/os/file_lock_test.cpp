// Record locks between processes: which locks exclude which, bounded waits,
// a holder's death or release, byte ranges, and a file replaced by rename
// while a node waited for its lock.
#include "platform/os/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/core/program_end.h"
#include "platform/core/system_log.h"
#include "platform/core/text_screen.h"
#include "platform/pc/files.h"

namespace fs = std::filesystem;

namespace {

// Another node: a child process that opens the file, takes its lock and
// then waits for one command byte: 'r' releases and exits, 'n' renames
// `<path>.new` over the file first.  It never returns into the test.
class OtherNode {
  public:
    OtherNode(const std::string& path, LockKind kind, LockRange range = {}) : path_(path) {
        int ready[2], command[2];
        EXPECT_EQ(0, ::pipe(ready));
        EXPECT_EQ(0, ::pipe(command));
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(command[1]);
            const int fd = ::open(path.c_str(), O_RDWR);
            const bool locked = lock_file_within(fd, kind, 0, range) == LockOutcome::granted;
            const char answer = locked ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            char what = 0;
            (void)!::read(command[0], &what, 1);
            if (what == 'n') ::rename((path + ".new").c_str(), path.c_str());
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(command[0]);
        command_ = command[1];
        char answer = 0;
        EXPECT_EQ(1, ::read(ready[0], &answer, 1));
        EXPECT_EQ('y', answer) << "the other node could not take its lock";
        ::close(ready[0]);
    }
    ~OtherNode() {
        for (pid_t helper : helpers_) ::waitpid(helper, nullptr, 0);
        kill_now();
        if (command_ >= 0) ::close(command_);
    }
    // After `delay_ms`, from a helper process (so this node may be blocked
    // in its own wait meanwhile): the command `what`, or 'k' to kill the
    // holder outright.
    void tell_later(char what, int delay_ms) {
        const pid_t helper = ::fork();
        if (helper == 0) {
            ::usleep(static_cast<useconds_t>(delay_ms) * 1000);
            if (what == 'k')
                ::kill(pid_, SIGKILL);
            else
                (void)!::write(command_, &what, 1);
            ::_exit(0);
        }
        helpers_.push_back(helper);
    }
    void kill_now() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        wait_exit();
    }

  private:
    void wait_exit() {
        if (pid_ <= 0) return;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    std::string path_;
    pid_t pid_ = -1;
    int command_ = -1;
    std::vector<pid_t> helpers_;
};

class FileLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("toolshac-lock-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "Toolshac.Dat").string();
        std::ofstream(file) << std::string(954, 'a');
        screen_reset();
        system_log_take_lines();
    }
    void TearDown() override { fs::remove_all(dir); }
    int open_rw() { return ::open(file.c_str(), O_RDWR | O_CLOEXEC); }

    fs::path dir;
    std::string file;
};

// Whether another process could take a read lock on the file at once.
bool another_process_may_lock(const std::string& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        ::_exit(lock_file_within(fd, LockKind::shared, 0) == LockOutcome::granted ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

using Clock = std::chrono::steady_clock;

int64_t ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

struct Exclusion {
    const char* what;
    LockKind held;
    LockRange held_range;
    LockKind asked;
    LockRange asked_range;
    bool granted;
};

TEST_F(FileLockTest, WhichLocksExcludeWhich) {
    const Exclusion cases[] = {
        {"readers share", LockKind::shared, {}, LockKind::shared, {}, true},
        {"a writer waits for a reader", LockKind::shared, {}, LockKind::exclusive, {}, false},
        {"a reader waits for a writer", LockKind::exclusive, {}, LockKind::shared, {}, false},
        {"writers exclude each other", LockKind::exclusive, {}, LockKind::exclusive, {}, false},
        {"another record is free",
         LockKind::exclusive,
         {0, 318},
         LockKind::exclusive,
         {318, 318},
         true},
        {"an overlapping range is not",
         LockKind::exclusive,
         {0, 318},
         LockKind::shared,
         {300, 100},
         false},
        {"a whole-file lock covers bytes past the end",
         LockKind::exclusive,
         {},
         LockKind::exclusive,
         {5000, 318},
         false},
        {"a range read beside a whole-file reader",
         LockKind::shared,
         {},
         LockKind::shared,
         {636, 318},
         true},
    };
    for (const Exclusion& c : cases) {
        OtherNode other(file, c.held, c.held_range);
        const int fd = open_rw();
        const LockOutcome got = lock_file_within(fd, c.asked, 150, c.asked_range);
        EXPECT_EQ(c.granted ? LockOutcome::granted : LockOutcome::timed_out, got) << c.what;
        ::close(fd);
    }
}

TEST_F(FileLockTest, AWaitEndsWhenTheHolderReleasesOrDies) {
    for (const char how : {'r', 'k'}) {
        OtherNode other(file, LockKind::exclusive);
        const int fd = open_rw();
        EXPECT_EQ(LockOutcome::timed_out, lock_file_within(fd, LockKind::exclusive, 0)) << how;
        // The holder lets go, or dies, while this node is blocked in its wait.
        other.tell_later(how, 200);
        const auto start = Clock::now();
        EXPECT_EQ(LockOutcome::granted, lock_file_within(fd, LockKind::exclusive, 30'000)) << how;
        EXPECT_LT(ms_since(start), 30'000) << how;
        ::close(fd);
    }
}

TEST_F(FileLockTest, AWaitForAHeldLockEndsAtItsBound) {
    OtherNode other(file, LockKind::exclusive);
    const int fd = open_rw();
    const auto start = Clock::now();
    EXPECT_EQ(LockOutcome::timed_out, lock_file_within(fd, LockKind::shared, 300));
    EXPECT_GE(ms_since(start), 300);
    // Not granted later either: the other node still holds it.
    EXPECT_EQ(LockOutcome::timed_out, lock_file_within(fd, LockKind::exclusive, 0));
    ::close(fd);
}

TEST_F(FileLockTest, AWaitThatRunsOutEndsTheRunWithALogLine) {
    OtherNode other(file, LockKind::exclusive);
    const int fd = open_rw();
    try {
        FileLock lock(fd, LockKind::exclusive, "Toolshac.Dat", 200);
        FAIL() << "the lock was granted";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(kAccessDenied, end.code);
        EXPECT_EQ("Runtime error 5", screen_text(1, 1, 15));
    }
    bool named = false;
    for (const LogLine& line : system_log_take_lines())
        if (line.text.find("Toolshac.Dat: another node held its lock for more than 1 s") !=
            std::string::npos)
            named = true;
    EXPECT_TRUE(named);
    ::close(fd);
}

TEST_F(FileLockTest, AnExclusiveLockNeedsAFileOpenForWriting) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(LockOutcome::failed, lock_file_within(fd, LockKind::exclusive, 100));
    EXPECT_EQ(LockOutcome::granted, lock_file_within(fd, LockKind::shared, 100));
    ::close(fd);
}

TEST_F(FileLockTest, TheGuardReleasesAtTheEndOfItsScope) {
    const int fd = open_rw();
    {
        FileLock lock(fd, LockKind::exclusive, "Toolshac.Dat", 100);
        EXPECT_TRUE(lock.held());
        // Another process cannot have it meanwhile.
        EXPECT_FALSE(another_process_may_lock(file));
    }
    OtherNode after(file, LockKind::exclusive);  // asserts that it got the lock at once
    ::close(fd);
}

TEST_F(FileLockTest, AFileReplacedDuringTheWaitIsOpenedAgainAndLocked) {
    std::ofstream(file + ".new") << "new content";
    OtherNode other(file, LockKind::exclusive);
    DosFile f = open_read_write(file);
    // While this node waits on the old file, the holder renames a new file
    // over it and lets go: the waiter must end up holding the file now at
    // the name, through a descriptor of that file.
    other.tell_later('n', 200);
    FileLock lock = lock_current_file(f, LockKind::exclusive, 30'000);
    EXPECT_TRUE(lock.held());
    struct stat open_one {
    }, named{};
    ASSERT_EQ(0, ::fstat(f.fd, &open_one));
    ASSERT_EQ(0, ::stat(file.c_str(), &named));
    EXPECT_EQ(named.st_ino, open_one.st_ino);
    char bytes[11] = {};
    EXPECT_EQ(11, ::pread(f.fd, bytes, sizeof bytes, 0));
    EXPECT_EQ("new content", std::string(bytes, sizeof bytes));
    // And it holds it: another process cannot take it.
    EXPECT_FALSE(another_process_may_lock(file));
    lock.release();
    file_close(f);
}

}  // namespace
