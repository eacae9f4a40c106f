// The door's start-up with its data files: creation of missing files, the
// month marker, the monthly maintenance, the lock between nodes and bad data
// files, from the title key to the main menu.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/records/records.h"
#include "platform/core/cp437.h"
#include "platform/core/text_screen.h"
#include "platform/os/node_lock.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// Byte strings compared with a short report: sizes and the first offset
// that differs.
::testing::AssertionResult same_bytes(const std::string& want, const std::string& got) {
    if (want == got) return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    return ::testing::AssertionFailure() << "sizes " << want.size() << " and " << got.size()
                                         << ", first difference at offset " << at;
}

// ---- data-file images, built from the offset tables --------------------

void put_text(std::string& b, std::size_t at, const std::string& t) {
    b[at] = static_cast<char>(t.size());
    b.replace(at + 1, t.size(), t);
}

void put_i16(std::string& b, std::size_t at, int16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

void put_i32(std::string& b, std::size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

struct Player {
    std::string name;
    int32_t month_score;
};

std::string roster_image(const std::vector<Player>& players) {
    std::string all;
    for (const Player& p : players) {
        std::string b(318, '\0');
        for (int d = 1; d <= 31; ++d) put_i16(b, 2 + 9 * (d - 1) + 5, 1);
        put_text(b, 281, p.name);
        put_i32(b, 302, p.month_score);
        all += b;
    }
    return all;
}

// A marker with bytes after the month's name that a rewrite would clear.
std::string marker_image(const std::string& month, int16_t day, int16_t reserved) {
    std::string b(260, '\x55');
    put_text(b, 0, month);
    put_i16(b, 256, day);
    put_i16(b, 258, reserved);
    return b;
}

// A champion file in mid-month: two day champions, last month's winner and
// an all-time record.
std::string champion_image() {
    ChampionRecord r = initial_champion_record();
    day_champion(r, 3) = {"AL ONE", 2500, "2,500"};
    day_champion(r, 31) = {"Player's Tied", 800, "800"};
    r.last_month_name = "OLD WINNER";
    r.last_month_score_text = "9,900";
    r.last_month_score = 9900;
    r.record_name = "BOB BROWN";
    r.record_score_text = "2,000,100";
    r.record_score = 2000100;
    return encode_champion_record(r);
}

// A door directory with the sample setup on 1 January 2027, 10:00.
void new_year_machine(TestMachine& m) {
    m.use_sample_setup();
    m.set_clock(2027, 1, 1, 10, 0, 0);
}

// A key at the title (the machine answers the local logon), then "Return To
// BBS" at the menu.
int run_to_menu_and_back(TestMachine& m) {
    m.type(" ").type("6");
    return m.run();
}

std::vector<std::string> leftover_temporaries(const TestMachine& m) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(m.dir()))
        if (e.path().filename().string().find(".tmp") != std::string::npos)
            found.push_back(e.path().filename().string());
    return found;
}

// ---- the month marker --------------------------------------------------

// Given no month marker, we expect it created for January 1 and the roster
// and champion file kept.
TEST(MonthCheck, MissingMarkerIsCreatedWithoutMaintenance) {
    TestMachine m;
    new_year_machine(m);
    const std::string roster = roster_image({{"AL ONE", 5000}});
    m.write_file("Toolshac.Dat", roster);
    m.write_file("Toolshac.Cmp", champion_image());
    EXPECT_EQ(0, run_to_menu_and_back(m));
    std::string want(260, '\0');
    put_text(want, 0, "January");
    put_i16(want, 256, 1);
    EXPECT_TRUE(same_bytes(want, m.read_file("Toolshac.log")));
    EXPECT_TRUE(same_bytes(roster, m.read_file("Toolshac.Dat")));
    EXPECT_TRUE(same_bytes(champion_image(), m.read_file("Toolshac.Cmp")));
}

// Given no data files at all, we expect a 9774-byte initial champion file, an
// empty roster and the marker.
TEST(MonthCheck, FirstStartEverCreatesAllThreeFiles) {
    TestMachine m;
    new_year_machine(m);
    EXPECT_EQ(0, run_to_menu_and_back(m));
    EXPECT_TRUE(
        same_bytes(encode_champion_record(initial_champion_record()), m.read_file("Toolshac.Cmp")));
    EXPECT_TRUE(m.has_file("Toolshac.Dat"));
    EXPECT_EQ("", m.read_file("Toolshac.Dat"));
    EXPECT_EQ(260u, m.read_file("Toolshac.log").size());
    EXPECT_FALSE(m.has_file("Toolshac"));
}

struct MarkerCase {
    const char* what;
    std::string month;
    int16_t day;
    int clock[3];  // year, month, day
    bool maintenance;
    bool rewritten;
};

