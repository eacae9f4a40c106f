// What the sysop finds in the log file Toolshac.err while the call goes on:
// every warning with its line, what was tried and what would do, and
// nothing at all for a start that needs no word.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/watch_socket/watch_server.h"
#include "tests/support/test_machine.h"

namespace {

// The sample's configuration with `extra` lines after its own (from line 13).
void sample_with(TestMachine& m, const std::vector<std::string>& extra) {
    m.use_sample_setup();
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    for (const std::string& line : extra) cfg += line + "\r\n";
    m.write_file("TOOLSHAC.CFG", cfg);
}

// The sample with the data files of an earlier start in place.
void started_before(TestMachine& m) {
    m.use_sample_setup();
    m.type(" ").type("6");
    m.run();
    m.clear_script();
}

void replace_line(TestMachine& m, int number, const std::string& text) {
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    std::size_t at = 0;
    for (int n = 1; n < number; ++n) at = cfg.find("\r\n", at) + 2;
    cfg.replace(at, cfg.find("\r\n", at) - at, text);
    m.write_file("TOOLSHAC.CFG", cfg);
}

std::string in_door_directory(std::string text, const std::string& dir) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
        text.replace(at, 1, dir), at += dir.size();
    return text;
}

// The texts of the log file's lines, after "pid N: ".
std::vector<std::string> logged_texts(const TestMachine& m) {
    std::vector<std::string> out;
    const std::string pid = " pid " + std::to_string(::getpid()) + ": ";
    for (const std::string& line : m.file_log_lines()) {
        const std::size_t at = line.find(pid);
        out.push_back(at == std::string::npos ? line : line.substr(at + pid.size()));
    }
    return out;
}

constexpr const char* kKeywords =
    "SYSOPFIRST SYSOPLAST BBSNAME BBSTYPE STATUS FOSSIL XFOSSIL LOCKBAUD PORT1 PORT2 PORT3 PORT4 "
    "STATFORE STATBACK MAXTIME COLOR MONO COLOR1 COMPORT COMDEVICE";

struct WarningCase {
    const char* what;
    std::function<void(TestMachine&)> setup;
    std::vector<std::string> args;      // after TOOLSHAC.CFG
    std::vector<std::string> warnings;  // "@" stands for the door directory
};

const WarningCase kWarnings[] = {
    {"a mistyped keyword",
     [](TestMachine& m) {
         started_before(m);
         sample_with(m, {"MAXTIM 45"});
     },
     {},
     {std::string("warning: line 13 of @/TOOLSHAC.CFG: unknown keyword \"MAXTIM\" is ignored "
                  "(known: ") +
      kKeywords + ")"}},
    {"a keyword line with control bytes",
     [](TestMachine& m) {
         started_before(m);
         sample_with(m, {"MAX\x01TIME 45"});
     },
     {},
     {"warning: line 13 of @/TOOLSHAC.CFG: holds control bytes; the line cannot be read"}},
    {"a keyword line longer than 255 characters",
     [](TestMachine& m) {
         started_before(m);
         sample_with(m, {"BBSNAME " + std::string(300, 'x')});
     },
     {},
     {"warning: line 13 of @/TOOLSHAC.CFG: longer than 255 characters; the rest is skipped"}},
    {"a file of 25 unknown lines: 20 of them, then how many more",
     [](TestMachine& m) {
         started_before(m);
         std::vector<std::string> junk;
         for (int i = 0; i < 25; ++i) junk.push_back("JUNK" + std::to_string(i));
         sample_with(m, junk);
     },
     {},
     [] {
         std::vector<std::string> w;
         for (int i = 0; i < 20; ++i)
             w.push_back("warning: line " + std::to_string(13 + i) +
                         " of @/TOOLSHAC.CFG: unknown keyword \"JUNK" + std::to_string(i) +
                         "\" is ignored (known: " + kKeywords + ")");
         w.push_back(
             "warning: 5 more lines of @/TOOLSHAC.CFG were passed over (is it the configuration "
             "file?)");
         return w;
     }()},
    {"a value that is no number",
     [](TestMachine& m) {
         started_before(m);
         sample_with(m, {"STATFORE x7"});
     },
     {},
     {"warning: line 13 of @/TOOLSHAC.CFG: STATFORE \"X7\" is no number; it reads as 0"}},
    {"a port base that is no hexadecimal number",
     [](TestMachine& m) {
         started_before(m);
         sample_with(m, {"PORT3 03G8 5"});
     },
     {},
     {"warning: line 13 of @/TOOLSHAC.CFG: PORT3 \"03G8\" is no number; it reads as 0"}},
    {"an unknown switch",
     started_before,
     {"/X"},
     {"warning: switch /X is unknown and ignored (known: /B: /C: /H: /L /M: /N: /P: /R /S /T "
      "/U /V /W)"}},
    {"a switch without its colon",
     started_before,
     {"/N1"},
     {"warning: switch /N1 has no colon: its value is empty (write /N:1)"}},
    {"a switch with a dash",
     started_before,
     {"-N:1"},
     {"warning: argument -N:1 is ignored: switches start with /, as /N:1"}},
    {"a node that is no number",
     started_before,
     {"/N:one"},
     {"warning: switch /N:one: \"one\" is no number; it reads as 0"}},
    {"both bulletins in a missing folder",
     [](TestMachine& m) {
         started_before(m);
         replace_line(m, 3, "nodir/T.ANS");
         replace_line(m, 4, m.dir() + "/gone/T.ASC");
     },
     {},
     {"warning: the ANSI bulletin nodir/T.ANS (line 3 of the configuration) cannot be written: "
      "folder @/nodir does not exist",
      "warning: the plain bulletin @/gone/T.ASC (line 4 of the configuration) cannot be "
      "written: folder @/gone does not exist"}},
    {"a bulletin whose folder is a file",
     [](TestMachine& m) {
         started_before(m);
         m.write_file("afile", "");
         replace_line(m, 4, "afile/T.ASC");
     },
     {},
     {"warning: the plain bulletin afile/T.ASC (line 4 of the configuration) cannot be "
      "written: @/afile is not a folder"}},
    {"a first start: the data files made new",
     [](TestMachine& m) { m.use_sample_setup(); },
     {},
     {"warning: data files Toolshac.Cmp and Toolshac.Dat created new in @: a first start "
      "here? (every node must start in the door directory)"}},
    {"a door directory every user may write",
     [](TestMachine& m) {
         started_before(m);
         ::chmod(m.dir().c_str(), 0777);
     },
     {},
     {"warning: no watch socket: the door directory may be written by every user and has no "
      "sticky bit, so another user could put a socket of their own in its place (chmod o-w or "
      "chmod +t); the node runs unwatched",
      "warning: the door directory @ may be written by every user: others may change or remove "
      "the standings (chmod o-w)"}},
    {"a drop file with no minutes",
     [](TestMachine& m) {
         started_before(m);
         m.use_sample_door_sys_caller("Mary Smith", 0);
     },
     {},
     {"warning: the drop file @/DOOR.SYS gives no minutes (0): the call will end at once"}},
};

