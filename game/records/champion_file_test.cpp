// The champion file's read-change-write between nodes.
#include "game/records/champion_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/program_end.h"
#include "platform/core/system_log.h"
#include "platform/os/file_lock.h"
#include "tests/support/test_machine.h"

namespace {

// The other node, a child process: `act` runs in it; it tells the test by
// a pipe when it is under way, then finishes.
class OtherNode {
  public:
    explicit OtherNode(void (*act)(int ready)) {
        int ready[2];
        EXPECT_EQ(0, ::pipe(ready));
        pid_ = ::fork();
        if (pid_ == 0) {
            act(ready[1]);
            ::_exit(0);
        }
        char c = 0;
        EXPECT_EQ(1, ::read(ready[0], &c, 1)) << "the other node did not start";
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherNode() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // A node that died of a signal (a run-time error it did not catch
        // aborts it) has no exit status to look at.
        EXPECT_TRUE(WIFEXITED(status)) << "the other node ended by signal " << WTERMSIG(status);
        EXPECT_EQ(0, WEXITSTATUS(status));
    }

  private:
    pid_t pid_ = -1;
};

// Once only: a change made again (on top of this node's) tells no more.
void tell(int ready) {
    static bool told = false;
    if (!told) (void)!::write(ready, "r", 1);
    told = true;
}

struct TwoNodesCase {
    const char* what;
    void (*other)(int ready);
};

// Given another node in the middle of its update of the champion file (its
// change under way before it took the lock, or its lock held while it
// writes a new file), we expect this node's update to be made on top of the
// other's: both day champions stay, whichever node writes last.
TEST(ChampionFile, UpdatesOfTwoNodesAtOnceKeepBoth) {
    const TwoNodesCase cases[] = {
        {"the other node's change is slow",
         [](int ready) {
             update_champion_record([ready](ChampionRecord& r) {
                 tell(ready);
                 ::usleep(300'000);
                 day_champion(r, 5) = {"OTHER NODE", 900, "900"};
             });
         }},
        {"the other node holds the lock while it writes",
         [](int ready) {
             const int fd = ::open("Toolshac.Cmp", O_RDWR);
             if (lock_file_within(fd, LockKind::exclusive, 0) != LockOutcome::granted) ::_exit(1);
             tell(ready);
             ::usleep(300'000);
             ChampionRecord r = initial_champion_record();
             day_champion(r, 5) = {"OTHER NODE", 900, "900"};
             const std::string bytes = encode_champion_record(r);
             const int next = ::open("Toolshac.new", O_WRONLY | O_CREAT | O_TRUNC, 0644);
             (void)!::write(next, bytes.data(), bytes.size());
             ::close(next);
             ::rename("Toolshac.new", "Toolshac.Cmp");
         }},
    };
    for (const TwoNodesCase& c : cases) {
        TestMachine m;
        m.write_file("Toolshac.Cmp", encode_champion_record(initial_champion_record()));
        {
            const OtherNode other(c.other);
            update_champion_record([](ChampionRecord& r) {
                day_champion(r, 6) = {"THIS NODE", 700, "700"};
            });
        }
        const std::string bytes = m.read_file("Toolshac.Cmp");
        EXPECT_EQ(9774u, bytes.size()) << c.what;
        const ChampionRecord now = decode_champion_record(bytes);
        EXPECT_EQ("OTHER NODE", day_champion(now, 5).name) << c.what;
        EXPECT_EQ(900, day_champion(now, 5).score) << c.what;
        EXPECT_EQ("THIS NODE", day_champion(now, 6).name) << c.what;
        EXPECT_EQ(700, day_champion(now, 6).score) << c.what;
        for (const auto& e : std::filesystem::directory_iterator(m.dir()))
            EXPECT_EQ(std::string::npos, e.path().filename().string().find(".tmp")) << c.what;
    }
}

// A champion file shorter than its record, as a sysop's copy cut short
// leaves it: each way of reading it.
struct ShortFileCase {
    const char* what;
    void (*read)();
};

// Given a champion file shorter than its record, we expect reading or
// updating it to end with run-time error 100 and one error line that names
// the file, says what is wrong with it and how to get going again, and the
// file left as it was.
TEST(ChampionFile, AShortFileSaysHowToMendIt) {
    const ShortFileCase cases[] = {
        {"read", [] { (void)read_champion_record(); }},
        {"update", [] { update_champion_record([](ChampionRecord&) {}); }},
    };
    for (const ShortFileCase& c : cases) {
        TestMachine m;
        const std::string short_file(9773, 'z');
        m.write_file("Toolshac.Cmp", short_file);
        (void)system_log_take_lines();
        int code = 0;
        try {
            c.read();
        } catch (const ProgramEnd& end) {
            code = end.code;
        }
        EXPECT_EQ(100, code) << c.what;
        const std::vector<LogLine> lines = system_log_take_lines();
        ASSERT_EQ(1u, lines.size()) << c.what;
        EXPECT_EQ("Runtime error 100 (disk read error): " + m.dir() +
                      "/Toolshac.Cmp: shorter than its 9774-byte record: put it back from a "
                      "backup, or remove it and the next start makes a new one (without its "
                      "champions)",
                  lines[0].text)
            << c.what;
        EXPECT_EQ(short_file, m.read_file("Toolshac.Cmp")) << c.what;
    }
}

}  // namespace