// Given markers of this and other months, we expect the maintenance only for
// another month's name (the year plays no part) and a rewrite on a new day.
TEST(MonthCheck, MarkerDecidesTheMaintenance) {
    const MarkerCase cases[] = {
        {"same month, same day", "January", 1, {2027, 1, 1}, false, false},
        {"same month, other day", "January", 5, {2027, 1, 1}, false, true},
        {"same month of an earlier year", "January", 20, {2028, 1, 20}, false, false},
        {"same month of an earlier year, other day", "January", 31, {2028, 1, 3}, false, true},
        {"previous month", "December", 31, {2027, 1, 1}, true, true},
        {"other month, same year", "February", 28, {2027, 3, 1}, true, true},
        {"other month, same day number", "May", 15, {2027, 6, 15}, true, true},
        {"name in other case", "JANUARY", 1, {2027, 1, 1}, true, true},
    };
    const std::string roster = roster_image({{"AL ONE", 5000}});
    for (const MarkerCase& c : cases) {
        TestMachine m;
        m.use_sample_setup();
        m.set_clock(c.clock[0], c.clock[1], c.clock[2], 10, 0, 0);
        const std::string marker = marker_image(c.month, c.day, 77);
        m.write_file("Toolshac.log", marker);
        m.write_file("Toolshac.Dat", roster);
        m.write_file("Toolshac.Cmp", champion_image());
        EXPECT_EQ(0, run_to_menu_and_back(m)) << c.what;
        EXPECT_TRUE(same_bytes(c.maintenance ? "" : roster, m.read_file("Toolshac.Dat"))) << c.what;
        EXPECT_EQ(c.maintenance, m.read_file("Toolshac.Cmp") != champion_image()) << c.what;
        const std::string now = m.read_file("Toolshac.log");
        if (!c.rewritten) {
            EXPECT_TRUE(same_bytes(marker, now)) << c.what;
            continue;
        }
        static const char* const kMonths[] = {"January", "February", "March",
                                              "April",   "May",      "June"};
        std::string want(260, '\0');
        put_text(want, 0, kMonths[c.clock[1] - 1]);
        put_i16(want, 256, static_cast<int16_t>(c.clock[2]));
        put_i16(want, 258, 77);
        EXPECT_TRUE(same_bytes(want, now)) << c.what;
    }
}

// ---- the monthly maintenance -------------------------------------------

struct WinnerCase {
    const char* what;
    std::vector<Player> roster;
    std::string name;
    int32_t score;
    std::string score_text;
};

// Given the month's roster, we expect last month's winner named, the daily
// champions reset, the all-time record kept and the roster emptied.
TEST(Maintenance, ClosesTheMonth) {
    const WinnerCase cases[] = {
        {"tie at the top",
         {{"AL ONE", 5000}, {"BO TWO", 12000}, {"CY THREE", 12000}},
         "Player's Tied",
         12000,
         "12,000"},
        {"one player at 0", {{"AL ONE", 0}}, "AL ONE", 0, "0"},
        {"empty roster", {}, "Nobody", 0, "0"},
        {"clear winner last in file",
         {{"AL ONE", 300}, {"BO TWO", 800}, {"CY THREE", 1234600}},
         "CY THREE",
         1234600,
         "1,234,600"},
        {"tie below the top",
         {{"AL ONE", 700}, {"BO TWO", 100}, {"CY THREE", 100}},
         "AL ONE",
         700,
         "700"},
    };
    for (const WinnerCase& c : cases) {
        TestMachine m;
        new_year_machine(m);
        m.write_file("Toolshac.log", marker_image("December", 31, -3));
        m.write_file("Toolshac.Dat", roster_image(c.roster));
        m.write_file("Toolshac.Cmp", champion_image());
        EXPECT_EQ(0, run_to_menu_and_back(m)) << c.what;

        const ChampionRecord after = decode_champion_record(m.read_file("Toolshac.Cmp"));
        EXPECT_EQ(9774u, m.read_file("Toolshac.Cmp").size());
        EXPECT_EQ(c.name, after.last_month_name) << c.what;
        EXPECT_EQ(c.score, after.last_month_score) << c.what;
        EXPECT_EQ(c.score_text, after.last_month_score_text) << c.what;
        for (int d = 1; d <= 31; ++d) {
            EXPECT_EQ("Nobody Yet", day_champion(after, d).name) << c.what << " day " << d;
            EXPECT_EQ(0, day_champion(after, d).score);
            EXPECT_EQ("0", day_champion(after, d).score_text);
        }
        EXPECT_EQ("BOB BROWN", after.record_name);
        EXPECT_EQ("2,000,100", after.record_score_text);
        EXPECT_EQ(2000100, after.record_score);
        EXPECT_EQ("", m.read_file("Toolshac.Dat")) << c.what;
        std::string marker(260, '\0');
        put_text(marker, 0, "January");
        put_i16(marker, 256, 1);
        put_i16(marker, 258, -3);
        EXPECT_TRUE(same_bytes(marker, m.read_file("Toolshac.log"))) << c.what;
        EXPECT_FALSE(m.has_file("Toolshac")) << c.what;
        EXPECT_TRUE(leftover_temporaries(m).empty()) << c.what;
    }
}

// Given a roster of two records and 100 stray bytes, we expect the count
// rounded down: the winner of the two, and an empty roster afterwards.
TEST(Maintenance, RosterWithAPartialRecord) {
    TestMachine m;
    new_year_machine(m);
    m.write_file("Toolshac.log", marker_image("December", 31, 0));
    m.write_file("Toolshac.Dat",
                 roster_image({{"AL ONE", 400}, {"BO TWO", 900}}) + std::string(100, '\x7f'));
    m.write_file("Toolshac.Cmp", champion_image());
    EXPECT_EQ(0, run_to_menu_and_back(m));
    const ChampionRecord after = decode_champion_record(m.read_file("Toolshac.Cmp"));
    EXPECT_EQ("BO TWO", after.last_month_name);
    EXPECT_EQ("900", after.last_month_score_text);
    EXPECT_EQ("", m.read_file("Toolshac.Dat"));
}

