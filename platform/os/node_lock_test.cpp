// The lock file between nodes: exclusive creation and the take-over of a lock
// whose holder is gone, also with several processes trying at once.
#include "platform/os/node_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/test_clock.h"

namespace fs = std::filesystem;

namespace {

class NodeLockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("toolshac-lock-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        lock = (dir / "Toolshac").string();
        screen_reset();
    }
    void TearDown() override {
        clock_use_real();
        fs::remove_all(dir);
    }
    std::string content() const {
        std::ifstream in(lock);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write_lock(const std::string& text) const { std::ofstream(lock) << text; }
    fs::path dir;
    std::string lock;
};

// The pid of a process that has ended (and been reaped).
pid_t dead_pid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// Our identity with one field replaced (or dropped when `value` is empty).
std::string identity_with(const std::string& key, const std::string& value) {
    std::istringstream words(node_lock_identity());
    std::string word, out;
    while (words >> word) {
        if (word.rfind(key + "=", 0) == 0) {
            if (value.empty()) continue;
            word = key + "=" + value;
        }
        out += word + " ";
    }
    return out + "\n";
}

// Given no lock, we expect the first create to win and the second to see it.
TEST_F(NodeLockTest, CreateIsExclusive) {
    EXPECT_TRUE(node_lock_create(lock));
    EXPECT_EQ(node_lock_identity(), content());
    EXPECT_FALSE(node_lock_create(lock));
    EXPECT_EQ(node_lock_identity(), content());
}

// Given a folder where the lock would go, we expect run-time error 5.
TEST_F(NodeLockTest, FolderOfThatNameIsAccessDenied) {
    fs::create_directory(lock);
    int code = 0;
    try {
        node_lock_create(lock);
    } catch (const ProgramEnd& end) {
        code = end.code;
    }
    EXPECT_EQ(5, code);
}

struct StaleCase {
    const char* what;
    std::string content;
    bool taken;
};

// Our identity with the host replaced.
std::string on_host(std::string identity, const std::string& host) {
    const std::size_t at = identity.find("host=");
    return identity.replace(at, std::string::npos, "host=" + host + "\n");
}

// Given locks of various holders, we expect only a certainly dead holder's
// lock to be taken over (then it names us), every other left as it was.
TEST_F(NodeLockTest, TakeOverOnlyWhenTheHolderIsGone) {
    const std::string dead = std::to_string(dead_pid());
    const StaleCase cases[] = {
        {"holder process gone", identity_with("pid", dead), true},
        {"machine restarted since", identity_with("boot", "00000000-restarted"), true},
        {"pid reused by a later process", identity_with("start", "1"), true},
        {"live holder (this process)", node_lock_identity(), false},
        {"dead holder on another machine", on_host(identity_with("pid", dead), "elsewhere"), false},
        {"no host recorded", "pid=" + dead + "\n", false},
        {"empty lock", "", false},
        {"not one of ours",
         "\x7f"
         "ELF binary bytes",
         false},
    };
    for (const StaleCase& c : cases) {
        write_lock(c.content);
        EXPECT_EQ(c.taken, node_lock_take_over_stale(lock)) << c.what;
        EXPECT_EQ(c.taken ? node_lock_identity() : c.content, content()) << c.what;
    }
}

// Given our lock taken over by another node (the file names another
// process) or gone, we expect our note refused and the file left as it is;
// given another process holding the lock file's fcntl lock for a moment, we
// expect the note to wait for it and land.
TEST_F(NodeLockTest, NoteOnlyOnALockStillOurs) {
    ASSERT_TRUE(node_lock_create(lock));
    const std::string theirs = on_host(identity_with("pid", "1"), "elsewhere");
    write_lock(theirs);
    EXPECT_FALSE(node_lock_note(lock, "winner-recorded:March"));
    EXPECT_EQ(theirs, content());
    fs::remove(lock);
    EXPECT_FALSE(node_lock_note(lock, "winner-recorded:March"));
    EXPECT_FALSE(fs::exists(lock));

    ASSERT_TRUE(node_lock_create(lock));
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(ready[0]);
        const int fd = ::open(lock.c_str(), O_RDWR);
        struct flock range {};
        range.l_type = F_WRLCK;
        const char c = fd >= 0 && ::fcntl(fd, F_SETLK, &range) == 0 ? '1' : '0';
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        ::usleep(200'000);
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(1, ::read(ready[0], &c, 1));
    ASSERT_EQ('1', c);
    EXPECT_TRUE(node_lock_note(lock, "winner-recorded:March"));
    ::waitpid(other, nullptr, 0);
    std::string mine = node_lock_identity();
    mine.insert(mine.size() - 1, " note=winner-recorded:March");
    EXPECT_EQ(mine, content());
}

// Given a holder's note and then the holder's death, we expect the taker to
// get the note and to keep it in the lock under its own identity, so that a
// taker that dies in turn hands it on; no temporary file is left.
TEST_F(NodeLockTest, NoteIsHandedOnWithTheLock) {
    ASSERT_TRUE(node_lock_create(lock));
    node_lock_note(lock, "winner-recorded:March");
    std::string mine = node_lock_identity();
    mine.insert(mine.size() - 1, " note=winner-recorded:March");
    EXPECT_EQ(mine, content());

    const std::string dead = std::to_string(dead_pid());
    write_lock(identity_with("pid", dead) + "note=winner-recorded:March\n");
    std::string note = "stale";
    EXPECT_TRUE(node_lock_take_over_stale(lock, note));
    EXPECT_EQ("winner-recorded:March", note);
    EXPECT_EQ(mine, content());

    write_lock(identity_with("pid", dead));
    EXPECT_TRUE(node_lock_take_over_stale(lock, note));
    EXPECT_EQ("", note);
    EXPECT_EQ(node_lock_identity(), content());
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ("Toolshac", e.path().filename().string());
}

// Given no lock file, we expect no take-over and still no file.
TEST_F(NodeLockTest, NoLockNothingToTakeOver) {
    EXPECT_FALSE(node_lock_take_over_stale(lock));
    EXPECT_FALSE(fs::exists(lock));
}

// ---- between machines: renewal and staleness ------------------------------------

// A lock of a holder on another machine that renews it, at its `renewal`.
std::string elsewhere(int renewal) {
    std::string id = on_host(node_lock_identity(), "elsewhere");
    id.pop_back();
    id += " renews=10";
    if (renewal > 0) id += " renewal=" + std::to_string(renewal);
    return id + "\n";
}

// One poll of the lock box: the look, then the box's 100 ms wait.
bool poll_once(const std::string& lock) {
    const bool taken = node_lock_take_over_stale(lock);
    clock_advance_ms(100);
    return taken;
}

struct SilenceCase {
    const char* what;
    std::string content;          // the lock as the other machine leaves it
    int64_t renewed_for_ms;       // the holder renews it every 10 s this long
    int64_t taken_after_silence;  // ms of silence after which it is taken; -1 never
};

// Given a lock from another machine, renewed for a while and then left, we
// expect the waiter never to take it while it is renewed, to take it once it
// has been unchanged for exactly a minute of its own polling (not one poll
// earlier), and never to take one that does not say it is renewed.
TEST_F(NodeLockTest, AnotherMachinesLockIsTakenOnlyAfterAMinuteUnrenewed) {
    const SilenceCase cases[] = {
        {"renewed for five minutes, then silent", elsewhere(0), 5 * 60'000, 60'000},
        {"silent from the first look", elsewhere(7), 0, 60'000},
        {"an older door's lock that is never renewed", on_host(node_lock_identity(), "elsewhere"),
         0, -1},
        {"no host named", "pid=1 renews=10\n", 0, -1},
    };
    for (const SilenceCase& c : cases) {
        clock_use_fake(2027, 1, 1, 10, 0, 0);
        write_lock(c.content);
        int renewal = 0;
        int64_t since_renewal = 0;
        for (int64_t t = 0; t < c.renewed_for_ms; t += 100) {
            if (since_renewal >= 10'000) {
                write_lock(elsewhere(++renewal));
                since_renewal = 0;
            }
            ASSERT_FALSE(poll_once(lock)) << c.what << " at " << t << " ms";
            since_renewal += 100;
        }
        // From here the lock stays as it is; a renewal resets the silence.
        const int64_t silence_start = clock_monotonic_ms() - since_renewal;
        int64_t taken_at = -1;
        while (taken_at < 0 && clock_monotonic_ms() - silence_start < 3 * 60'000) {
            const int64_t silent_for = clock_monotonic_ms() - silence_start;
            if (poll_once(lock)) taken_at = silent_for;
        }
        EXPECT_EQ(c.taken_after_silence, taken_at) << c.what;
        if (taken_at >= 0) {
            EXPECT_EQ(node_lock_identity(), content()) << c.what;
        }
        fs::remove(lock);
        node_lock_take_over_stale(lock);  // forgets what it saw at the path
    }
}

// Given a holder that renews its own lock as it works, we expect the lock
// rewritten only once ten seconds have passed since it was last written, the
// count going up each time and the note kept, and a waiter on another
// machine never seeing a minute without a change.
TEST_F(NodeLockTest, HolderRenewsEveryTenSecondsKeepingTheNote) {
    clock_use_fake(2027, 1, 1, 10, 0, 0);
    ASSERT_TRUE(node_lock_create(lock));
    const std::string created = content();
    clock_advance_ms(9'900);
    EXPECT_TRUE(node_lock_renew(lock));
    EXPECT_EQ(created, content());
    clock_advance_ms(100);
    EXPECT_TRUE(node_lock_renew(lock));
    std::string first = node_lock_identity();
    first.insert(first.size() - 1, " renewal=1");
    EXPECT_EQ(first, content());

    node_lock_note(lock, "winner-recorded:January");
    clock_advance_ms(10'000);
    EXPECT_TRUE(node_lock_renew(lock));
    std::string second = node_lock_identity();
    second.insert(second.size() - 1, " renewal=2 note=winner-recorded:January");
    EXPECT_EQ(second, content());
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ("Toolshac", e.path().filename().string());
}

// Given a holder whose lock was taken over by another node or deleted, we
// expect renewing to answer false and to leave the lock as it is (never to
// put its own identity back).
TEST_F(NodeLockTest, RenewingALockNoLongerOursAnswersFalse) {
    clock_use_fake(2027, 1, 1, 10, 0, 0);
    ASSERT_TRUE(node_lock_create(lock));
    clock_advance_ms(30'000);
    write_lock(elsewhere(0));
    EXPECT_FALSE(node_lock_renew(lock));
    EXPECT_EQ(elsewhere(0), content());
    fs::remove(lock);
    EXPECT_FALSE(node_lock_renew(lock));
    EXPECT_FALSE(fs::exists(lock));
}

// Given a lock that another node has taken over, we expect releasing ours to
// leave it; our own is deleted.
TEST_F(NodeLockTest, ReleaseDeletesOnlyOurLock) {
    write_lock(elsewhere(3));
    node_lock_release(lock);
    EXPECT_EQ(elsewhere(3), content());
    fs::remove(lock);
    ASSERT_TRUE(node_lock_create(lock));
    node_lock_release(lock);
    EXPECT_FALSE(fs::exists(lock));
}

// Given a dead holder's lock whose fcntl lock another process holds (it is
// taking the lock over at this moment), we expect no take-over by us.
TEST_F(NodeLockTest, NoTakeOverWhileAnotherIsTakingIt) {
    write_lock(identity_with("pid", std::to_string(dead_pid())));
    int ready[2], done[2];
    ASSERT_EQ(0, ::pipe(ready));
    ASSERT_EQ(0, ::pipe(done));
    const pid_t other = ::fork();
    if (other == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        const int fd = ::open(lock.c_str(), O_RDWR);
        struct flock range {};
        range.l_type = F_WRLCK;
        const bool locked = fd >= 0 && ::fcntl(fd, F_SETLK, &range) == 0;
        char c = locked ? '1' : '0';
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        while (::read(done[0], &c, 1) < 0) {
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(done[0]);
    char c = 0;
    ASSERT_EQ(1, ::read(ready[0], &c, 1));
    ASSERT_EQ('1', c);
    EXPECT_FALSE(node_lock_take_over_stale(lock));
    ::close(done[1]);
    ::waitpid(other, nullptr, 0);
    EXPECT_TRUE(node_lock_take_over_stale(lock));
}

// Runs `op` in `n` child processes released at the same moment; returns how
// many answered true.  The children stay alive until all have answered, as a
// node holding the lock would.
int race(int n, bool (*op)(const std::string&), const std::string& lock) {
    int go[2], done[2], results[2];
    if (::pipe(go) != 0 || ::pipe(done) != 0 || ::pipe(results) != 0) return -1;
    std::vector<pid_t> kids;
    for (int i = 0; i < n; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            ::close(done[1]);
            ::close(results[0]);
            char c;
            while (::read(go[0], &c, 1) < 0) {
            }
            const char answer = op(lock) ? '1' : '0';
            if (::write(results[1], &answer, 1) != 1) ::_exit(2);
            while (::read(done[0], &c, 1) < 0) {
            }
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    ::close(go[0]);
    ::close(done[0]);
    ::close(results[1]);
    ::close(go[1]);  // end of file releases them all
    int winners = 0, answers = 0;
    char c;
    while (answers < n && ::read(results[0], &c, 1) == 1) {
        ++answers;
        if (c == '1') ++winners;
    }
    ::close(done[1]);
    ::close(results[0]);
    for (pid_t pid : kids) ::waitpid(pid, nullptr, 0);
    return answers == n ? winners : -1;
}

// Given 8 processes creating the lock at once, we expect exactly one to get it.
TEST_F(NodeLockTest, EightProcessesCreatingOneWins) {
    for (int round = 0; round < 5; ++round) {
        fs::remove(lock);
        EXPECT_EQ(1, race(8, node_lock_create, lock)) << "round " << round;
    }
}

// Given a dead holder's lock and 8 processes taking it over at once, we expect
// exactly one to get it.
TEST_F(NodeLockTest, EightProcessesTakingOverOneWins) {
    const std::string stale = identity_with("pid", std::to_string(dead_pid()));
    for (int round = 0; round < 5; ++round) {
        write_lock(stale);
        EXPECT_EQ(1, race(8, node_lock_take_over_stale, lock)) << "round " << round;
    }
}

// Two looks a minute apart on the test clock, as a waiter's polls make them.
bool look_a_minute_apart(const std::string& lock) {
    clock_use_fake(2027, 1, 1, 10, 0, 0);
    if (node_lock_take_over_stale(lock)) return true;
    clock_advance_ms(kNodeLockStaleMs);
    return node_lock_take_over_stale(lock);
}

// Given another machine's lock left unrenewed and 8 processes taking it over
// at once, we expect exactly one to get it.
TEST_F(NodeLockTest, EightProcessesTakingOverASilentLockOneWins) {
    for (int round = 0; round < 5; ++round) {
        write_lock(elsewhere(round));
        EXPECT_EQ(1, race(8, look_a_minute_apart, lock)) << "round " << round;
    }
}

}  // namespace

namespace {

struct ProgramCheck {
    const char* what;
    std::string bytes;  // "" with `folder`: a folder of that name
    fs::perms perms;
    bool folder;
    bool is_program;
};

const ProgramCheck kProgramChecks[] = {
    {"ELF binary without execute bits",
     std::string("\x7f"
                 "ELF\x02",
                 5),
     fs::perms::owner_read, false, true},
    {"#! script", "#!/bin/sh\n", fs::perms::owner_read, false, true},
    {"execute bit for the group only", "x", fs::perms::owner_read | fs::perms::group_exec, false,
     true},
    {"another node's lock", "pid=1 boot=x", fs::perms::owner_read | fs::perms::owner_write, false,
     false},
    {"an empty lock", "", fs::perms::owner_read | fs::perms::owner_write, false, false},
    {"a text starting with ELF but no 0x7f", "ELF", fs::perms::owner_read, false, false},
    {"a single #", "#", fs::perms::owner_read, false, false},
    {"a folder", "", fs::perms::owner_all, true, false},
};

class LockNameIsProgram : public testing::TestWithParam<ProgramCheck> {};

// Given what stands under the lock's name, we expect a program recognised by
// its execute bits, an ELF header or "#!", and nothing else taken for one.
TEST_P(LockNameIsProgram, RecognisesPrograms) {
    const ProgramCheck& c = GetParam();
    const fs::path dir =
        fs::temp_directory_path() / ("toolshac-prog-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "Toolshac";
    if (c.folder)
        fs::create_directory(file);
    else
        std::ofstream(file, std::ios::binary) << c.bytes;
    fs::permissions(file, c.perms);
    EXPECT_EQ(c.is_program, node_lock_name_is_program(file.string())) << c.what;
    fs::permissions(file, fs::perms::owner_all);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, LockNameIsProgram, testing::ValuesIn(kProgramChecks));

// Given no file at all, we expect no program.
TEST(LockNameIsProgramMissing, NoFileIsNoProgram) {
    EXPECT_FALSE(node_lock_name_is_program("/nonexistent/Toolshac"));
}

}  // namespace