void PrintTo(const WarningCase& c, std::ostream* os) {
    *os << c.what;
}

class Warnings : public testing::TestWithParam<WarningCase> {};

// Given one thing to fix, we expect its warning in the log file (with the
// date, the node and the process) and nothing in the system log or on
// standard error: the call goes on.
TEST_P(Warnings, GoToTheLogFileOnly) {
    const WarningCase& c = GetParam();
    TestMachine m;
    c.setup(m);
    std::vector<std::string> args = {"TOOLSHAC.CFG"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    m.type(" ");
    const int code = m.run(args);
    ::chmod(m.dir().c_str(), 0700);
    std::vector<std::string> expected;
    for (const std::string& w : c.warnings) expected.push_back(in_door_directory(w, m.dir()));
    EXPECT_EQ(expected, logged_texts(m));
    for (const std::string& line : m.file_log_lines())
        EXPECT_EQ("2026-12-15 10:00:0", line.substr(0, 18)) << line;
    EXPECT_TRUE(m.log_lines().empty());
    EXPECT_EQ("", m.stderr_text());
    if (std::string(c.what) != "a drop file with no minutes") {
        EXPECT_EQ(kWaitingForInput, code);
        EXPECT_NE(std::string::npos, m.screen_utf8().find("M A I N   M E N U"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sysop, Warnings, testing::ValuesIn(kWarnings));

// Given a second start in a door directory set up right, we expect no line
// in the log file at all (and so no file).
TEST(Warnings, AnOrdinaryStartWritesNothing) {
    TestMachine m;
    started_before(m);
    m.use_log_file();
    m.type(" ").type("6");
    EXPECT_EQ(0, m.run());
    EXPECT_TRUE(m.file_log_lines().empty());
    EXPECT_FALSE(m.has_file("Toolshac.err"));
}

// A socket of a door's name, listening in a child process of this test.
struct OtherDoor {
    pid_t pid = -1;
    explicit OtherDoor(const std::string& dir, int node) {
        int ready[2];
        if (::pipe(ready) != 0) std::abort();
        pid = ::fork();
        if (pid == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            const std::string path = dir + "/" + watch_socket_name(node, ::getpid());
            std::strcpy(a.sun_path, path.c_str());
            if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0)
                ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            ::pause();
            ::_exit(0);
        }
        char c;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~OtherDoor() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

// Given a live door of this user listening as node 4 already, we expect a
// warning naming its process when this door starts as node 4 too, and none
// as node 5.
TEST(Warnings, AnotherLiveDoorAsTheSameNode) {
    TestMachine m;
    started_before(m);
    OtherDoor other(m.dir(), 4);
    m.type(" ");
    EXPECT_EQ(kWaitingForInput, m.run({"TOOLSHAC.CFG", "/N:4"}));
    const std::vector<std::string> expected = {"warning: another door runs as node 4 (process " +
                                               std::to_string(other.pid) +
                                               "): two nodes started with one number (check /N:)"};
    EXPECT_EQ(expected, logged_texts(m));
    m.type(" ");
    EXPECT_EQ(kWaitingForInput, m.run({"TOOLSHAC.CFG", "/N:5"}));
    EXPECT_TRUE(m.file_log_lines().empty());
}

// Given a file planted at the name this door's socket takes, we expect the
// door to listen under the spare name instead (so the node stays
// watchable) and to say so.
TEST(Warnings, APlantedSocketNameTakesTheSpare) {
    TestMachine m;
    started_before(m);
    const std::string name = watch_socket_name(1, ::getpid());
    m.write_file(name, "planted");
    std::string listening;
    m.type(" ").at_step([&] { listening = watch_socket_path(); });
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_EQ(name + ".1", listening);
    const std::vector<std::string> expected = {
        "warning: the watch socket's name " + name +
        " is taken by a file this door did not make (planted by another user?); listening as " +
        name + ".1"};
    EXPECT_EQ(expected, logged_texts(m));
    EXPECT_EQ("planted", m.read_file(name));
}

}  // namespace