// ---- bad data files ----------------------------------------------------

struct BadFileCase {
    const char* what;
    std::function<void(TestMachine&)> arrange;
    int code;
};

// Given a broken data file, we expect "Runtime error N" on the local console,
// exit code N, and no file changed or half written.
TEST(BadDataFiles, EndWithTheRuntimeError) {
    const auto stale_month = [](TestMachine& m) {
        m.write_file("Toolshac.log", marker_image("December", 31, 0));
        m.write_file("Toolshac.Dat", roster_image({{"AL ONE", 400}}));
    };
    const BadFileCase cases[] = {
        {"champion file of 100 bytes, new month",
         [&](TestMachine& m) {
             stale_month(m);
             m.write_file("Toolshac.Cmp", std::string(100, 'c'));
         },
         100},
        {"month marker of 10 bytes",
         [](TestMachine& m) {
             m.write_file("Toolshac.Cmp", champion_image());
             m.write_file("Toolshac.log", std::string(10, 'm'));
         },
         100},
        {"folder for the champion file",
         [](TestMachine& m) { fs::create_directory(fs::path(m.dir()) / "Toolshac.Cmp"); }, 5},
        {"folder for the roster",
         [](TestMachine& m) {
             m.write_file("Toolshac.Cmp", champion_image());
             fs::create_directory(fs::path(m.dir()) / "Toolshac.Dat");
         },
         5},
        {"folder for the month marker",
         [](TestMachine& m) {
             m.write_file("Toolshac.Cmp", champion_image());
             fs::create_directory(fs::path(m.dir()) / "Toolshac.log");
         },
         5},
        {"folder of the lock's name, new month",
         [&](TestMachine& m) {
             stale_month(m);
             m.write_file("Toolshac.Cmp", champion_image());
             fs::create_directory(fs::path(m.dir()) / "Toolshac");
         },
         5},
    };
    for (const BadFileCase& c : cases) {
        TestMachine m;
        new_year_machine(m);
        c.arrange(m);
        std::vector<std::pair<std::string, std::string>> before;
        for (const auto& e : fs::directory_iterator(m.dir()))
            if (e.is_regular_file())
                before.push_back({e.path().filename().string(), m.read_file(e.path().filename())});
        EXPECT_EQ(c.code, run_to_menu_and_back(m)) << c.what;
        EXPECT_NE(std::string::npos,
                  m.screen_utf8().find("Runtime error " + std::to_string(c.code)))
            << c.what << "\n"
            << m.screen_utf8();
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(same_bytes(bytes, m.read_file(name))) << c.what << ": " << name;
        EXPECT_TRUE(leftover_temporaries(m).empty()) << c.what;
    }
}

struct DamagedMarkerCase {
    const char* what;
    std::string month;
    int16_t day;
    bool damaged;
};

// Given a marker whose month name is no month, or whose day its month never
// has, we expect "Runtime error 100", exit code 100 and every data file as
// it was (the month is not closed, the roster keeps its five players); a
// marker that is sound but odd still closes the month.
TEST(BadDataFiles, DamagedMonthMarkerIsARuntimeErrorAndChangesNothing) {
    const DamagedMarkerCase cases[] = {
        {"a misspelt month", "Decembre", 31, true},
        {"an empty name", "", 31, true},
        {"a cut name", "Dec", 31, true},
        {"a name with a space after it", "December ", 31, true},
        {"control bytes", std::string("\x01\x02\x7f", 3), 5, true},
        {"a whole marker of one repeated letter", std::string(255, 'M'), 0x4D4D, true},
        {"day 0", "December", 0, true},
        {"day 32", "December", 32, true},
        {"a negative day", "December", -1, true},
        {"April 31", "April", 31, true},
        {"February 30", "February", 30, true},
        {"February 29 is a day of some years", "February", 29, false},
        {"December 31", "December", 31, false},
        {"a month name in capitals", "DECEMBER", 1, false},
    };
    for (const DamagedMarkerCase& c : cases) {
        TestMachine m;
        new_year_machine(m);
        m.write_file("Toolshac.Dat", roster_image({{"AL ONE", 400},
                                                   {"BO TWO", 900},
                                                   {"CY THREE", 50},
                                                   {"DI FOUR", 0},
                                                   {"ED FIVE", 7000}}));
        m.write_file("Toolshac.Cmp", champion_image());
        m.write_file("Toolshac.log", marker_image(c.month, c.day, 3));
        const std::string roster = m.read_file("Toolshac.Dat");
        const std::string marker = m.read_file("Toolshac.log");
        const int code = run_to_menu_and_back(m);
        if (!c.damaged) {
            EXPECT_EQ(0, code) << c.what;
            EXPECT_EQ(0u, m.read_file("Toolshac.Dat").size()) << c.what << ": the month closed";
            continue;
        }
        EXPECT_EQ(100, code) << c.what;
        EXPECT_NE(std::string::npos, m.screen_utf8().find("Runtime error 100")) << c.what << "\n"
                                                                                << m.screen_utf8();
        EXPECT_EQ(std::string::npos, m.screen_utf8().find("Performing")) << c.what;
        EXPECT_TRUE(same_bytes(roster, m.read_file("Toolshac.Dat"))) << c.what;
        EXPECT_TRUE(same_bytes(champion_image(), m.read_file("Toolshac.Cmp"))) << c.what;
        EXPECT_TRUE(same_bytes(marker, m.read_file("Toolshac.log"))) << c.what;
        EXPECT_FALSE(m.has_file("Toolshac")) << c.what << ": the lock stays away";
        EXPECT_TRUE(leftover_temporaries(m).empty()) << c.what;
    }
}

