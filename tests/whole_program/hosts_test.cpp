// The door as a Linux BBS host starts it: the configuration named in any
// case, the hosts' drop files and command lines reaching the caller's name
// and minutes, every start-up error in the system log and on standard
// error, and the answers to --help.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "game/flow/toolshac_main.h"
#include "platform/core/cp437.h"
#include "tests/support/test_machine.h"

namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& relative) {
    std::ifstream in(source_dir() + "/tests/fixtures/" + relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample setup with another BBS type on its BBSTYPE line.
void use_bbs_type(TestMachine& m, const std::string& type) {
    m.use_sample_setup();
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    const std::size_t at = cfg.find("BBSTYPE LOCAL");
    ASSERT_NE(std::string::npos, at);
    cfg.replace(at, 13, "BBSTYPE " + type);
    m.write_file("TOOLSHAC.CFG", cfg);
}

// ---- the hosts' command lines ------------------------------------------

struct HostRun {
    const char* what;
    const char* bbs_type;
    const char* fixture;            // under tests/fixtures/
    const char* written_as;         // where the host writes it, in the door directory
    std::vector<std::string> args;  // after the configuration; "@" is the door directory
    const char* caller;             // the status line's start
    int minutes;
};

const HostRun kHostRuns[] = {
    {"Synchronet DOOR.SYS in the node directory",
     "DOORSYS",
     "synchronet/DOOR.SYS",
     "node10/DOOR.SYS",
     {"/N:10", "/P:@/node10", "/S"},
     "DANA SCULLY",
     45},
    {"Synchronet DORINFO of node 10",
     "RBBS",
     "synchronet/DORINFOA.DEF",
     "node10/DORINFOA.DEF",
     {"/N:10", "/P:@/node10", "/S"},
     "DANA SCULLY",
     45},
    {"ENiGMA DOOR.SYS by dropFilePath",
     "DOORSYS",
     "enigma/DOOR.SYS",
     "drop/node3/DOOR.SYS",
     {"/N:3", "/P:@/drop/node3/DOOR.SYS", "/S"},
     "FOX MULDER",
     60},  // 256 cut to MAXTIME 60
    {"WWIV chain.txt by %C",
     "WWIV",
     "wwiv/chain.txt",
     "temp2/chain.txt",
     {"/N:2", "/P:@/temp2/chain.txt", "/S"},
     "WALTER SKINNER",
     45},
    {"WWIV DORINFO1.DEF named on node 2",
     "RBBS",
     "wwiv/DORINFO1.DEF",
     "temp2/DORINFO1.DEF",
     {"/N:2", "/P:@/temp2/DORINFO1.DEF", "/S"},
     "WALTER SKINNER",
     45},
    {"Mystic DOOR32.SYS with handle 0",
     "DOOR32",
     "mystic/DOOR32.SYS",
     "temp4/DOOR32.SYS",
     {"/N:4", "/P:@/temp4"},
     "DALE COOPER",
     60},
    {"Mystic DOOR.SYS with /S",
     "DOORSYS",
     "mystic/DOOR.SYS",
     "temp4/door.sys",
     {"/N:4", "/P:@/temp4", "/S"},
     "DALE COOPER",
     60},
};

void PrintTo(const HostRun& c, std::ostream* os) {
    *os << c.what;
}

class HostRuns : public testing::TestWithParam<HostRun> {};

// Given the host's drop file where it writes it and the door started with
// the host's recipe, we expect the caller's name and minutes on the status
// line at the title screen and no error anywhere.
TEST_P(HostRuns, ShowTheCallersNameAndMinutes) {
    const HostRun& c = GetParam();
    TestMachine m;
    use_bbs_type(m, c.bbs_type);
    fs::create_directories(fs::path(m.dir()) / fs::path(c.written_as).parent_path());
    m.write_file(c.written_as, fixture(c.fixture));
    std::vector<std::string> args = {"TOOLSHAC.CFG"};
    for (std::string a : c.args) {
        const std::size_t at = a.find('@');
        if (at != std::string::npos) a.replace(at, 1, m.dir());
        args.push_back(a);
    }
    m.wait_for_text("Press Any Key");
    EXPECT_EQ(kWaitingForInput, m.run(args));
    const std::string status = m.row_utf8(25);
    EXPECT_EQ(0u, status.find(c.caller)) << status;
    const std::string left =
        "Time Left: " + std::string(c.minutes < 100 ? " " : "") + std::to_string(c.minutes);
    EXPECT_NE(std::string::npos, status.find(left)) << status;
    EXPECT_TRUE(m.log_lines().empty());
    EXPECT_EQ("", m.stderr_text());
}

INSTANTIATE_TEST_SUITE_P(Recipes, HostRuns, testing::ValuesIn(kHostRuns),
                         [](const testing::TestParamInfo<HostRun>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// ---- start-up errors in the log and on standard error --------------------

struct StartupError {
    const char* what;
    std::function<void(TestMachine&)> setup;
    std::vector<std::string> args;
    int code;
    const char* screen;  // a line of the local screen
    const char* logged;  // the log line, node included; "@" stands for the door directory
};

const StartupError kErrors[] = {
    {"no configuration argument",
     [](TestMachine& m) { m.use_sample_setup(); },
     {},
     0,
     "ERROR: No Configuration File Specified On Command Line !!",
     "node 1: ERROR: No Configuration File Specified On Command Line !!"},
    {"configuration file missing",
     [](TestMachine&) {},
     {"nothere.cfg", "/N:5"},
     0,
     "ERROR: Configuration File, nothere.cfg Does Not Exist !!",
     "node 5: ERROR: Configuration File, nothere.cfg Does Not Exist !! (looked at "
     "@/nothere.cfg: No such file or directory)"},
    {"configuration file with the node suffix missing, and wicket.ctl too",
     [](TestMachine& m) { m.use_sample_setup(); },
     {"TOOLSHAC.CFG", "/M:3"},
     0,
     "ERROR: Configuration file, TOOLSHAC3.CFG, is missing!",
     "node 1: ERROR: Configuration file, TOOLSHAC3.CFG, is missing! (looked at @/TOOLSHAC3.CFG: "
     "No such file or directory; @/wicket.ctl: No such file or directory)"},
    {"invalid BBSTYPE",
     [](TestMachine& m) { use_bbs_type(m, "PCB"); },
     {"TOOLSHAC.CFG"},
     0,
     "ERROR: Invalid parameter",
     "node 1: ERROR: Invalid parameter (line 8 of @/TOOLSHAC.CFG: BBSTYPE \"PCB\"; allowed: "
     "LOCAL QUICK PCB12 WWIV PCB15 RBBS PHOENIX CALLINFO PCB14 WC30 DOORSYS SPITFIRE 2AM TRIBBS "
     "DOOR32)"},
    {"invalid STATUS",
     [](TestMachine& m) {
         m.write_config({"3", "2", "", "", "SYSOPFIRST A", "SYSOPLAST B", "BBS", "BBSTYPE LOCAL",
                         "status no"});
     },
     {"TOOLSHAC.CFG", "/N:7"},
     0,
     "ERROR: Invalid parameter",
     "node 7: ERROR: Invalid parameter (line 9 of @/TOOLSHAC.CFG: STATUS \"NO\"; allowed: ON "
     "OFF)"},
    {"drop file missing",
     [](TestMachine& m) { use_bbs_type(m, "DOORSYS"); },
     {"TOOLSHAC.CFG", "/N:4", "/P:nowhere"},
     0,
     "ERROR: Cannot load DOOR.SYS",
     "node 4: ERROR: Cannot load DOOR.SYS (looked at @/nowhere/DOOR.SYS: No such file or "
     "directory)"},
    {"drop file a folder",
     [](TestMachine& m) {
         use_bbs_type(m, "TRIBBS");
         m.write_file("TRIBBS.SYS/x", "");
     },
     {"TOOLSHAC.CFG"},
     0,
     "ERROR: Cannot open TRIBBS.SYS",
     "node 1: ERROR: Cannot open TRIBBS.SYS (looked at @/TRIBBS.SYS: not a regular file)"},
    {"run-time error: line 1 no number",
     [](TestMachine& m) {
         m.write_config(
             {"three", "2", "", "", "SYSOPFIRST A", "SYSOPLAST B", "BBS", "BBSTYPE LOCAL"});
     },
     {"TOOLSHAC.CFG", "/N:2"},
     106,
     "Runtime error 106",
     "node 2: Runtime error 106 (invalid numeric format): @/TOOLSHAC.CFG: line 1 \"three\" is "
     "not a number from -32768 to 32767"},
    {"run-time error: line 2 beyond 16 bits",
     [](TestMachine& m) {
         m.write_config(
             {"3", "99999", "", "", "SYSOPFIRST A", "SYSOPLAST B", "BBS", "BBSTYPE LOCAL"});
     },
     {"TOOLSHAC.CFG"},
     106,
     "Runtime error 106",
     "node 1: Runtime error 106 (invalid numeric format): @/TOOLSHAC.CFG: line 2 \"99999\" is "
     "not a number from -32768 to 32767"},
    {"run-time error: the roster a folder",
     [](TestMachine& m) {
         m.use_sample_setup();
         m.type(" ");
         m.write_file("Toolshac.Dat/x", "");
     },
     {"TOOLSHAC.CFG", "/N:3"},
     5,
     "Runtime error 5",
     "node 3: Runtime error 5 (file access denied): @/Toolshac.Dat: not a regular file"},
    {"run-time error: the month marker too short",
     [](TestMachine& m) {
         m.use_sample_setup();
         m.type(" ");
         m.write_file("Toolshac.log", "short");
     },
     {"TOOLSHAC.CFG"},
     100,
     "Runtime error 100",
     "node 1: Runtime error 100 (disk read error): @/Toolshac.log: the file ends before the "
     "record does"},
};

void PrintTo(const StartupError& c, std::ostream* os) {
    *os << c.what;
}

std::string in_door_directory(std::string text, const std::string& dir) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
        text.replace(at, 1, dir), at += dir.size();
    return text;
}

class StartupErrors : public testing::TestWithParam<StartupError> {};

// Given a start-up that ends by an error, we expect its message on the
// local screen, one error line in the system log with the node and what was
// tried, the same line after "Toolshac: " on standard error, and in the log
// file one line of the date and time, the node, the process and the text.
// Without /N: the node is 1.
TEST_P(StartupErrors, ReachTheLogAndStandardError) {
    const StartupError& c = GetParam();
    TestMachine m;
    c.setup(m);
    EXPECT_EQ(c.code, m.run(c.args));
    EXPECT_NE(std::string::npos, m.screen_utf8().find(c.screen)) << m.screen_utf8();
    const std::string logged = in_door_directory(c.logged, m.dir());
    ASSERT_EQ(1u, m.log_lines().size());
    EXPECT_EQ(LogLevel::error, m.log_lines()[0].level);
    EXPECT_EQ(logged, m.log_lines()[0].text);
    EXPECT_EQ(std::string("Toolshac: ") + logged + "\n", m.stderr_text());
    const std::size_t colon = logged.find(": ");
    const std::string node = logged.substr(0, colon);
    std::vector<std::string> errors;  // the warnings of a first start aside
    for (const std::string& l : m.file_log_lines())
        if (l.find(": warning: ") == std::string::npos) errors.push_back(l);
    ASSERT_EQ(1u, errors.size());
    const std::string& line = errors[0];
    EXPECT_EQ("2026-12-15 10:00:0", line.substr(0, 18)) << line;
    EXPECT_EQ(" " + node + " pid " + std::to_string(::getpid()) + ": " + logged.substr(colon + 2),
              line.substr(19))
        << line;
}

INSTANTIATE_TEST_SUITE_P(Ends, StartupErrors, testing::ValuesIn(kErrors));

// Given an ordinary call, we expect nothing in the log and on standard error.
TEST(StartupErrors, AnOrdinaryCallLogsNothing) {
    TestMachine m;
    m.use_sample_setup();
    m.type(" ").type("6");
    EXPECT_EQ(0, m.run());
    EXPECT_TRUE(m.log_lines().empty());
    EXPECT_EQ("", m.stderr_text());
}

// ---- the configuration file's name -----------------------------------------

// Given TOOLSHAC.CFG and the name typed in other cases (with and without a
// folder), we expect the file found and the door at its title screen.
TEST(ConfigName, FoundWithoutRegardToCase) {
    for (const std::string typed : {"Toolshac.cfg", "toolshac.cfg", "./Toolshac.Cfg"}) {
        TestMachine m;
        m.use_sample_setup();
        m.wait_for_text("Press Any Key");
        EXPECT_EQ(kWaitingForInput, m.run({typed})) << typed;
        EXPECT_EQ("Press Any Key", m.text(34, 23, 13)) << typed;
    }
}

// Given two files whose names differ only in case, we expect the name as
// typed first; without it, the first in byte order.
TEST(ConfigName, ExactNameFirstThenByteOrder) {
    TestMachine m;
    m.use_sample_setup();
    const std::string cfg = m.read_file("TOOLSHAC.CFG");
    auto named = [&cfg](const std::string& bbs) {
        std::string text = cfg;
        text.replace(text.find("Kestrel Ware BBS"), 16, bbs);
        return text;
    };
    m.write_file("Toolshac.cfg", named("Exact Name BBS"));
    m.write_file("toolshac.CFG", named("Byte Order BBS"));
    m.type(" ").type("6");
    EXPECT_EQ(0, m.run({"Toolshac.cfg"}));
    EXPECT_NE(std::string::npos, m.screen_utf8().find("Exact Name BBS...")) << m.screen_utf8();
    fs::remove(fs::path(m.dir()) / "Toolshac.cfg");
    m.type(" ").type("6");
    // "TOOLSHAC.CFG" < "toolshac.CFG" in byte order.
    EXPECT_EQ(0, m.run({"ToolShac.cfg"}));
    EXPECT_NE(std::string::npos, m.screen_utf8().find("Kestrel Ware BBS...")) << m.screen_utf8();
}

// Given no file of that name in any case, we expect the name as typed in
// the error.
TEST(ConfigName, MissingInEveryCaseShowsTheNameAsTyped) {
    TestMachine m;
    m.use_sample_setup();
    EXPECT_EQ(0, m.run({"Toolshak.cfg"}));
    m.expect_text(28, 1, "Toolshak.cfg", 12, 0);
}

// ---- --help ------------------------------------------------------------------

// Runs Toolshac in-process with `arg` and returns what it wrote to
// standard output.
std::string help_output(const std::string& arg, int& code) {
    std::string name = "Toolshac", a = arg;
    char* argv[] = {name.data(), a.data(), nullptr};
    testing::internal::CaptureStdout();
    code = toolshac_main(2, argv);
    return testing::internal::GetCapturedStdout();
}

// Given --help or -h, we expect the usage with every switch, keyword and
// BBSTYPE value, exit code 0, and no call started: no screen drawn, no file
// made in the door directory.
TEST(Help, ListsEverythingAndStartsNoCall) {
    for (const std::string arg : {"--help", "-h"}) {
        TestMachine m;
        m.use_sample_setup();
        screen_reset();
        const auto before =
            std::distance(fs::directory_iterator(m.dir()), fs::directory_iterator());
        int code = -1;
        const std::string out = help_output(arg, code);
        EXPECT_EQ(0, code);
        EXPECT_NE(std::string::npos, out.find("Usage: Toolshac CONFIG [switches]")) << out;
        for (const char* word :
             {"/N:n",        "/P:path",     "/S",        "/H:n",     "/T",       "/U",
              "/L",          "/C:n",        "/B:rate",   "/M:xx",    "/R",       "/V",
              "/W",          "SYSOPFIRST",  "SYSOPLAST", "BBSNAME",  "STATUS",   "XFOSSIL",
              "LOCKBAUD",    "PORT1-PORT4", "STATFORE",  "STATBACK", "MAXTIME",  "MONO",
              "COLOR1",      "COMPORT",     "COMDEVICE", "LOCAL",    "QUICK",    "PCB12",
              "WWIV",        "PCB15",       "RBBS",      "PHOENIX",  "CALLINFO", "PCB14",
              "WC30",        "DOORSYS",     "SPITFIRE",  "2AM",      "TRIBBS",   "DOOR32",
              "man Toolshac"})
            EXPECT_NE(std::string::npos, out.find(word)) << arg << ": " << word;
        EXPECT_EQ(before, std::distance(fs::directory_iterator(m.dir()), fs::directory_iterator()));
        EXPECT_EQ(std::string(80, ' '), m.row_utf8(1));
    }
}

// Given --help as a later argument, we expect it taken for no option: the
// configuration is argument 1.
TEST(Help, OnlyTheFirstArgumentIsAnOption) {
    TestMachine m;
    m.use_sample_setup();
    m.wait_for_text("Press Any Key");
    EXPECT_EQ(kWaitingForInput, m.run({"TOOLSHAC.CFG", "--help"}));
}

}  // namespace
