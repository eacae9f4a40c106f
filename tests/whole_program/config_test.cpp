// The configuration and drop files through whole runs of the door: each
// format's caller on the status line with the caller's minutes, the local
// logon's answers, and the fatal reports.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "door/door_session.h"
#include "tests/support/test_machine.h"

namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(source_dir() + "/tests/fixtures/drop_files/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The sample's lines with another BBS type (and MAXTIME 60 kept).
void configure(TestMachine& m, const std::string& bbs_type, std::vector<std::string> extra = {}) {
    std::vector<std::string> lines = {"3",
                                      "2",
                                      "",
                                      "",
                                      "SYSOPFIRST Tavo",
                                      "SYSOPLAST Ren",
                                      "Kestrel Ware BBS",
                                      "BBSTYPE " + bbs_type,
                                      "STATUS ON",
                                      "STATFORE 7",
                                      "STATBACK 1",
                                      "MAXTIME 60"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    m.write_config(lines);
}

// A PCBoard 14/15 record: Y graphics, 9600, first name, full name, 50
// minutes, COM1.
std::string pcboard_15_record() {
    std::string r(128, ' ');
    r.replace(11, 1, "Y");
    r.replace(13, 5, "9600 ");
    r.replace(25, 6, "WANDA ");
    r.replace(84, 13, "Wanda Maximov");
    r[109] = 50;
    r[110] = 0;
    r[125] = '1';
    r[127] = 0;
    return r;
}

struct RunCase {
    const char* what;
    const char* bbs_type;
    const char* file;  // the drop file's name in the drop folder
    std::string bytes;
    const char* caller;  // as the status line shows it
    const char* minutes;
    bool remote;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.what;
}

const RunCase kRuns[] = {
    {"DOOR.SYS", "DOORSYS", "DOOR.SYS", fixture("DOOR.SYS"), "JOHN QPUBLIC", "45", true},
    {"door.sys in lower case", "WC30", "door.sys", fixture("DOOR.SYS"), "JOHN QPUBLIC", "45", true},
    {"DORINFO1.DEF", "RBBS", "DORINFO1.DEF", fixture("DORINFO1.DEF"), "MARY LEE", "47", true},
    {"chain.txt", "WWIV", "chain.txt", fixture("chain.txt"), "JANE DOE", "30", true},
    {"info.bbs", "PHOENIX", "INFO.BBS", fixture("info.bbs"), "PAT SMITH", "55", true},
    {"callinfo.bbs", "CALLINFO", "callinfo.bbs", fixture("callinfo.bbs"), "ALEX MCHEN", "38", true},
    {"SFDOORS.DAT", "SPITFIRE", "SFDOORS.DAT", fixture("SFDOORS.DAT"), "LOU REED", "30", true},
    {"JUMPER.DAT", "2AM", "JUMPER.DAT", fixture("JUMPER.DAT"), "RAY CHARLES", "60", true},
    {"TRIBBS.SYS", "TRIBBS", "TRIBBS.SYS", fixture("TRIBBS.SYS"), "KIM LI", "33", true},
    {"PCBoard 15", "PCB15", "PCBOARD.SYS", pcboard_15_record(), "WANDA MAXIMOV", "50", true},
    {"DOOR32.SYS", "DOOR32", "DOOR32.SYS", fixture("DOOR32.SYS"), "DANA SCULLY", "60", true},
};

class DropFileRun : public testing::TestWithParam<RunCase> {};

// Given the drop file in the /P: folder, we expect the title screen with the
// caller's name and minutes (capped by MAXTIME 60) on the status line, and
// the title sent to the remote caller.
TEST_P(DropFileRun, CallerOnTheStatusLine) {
    const RunCase& c = GetParam();
    TestMachine m;
    m.use_sample_setup();
    configure(m, c.bbs_type);
    m.write_file(std::string("drops/node1/") + c.file, c.bytes);
    m.answer_local_logon("");
    EXPECT_EQ(kWaitingForInput, m.run({"TOOLSHAC.CFG", "/P:" + m.dir() + "/drops/node1"}));
    const std::string caller = std::string(c.caller) + " ";
    m.expect_text(1, 25, caller, 7, 1);
    m.expect_text(65, 25, "Time Left: ", 7, 1);
    m.expect_text(77, 25, c.minutes, 7, 1);
    EXPECT_EQ(c.remote, !door_session.local_mode);
    EXPECT_NE(std::string::npos, m.screen_utf8().find("Press Any Key"));
    if (c.remote) {
        EXPECT_NE(std::string::npos, m.sent().find("Press Any Key"));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DropFileRun, testing::ValuesIn(kRuns));

// Given a DOOR.SYS caller with 45 minutes, we expect the status line to
// count them down while the caller sits at the title.
TEST(DropFileRunTime, CallersMinutesCountDown) {
    TestMachine m;
    m.use_sample_setup();
    configure(m, "DOORSYS");
    m.write_file("DOOR.SYS", fixture("DOOR.SYS"));
    m.wait_ms(10 * 60'000 + 500);
    m.at_step([&m] { m.expect_text(77, 25, "35 ", 7, 1); });
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_EQ(45, door_session.time_allowed);
}

// Given BBSTYPE LOCAL and "ann" then "smith" at the console, we expect the
// two questions, the answers on the status line and 60 of the 120 minutes.
TEST(LocalLogonRun, AnswersAtTheConsole) {
    TestMachine m;
    m.use_sample_setup();
    m.answer_local_logon("ann\r");
    m.at_step([&m] {
        m.expect_text(1, 2, "┌───────────────────────────────┐");
        m.expect_text(1, 3, "│          Local Logon          │");
        m.expect_text(1, 4, "└───────────────────────────────┘");
        m.expect_text(1, 6, "Please enter your name below (or leave blank for Tavo Ren):");
        m.expect_text(1, 7, ">ann");
        m.expect_text(1, 8, "Please enter your last name:");
        m.expect_text(1, 9, "> ");
    });
    m.type("smith\r");
    EXPECT_EQ(kWaitingForInput, m.run());
    m.expect_text(1, 25, "ANN SMITH ", 7, 1);
    m.expect_text(77, 25, "60 ", 7, 1);
    EXPECT_TRUE(door_session.local_mode);
    EXPECT_EQ("", m.sent());
}

// Given /L after BBSTYPE DOORSYS, we expect the local logon, not the file.
TEST(LocalLogonRun, SwitchLOverridesTheBbsType) {
    TestMachine m;
    m.use_sample_setup();
    configure(m, "DOORSYS");
    m.write_file("DOOR.SYS", fixture("DOOR.SYS"));
    m.answer_local_logon("\r");
    EXPECT_EQ(kWaitingForInput, m.run({"TOOLSHAC.CFG", "/L"}));
    m.expect_text(1, 25, "TAVO REN ", 7, 1);
    EXPECT_TRUE(door_session.local_mode);
}

struct FatalRun {
    const char* what;
    std::vector<std::string> extra;  // keyword lines after the sample's
    const char* bbs_type;
    std::vector<std::string> rows;  // rows 1.. of the local screen
};

void PrintTo(const FatalRun& c, std::ostream* os) {
    *os << c.what;
}

const FatalRun kFatal[] = {
    {"BBSTYPE PCB", {}, "PCB", {"ERROR: Invalid parameter", ""}},
    {"STATUS NO", {"STATUS NO"}, "DOORSYS", {"ERROR: Invalid parameter", ""}},
    {"missing DOOR.SYS",
     {},
     "DOORSYS",
     {"Opening \"DOOR.SYS\".", "ERROR: Cannot load DOOR.SYS", ""}},
    {"missing TRIBBS.SYS",
     {},
     "TRIBBS",
     {"Opening TRIBBS.SYS", "ERROR: Cannot open TRIBBS.SYS", ""}},
};

class FatalConfigRun : public testing::TestWithParam<FatalRun> {};

// Given a bad value or a missing drop file, we expect the "ERROR: " line on
// the local console, nothing sent to the caller, and exit code 0 after two
// seconds.
TEST_P(FatalConfigRun, ErrorLineAndExitCodeZero) {
    const FatalRun& c = GetParam();
    TestMachine m;
    m.use_sample_setup();
    configure(m, c.bbs_type, c.extra);
    EXPECT_EQ(0, m.run());
    EXPECT_EQ(2000, m.elapsed_ms());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        std::string row = m.row_utf8(static_cast<int>(i) + 1);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(c.rows[i], row) << "row " << i + 1;
    }
    EXPECT_EQ("", m.sent());
}

INSTANTIATE_TEST_SUITE_P(Cases, FatalConfigRun, testing::ValuesIn(kFatal));

}  // namespace