// Given a champion file too short to read in a new month, we expect the
// maintenance box on the screen, and the lock left behind naming this node.
TEST(BadDataFiles, FailedMaintenanceLeavesItsLock) {
    TestMachine m;
    new_year_machine(m);
    m.write_file("Toolshac.log", marker_image("December", 31, 0));
    m.write_file("Toolshac.Dat", "");
    m.write_file("Toolshac.Cmp", std::string(100, 'c'));
    EXPECT_EQ(100, run_to_menu_and_back(m));
    m.expect_text(25, 12, "Performing monthly maintenence. ", 14, 0);
    m.expect_text(35, 15, "PLEASE WAIT", 15, 0);
    EXPECT_EQ(node_lock_identity(), m.read_file("Toolshac"));
}

struct ReadOnlyCase {
    const char* what;
    bool with_files;
    std::string marker_month;
    int16_t marker_day;
    mode_t dir_mode;
    mode_t champion_mode;
    int code;
};

// Runs the door in a child process as "nobody" when the test runs as root
// (root may write anywhere); returns the exit code and the local screen.
std::pair<int, std::string> run_unprivileged(TestMachine& m) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {-1, "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(250);
        const int code = run_to_menu_and_back(m);
        const std::string screen = m.screen_utf8();
        if (::write(pipe_fds[1], screen.data(), screen.size()) < 0) ::_exit(251);
        ::_exit(code);
    }
    ::close(pipe_fds[1]);
    std::string screen;
    char chunk[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0;)
        screen.append(chunk, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, screen};
}

// Given a door directory or a data file nobody may write to, we expect
// run-time error 5 as soon as a file must be written, a normal start when none
// must, and every file as it was.
TEST(BadDataFiles, ReadOnlyDoorDirectoryOrFile) {
    const ReadOnlyCase cases[] = {
        {"read-only folder, no data files", false, "", 0, 0555, 0666, 5},
        {"read-only folder, new month", true, "December", 31, 0555, 0666, 5},
        {"read-only folder, same month, new day", true, "January", 2, 0555, 0666, 5},
        {"read-only folder, same month, same day", true, "January", 1, 0555, 0666, 0},
        {"read-only champion file", true, "January", 1, 0777, 0444, 5},
        {"read-only champion file, new month", true, "December", 31, 0777, 0444, 5},
    };
    for (const ReadOnlyCase& c : cases) {
        TestMachine m;
        new_year_machine(m);
        if (c.with_files) {
            m.write_file("Toolshac.Cmp", champion_image());
            m.write_file("Toolshac.Dat", roster_image({{"AL ONE", 400}}));
            m.write_file("Toolshac.log", marker_image(c.marker_month, c.marker_day, 0));
        }
        std::vector<std::pair<std::string, std::string>> before;
        for (const auto& e : fs::directory_iterator(m.dir())) {
            const std::string name = e.path().filename().string();
            before.push_back({name, m.read_file(name)});
            ::chmod(e.path().c_str(), name == "Toolshac.Cmp" ? c.champion_mode : 0666);
        }
        ::chmod(m.dir().c_str(), c.dir_mode);
        const auto [code, screen] = run_unprivileged(m);
        ::chmod(m.dir().c_str(), 0700);
        EXPECT_EQ(c.code, code) << c.what << "\n" << screen;
        const std::string expected_text = c.code ? "Runtime error 5" : "Returning To";
        EXPECT_NE(std::string::npos, screen.find(expected_text)) << c.what << "\n" << screen;
        std::size_t files = 0;
        for (const auto& e : fs::directory_iterator(m.dir())) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(before.size(), files) << c.what;
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(same_bytes(bytes, m.read_file(name))) << c.what << ": " << name;
    }
}

// ---- the lock between nodes ----------------------------------------------

// Plays another node from a second thread: waits until the door has opened
// the lock file `polls` times (it looks at the holder at every poll, after
// the box is drawn), then runs `work` and deletes the lock.  A bound on real
// time keeps a broken door from hanging the test.
class OtherNode {
  public:
    OtherNode(const TestMachine& m, int polls, std::function<void()> work,
              const std::string& lock_name = "Toolshac")
        : lock_((fs::path(m.dir()) / lock_name).string()) {
        inotify_ = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(inotify_, lock_.c_str(), IN_OPEN);
        thread_ = std::thread([this, polls, work] {
            int seen = 0;
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (seen < polls && std::chrono::steady_clock::now() < give_up) {
                pollfd p{inotify_, POLLIN, 0};
                if (::poll(&p, 1, 200) <= 0) continue;
                char events[4096];
                const ssize_t n = ::read(inotify_, events, sizeof events);
                // One read may bring more events than are still wanted: count
                // only up to `polls`, the moment this node lets go of its lock.
                for (ssize_t at = 0; at < n && seen < polls;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    if (e->mask & IN_OPEN) ++seen;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
            }
            polls_seen = seen;
            if (work) work();
            ::unlink(lock_.c_str());
        });
    }
    ~OtherNode() { join(); }
    void join() {
        if (thread_.joinable()) thread_.join();
        if (inotify_ >= 0) ::close(inotify_);
        inotify_ = -1;
    }
    int polls_seen = 0;

  private:
    std::string lock_;
    int inotify_ = -1;
    std::thread thread_;
};

struct BoxRow {
    int x, y;
    const char* text;
    int fore;
};

// Given another node's lock, we expect the "another node" box while it is
// there, the menu after it is gone, and this node skipping the maintenance
// that the other node has done meanwhile.
TEST(NodeLock, WaitsForTheOtherNodeAndSkipsItsMaintenance) {
    TestMachine m;
    new_year_machine(m);
    m.write_file("Toolshac.log", marker_image("December", 31, 0));
    m.write_file("Toolshac.Dat", roster_image({{"AL ONE", 400}}));
    m.write_file("Toolshac.Cmp", champion_image());
    m.write_file("Toolshac", node_lock_identity());  // a live holder
    ChampionRecord theirs = initial_champion_record();
    theirs.last_month_name = "DONE BY THE OTHER NODE";
    std::vector<std::string> box;
    std::vector<int> colours;
    OtherNode other(m, 3, [&] {
        const BoxRow rows[] = {{23, 12, "    Monthly maintenence is being   ", 14},
                               {23, 13, "     performed on another node.", 14},
                               {23, 15, "            PLEASE WAIT", 15}};
        for (const BoxRow& r : rows) {
            box.push_back(cp437::to_utf8(
                m.text(r.x, r.y, static_cast<int>(cp437::from_utf8(r.text).size())), false));
            colours.push_back(m.cell(r.x + 5, r.y).fore);
        }
        box.push_back(cp437::to_utf8(m.text(20, 9, 3), false));
        m.write_file("Toolshac.Cmp", encode_champion_record(theirs));
        m.write_file("Toolshac.Dat", "");
        m.write_file("Toolshac.log", marker_image("January", 1, 0));
    });
    const int code = run_to_menu_and_back(m);
    other.join();
    EXPECT_EQ(0, code);
    EXPECT_EQ(3, other.polls_seen);
    ASSERT_EQ(4u, box.size());
    EXPECT_EQ("    Monthly maintenence is being   ", box[0]);
    EXPECT_EQ("     performed on another node.", box[1]);
    EXPECT_EQ("            PLEASE WAIT", box[2]);
    EXPECT_EQ("▓▓▓", box[3]);
    EXPECT_EQ((std::vector<int>{14, 14, 15}), colours);
    EXPECT_TRUE(same_bytes(encode_champion_record(theirs), m.read_file("Toolshac.Cmp")));
    EXPECT_EQ("", m.read_file("Toolshac.Dat"));
    m.expect_text(14, 3, "Kestrel Ware BBS...", 12, 0);
}

struct HeldLockCase {
    const char* what;
    std::function<std::string()> holder;
};

// The pid of a process that has ended.
std::string dead_pid() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return std::to_string(pid);
}

std::string identity_with_pid(const std::string& pid) {
    std::string id = node_lock_identity();
    const std::size_t end = id.find(' ');
    return id.replace(0, end, "pid=" + pid);
}

// Given a lock whose holder is gone, we expect it taken over at once, the
// maintenance run by this node and no lock left.
TEST(NodeLock, DeadHoldersLockIsTakenOver) {
    TestMachine m;
    new_year_machine(m);
    m.write_file("Toolshac.log", marker_image("December", 31, 0));
    m.write_file("Toolshac.Dat", roster_image({{"AL ONE", 400}}));
    m.write_file("Toolshac.Cmp", champion_image());
    m.write_file("Toolshac", identity_with_pid(dead_pid()));
    EXPECT_EQ(0, run_to_menu_and_back(m));
    EXPECT_EQ("AL ONE", decode_champion_record(m.read_file("Toolshac.Cmp")).last_month_name);
    EXPECT_EQ("", m.read_file("Toolshac.Dat"));
    EXPECT_FALSE(m.has_file("Toolshac"));
}

// ---- the door program in the door directory ---------------------------------

struct ProgramCase {
    const char* what;
    std::string bytes;
    fs::perms perms;
};

// The ways a file named Toolshac is a program rather than a lock.
const ProgramCase kPrograms[] = {
    {"an ELF binary with execute bits",
     std::string("\x7f"
                 "ELF\x02\x01\x01",
                 7) +
         std::string(200, '\0'),
     fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec},
    {"an ELF binary without execute bits",
     std::string("\x7f"
                 "ELF\x02\x01\x01",
                 7),
     fs::perms::owner_read | fs::perms::owner_write},
    {"a #! script", "#!/bin/sh\nexec /opt/toolshac/Toolshac \"$@\"\n",
     fs::perms::owner_read | fs::perms::owner_write},
    {"a file with an execute bit", "anything",
     fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_exec},
};

void write_program(const TestMachine& m, const ProgramCase& c) {
    m.write_file("Toolshac", c.bytes);
    fs::permissions(fs::path(m.dir()) / "Toolshac", c.perms);
}

// Given the door program under the lock's name in the door directory and a
// new month, we expect the maintenance run under Toolshac.lck instead (no
// wait at the lock box), the program untouched, no lock left, and the
// system log saying once which lock is used.
TEST(ProgramInTheDoorDirectory, NewMonthUsesToolshacLck) {
    for (const ProgramCase& c : kPrograms) {
        TestMachine m;
        new_year_machine(m);
        m.write_file("Toolshac.log", marker_image("December", 31, 0));
        m.write_file("Toolshac.Dat", roster_image({{"AL ONE", 400}}));
        m.write_file("Toolshac.Cmp", champion_image());
        write_program(m, c);
        EXPECT_EQ(0, run_to_menu_and_back(m)) << c.what;
        EXPECT_EQ("AL ONE", decode_champion_record(m.read_file("Toolshac.Cmp")).last_month_name)
            << c.what;
        EXPECT_EQ("", m.read_file("Toolshac.Dat")) << c.what;
        EXPECT_EQ(c.bytes, m.read_file("Toolshac")) << c.what;
        EXPECT_EQ(c.perms, fs::status(fs::path(m.dir()) / "Toolshac").permissions()) << c.what;
        EXPECT_FALSE(m.has_file("Toolshac.lck")) << c.what;
        ASSERT_EQ(1u, m.log_lines().size()) << c.what;
        EXPECT_EQ(LogLevel::notice, m.log_lines()[0].level);
        EXPECT_EQ(
            "node 1: the program Toolshac is in the door directory; Toolshac.lck is the "
            "maintenance lock",
            m.log_lines()[0].text);
        EXPECT_EQ("", m.stderr_text()) << c.what;
    }
}

// Given the program in place and a second node holding Toolshac.lck while
// it closes the month, we expect this node at the "another node" box until
// that lock is gone, then at the menu without a second maintenance.
TEST(ProgramInTheDoorDirectory, SecondNodeWaitsForToolshacLck) {
    TestMachine m;
    new_year_machine(m);
    m.write_file("Toolshac.log", marker_image("December", 31, 0));
    m.write_file("Toolshac.Dat", roster_image({{"AL ONE", 400}}));
    m.write_file("Toolshac.Cmp", champion_image());
    write_program(m, kPrograms[0]);
    m.write_file("Toolshac.lck", node_lock_identity());  // the other node, alive
    ChampionRecord theirs = initial_champion_record();
    theirs.last_month_name = "DONE BY THE OTHER NODE";
    std::string box;
    OtherNode other(
        m, 2,
        [&] {
            box = cp437::to_utf8(m.text(23, 13, 31), false);
            m.write_file("Toolshac.Cmp", encode_champion_record(theirs));
            m.write_file("Toolshac.Dat", "");
            m.write_file("Toolshac.log", marker_image("January", 1, 0));
        },
        "Toolshac.lck");
    const int code = run_to_menu_and_back(m);
    other.join();
    EXPECT_EQ(0, code);
    EXPECT_EQ(2, other.polls_seen);
    EXPECT_EQ("     performed on another node.", box);
    EXPECT_EQ("DONE BY THE OTHER NODE",
              decode_champion_record(m.read_file("Toolshac.Cmp")).last_month_name);
    EXPECT_EQ(kPrograms[0].bytes, m.read_file("Toolshac"));
    EXPECT_FALSE(m.has_file("Toolshac.lck"));
    m.expect_text(14, 3, "Kestrel Ware BBS...", 12, 0);
}

// Given a file named Toolshac that is no program (another node's lock), we
// expect it still taken for the lock: the wait at the box, nothing logged.
TEST(ProgramInTheDoorDirectory, AnEmptyFileIsStillTheLock) {
    TestMachine m;
    new_year_machine(m);
    m.write_file("Toolshac.log", marker_image("January", 1, 0));
    m.write_file("Toolshac.Dat", "");
    m.write_file("Toolshac.Cmp", champion_image());
    m.write_file("Toolshac", node_lock_identity());
    OtherNode other(m, 1, {});
    EXPECT_EQ(0, run_to_menu_and_back(m));
    other.join();
    EXPECT_EQ(1, other.polls_seen);
    EXPECT_TRUE(m.log_lines().empty());
}

// The files a maintenance of January 1 leaves when its node dies at one
// point, and what the node that takes its lock over must make of them.
struct CutShortCase {
    const char* what;
    std::string note;      // in the dead holder's lock
    bool champion_closed;  // the champion file names AL ONE already
    bool roster_emptied;
    std::string winner;  // last month's winner afterwards
};

// Given a dead holder's lock at each point of its maintenance, we expect the
// new node to finish it: last month's winner named from the full roster and
// kept once the lock's note says the champion file holds him, the roster
// empty, the marker of January and no lock left.
TEST(NodeLock, MaintenanceCutShortIsFinishedWithoutLosingTheWinner) {
    const CutShortCase cases[] = {
        {"died before any write", "", false, false, "AL ONE"},
        {"died after the champion file, before the note", "", true, false, "AL ONE"},
        {"died after the note", "winner-recorded:January", true, false, "AL ONE"},
        {"died after emptying the roster", "winner-recorded:January", true, true, "AL ONE"},
        // A note of another month's maintenance says nothing of this one.
        {"note of another month", "winner-recorded:February", false, false, "AL ONE"},
    };
    for (const CutShortCase& c : cases) {
        TestMachine m;
        new_year_machine(m);
        m.write_file("Toolshac.log", marker_image("December", 31, 7));
        ChampionRecord champions = decode_champion_record(champion_image());
        if (c.champion_closed) {
            champions.last_month_name = "AL ONE";
            champions.last_month_score = 400;
            champions.last_month_score_text = "400";
            for (DayChampion& d : champions.day_champions) d = {"Nobody Yet", 0, "0"};
        }
        m.write_file("Toolshac.Cmp", encode_champion_record(champions));
        m.write_file("Toolshac.Dat",
                     c.roster_emptied ? "" : roster_image({{"BO TWO", 300}, {"AL ONE", 400}}));
        std::string lock = identity_with_pid(dead_pid());
        if (!c.note.empty()) lock.insert(lock.size() - 1, " note=" + c.note);
        m.write_file("Toolshac", lock);

        EXPECT_EQ(0, run_to_menu_and_back(m)) << c.what;
        const ChampionRecord after = decode_champion_record(m.read_file("Toolshac.Cmp"));
        EXPECT_EQ(c.winner, after.last_month_name) << c.what;
        EXPECT_EQ(400, after.last_month_score) << c.what;
        EXPECT_EQ("400", after.last_month_score_text) << c.what;
        EXPECT_EQ("Nobody Yet", day_champion(after, 3).name) << c.what;
        EXPECT_EQ("BOB BROWN", after.record_name) << c.what;
        EXPECT_EQ("", m.read_file("Toolshac.Dat")) << c.what;
        EXPECT_EQ("January", decode_month_marker(m.read_file("Toolshac.log")).month_name) << c.what;
        EXPECT_EQ(7, decode_month_marker(m.read_file("Toolshac.log")).reserved) << c.what;
        EXPECT_FALSE(m.has_file("Toolshac")) << c.what;
        EXPECT_TRUE(leftover_temporaries(m).empty()) << c.what;
    }
}

// Given locks whose holder cannot be told gone (empty as an older door leaves
// it, a live process, another machine), we expect the door to keep waiting
// and leave the lock as it is, until the other node deletes it.
TEST(NodeLock, UnknownHoldersAreWaitedFor) {
    const HeldLockCase cases[] = {
        {"empty lock file", [] { return std::string(); }},
        {"live holder", [] { return node_lock_identity(); }},
        {"dead holder on another machine",
         [] {
             std::string id = identity_with_pid(dead_pid());
             return id.replace(id.find("host="), std::string::npos, "host=elsewhere\n");
         }},
    };
    for (const HeldLockCase& c : cases) {
        TestMachine m;
        new_year_machine(m);
        m.write_file("Toolshac.Cmp", champion_image());
        m.write_file("Toolshac.log", marker_image("January", 1, 0));
        const std::string lock = c.holder();
        m.write_file("Toolshac", lock);
        std::string during;
        OtherNode other(m, 20, [&] { during = m.read_file("Toolshac"); });
        const int code = run_to_menu_and_back(m);
        other.join();
        EXPECT_EQ(0, code) << c.what;
        EXPECT_EQ(20, other.polls_seen) << c.what;
        EXPECT_EQ(lock, during) << c.what;
        EXPECT_GE(m.elapsed_ms(), 20 * 100) << c.what;
    }
}

// ---- the lock box with a remote caller, on the built program -----------------

// The built door in a child process with the caller on a pty handed over as
// standard input and output (/S), or on a socket handed over as /H:3 (then
// the sysop's side is /dev/null); the test holds the caller's end.
struct RemoteDoor {
    pid_t pid = -1;
    int caller = -1;
    std::string received;

    RemoteDoor(const std::string& dir, bool on_socket) {
        std::string slave;
        int door_end = -1;
        if (on_socket) {
            int sv[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return;
            caller = sv[0];
            door_end = sv[1];
        } else {
            caller = ::posix_openpt(O_RDWR | O_NOCTTY);
            ::grantpt(caller);
            ::unlockpt(caller);
            slave = ::ptsname(caller);
        }
        const std::string binary =
            (fs::read_symlink("/proc/self/exe").parent_path() / "Toolshac").string();
        pid = ::fork();
        if (pid == 0) {
            ::setsid();
            const int fd = ::open(on_socket ? "/dev/null" : slave.c_str(), O_RDWR);
            if (!on_socket) ::ioctl(fd, TIOCSCTTY, 0);
            ::dup2(fd, 0);
            ::dup2(fd, 1);
            const int err = ::open("/dev/null", O_WRONLY);
            ::dup2(err, 2);
            if (on_socket) ::dup2(door_end, 3);
            for (int i = on_socket ? 4 : 3; i < 256; ++i) ::close(i);
            if (::chdir(dir.c_str()) != 0) ::_exit(120);
            ::execl(binary.c_str(), binary.c_str(), "TOOLSHAC.CFG", on_socket ? "/H:3" : "/S",
                    static_cast<char*>(nullptr));
            ::_exit(121);
        }
        if (door_end >= 0) ::close(door_end);
        ::fcntl(caller, F_SETFL, O_NONBLOCK);
    }
    ~RemoteDoor() {
        if (caller >= 0) ::close(caller);
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Reads what the door sends until `text` is among it (false after the
    // bound); answers the start-up's RIP probe as a terminal without RIP.
    bool wait_for(const std::string& text, int bound_ms = 20000) {
        bool rip_answered = false;
        for (int waited = 0; waited < bound_ms; waited += 20) {
            pollfd p{caller, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buf[4096];
                const ssize_t n = ::read(caller, buf, sizeof buf);
                if (n > 0) received.append(buf, static_cast<std::size_t>(n));
            }
            if (!rip_answered && received.find("\x1b[!") != std::string::npos) {
                rip_answered = true;
                send("\x1b[?62;1;2;6;9c");
            }
            if (received.find(text) != std::string::npos) return true;
        }
        return false;
    }
    void send(const std::string& bytes) const {
        if (::write(caller, bytes.data(), bytes.size()) < 0) ADD_FAILURE() << "write to the door";
    }
    // The exit code, or -1 when the door has not ended within the bound.
    int wait_exit(int bound_ms = 20000) {
        for (int waited = 0; waited < bound_ms; waited += 10) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            ::usleep(10000);
        }
        return -1;
    }
};

// A hang-up on a socket raises no signal: only the carrier watch sees it.
enum class LockBoxEnd { caller_hangs_up_socket, sigterm_pty };

class LockBoxRemote : public ::testing::TestWithParam<LockBoxEnd> {};

// Given a remote caller waiting at another node's lock box, we expect a
// hang-up (the box reads no keys, yet the carrier is watched) or SIGTERM to
// end the door with code 0, leaving the other node's lock and the data files
// alone.
TEST_P(LockBoxRemote, EndsWhileWaiting) {
    TestMachine m;
    m.use_sample_door_sys_caller("John Smith");
    m.write_file("Toolshac.Cmp", champion_image());
    m.write_file("Toolshac.Dat", roster_image({{"AL ONE", 400}}));
    m.write_file("Toolshac.log", marker_image("December", 31, 0));
    const std::string lock = node_lock_identity();  // this test process: a live holder
    m.write_file("Toolshac", lock);

    RemoteDoor door(m.dir(), GetParam() == LockBoxEnd::caller_hangs_up_socket);
    ASSERT_TRUE(door.wait_for("Press Any Key")) << door.received;
    door.send(" ");
    ASSERT_TRUE(door.wait_for("performed on another node.")) << door.received;
    if (GetParam() == LockBoxEnd::caller_hangs_up_socket) {
        door.send("xyz");  // keys typed at the box stay unread
        ::close(door.caller);
        door.caller = -1;
    } else {
        ::kill(door.pid, SIGTERM);
    }
    EXPECT_EQ(0, door.wait_exit());
    EXPECT_EQ(lock, m.read_file("Toolshac"));
    EXPECT_TRUE(same_bytes(champion_image(), m.read_file("Toolshac.Cmp")));
    EXPECT_TRUE(same_bytes(roster_image({{"AL ONE", 400}}), m.read_file("Toolshac.Dat")));
    EXPECT_TRUE(same_bytes(marker_image("December", 31, 0), m.read_file("Toolshac.log")));
}

INSTANTIATE_TEST_SUITE_P(Maintenance, LockBoxRemote,
                         ::testing::Values(LockBoxEnd::caller_hangs_up_socket,
                                           LockBoxEnd::sigterm_pty));

}  // namespace

namespace {

// Given a month-end lock left by a node of another machine that no longer
// renews it, we expect this node at the "another node" box for a minute of
// its own polling (not taken at once, as a dead holder of this machine's
// would be), then the month closed by this node: last month's winner from
// the full roster, the roster empty, no lock left.
TEST(NodeLock, AnotherMachinesSilentLockIsTakenOverAfterAMinute) {
    TestMachine m;
    new_year_machine(m);
    m.write_file("Toolshac.log", marker_image("December", 31, 0));
    m.write_file("Toolshac.Dat", roster_image({{"BO TWO", 300}, {"AL ONE", 400}}));
    m.write_file("Toolshac.Cmp", champion_image());
    std::string lock = identity_with_pid(dead_pid());
    lock.replace(lock.find("host="), std::string::npos, "host=elsewhere renews=10 renewal=4\n");
    m.write_file("Toolshac", lock);

    EXPECT_EQ(0, run_to_menu_and_back(m));
    EXPECT_GE(m.elapsed_ms(), kNodeLockStaleMs);
    EXPECT_LT(m.elapsed_ms(), kNodeLockStaleMs + 10'000);
    const ChampionRecord after = decode_champion_record(m.read_file("Toolshac.Cmp"));
    EXPECT_EQ("AL ONE", after.last_month_name);
    EXPECT_EQ(400, after.last_month_score);
    EXPECT_EQ("", m.read_file("Toolshac.Dat"));
    EXPECT_EQ("January", decode_month_marker(m.read_file("Toolshac.log")).month_name);
    EXPECT_FALSE(m.has_file("Toolshac"));
}

}  // namespace
