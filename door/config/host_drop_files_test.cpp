// The drop files as the Linux BBS hosts write them (tests/fixtures/<host>/,
// written by hand from what each host puts in them): line ends of one kind
// or mixed, short DOOR.SYS variants, seconds with or without a fraction,
// DORINFO names in hexadecimal, a drop file named by /P: itself.
#include <filesystem>

#include "door/config/config_switches.h"
#include "door/config/config_test_support.h"
#include "door/config/config_text.h"
#include "door/config/drop_files.h"
#include "platform/core/system_log.h"

namespace {

using namespace config_test;

constexpr BbsType kRbbs = BbsType::rbbs;
constexpr BbsType kQuick = BbsType::quick;
constexpr BbsType kPcb12 = BbsType::pcboard_12;
constexpr BbsType kWwiv = BbsType::wwiv;
constexpr BbsType kPcb15 = BbsType::pcboard_15;
constexpr BbsType kPhoenix = BbsType::phoenix;
constexpr BbsType kCallinfo = BbsType::callinfo;
constexpr BbsType kPcb14 = BbsType::pcboard_14;
constexpr BbsType kDoorSys = BbsType::door_sys;
constexpr BbsType kSpitfire = BbsType::spitfire;
constexpr BbsType kTwoAm = BbsType::two_am;
constexpr BbsType kTribbs = BbsType::tribbs;
constexpr BbsType kDoor32 = BbsType::door32;

std::string fixture_path(const std::string& relative) {
    return source_dir() + "/tests/fixtures/" + relative;
}

std::string read_host_fixture(const std::string& relative) {
    std::ifstream in(fixture_path(relative), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct HostCase {
    const char* what;
    const char* fixture;    // under tests/fixtures/
    const char* stored_as;  // its name in the drop folder, as the host writes it
    BbsType bbs_type;
    int node;
    const char* first;
    const char* last;
    int minutes;
    int com_port;
    int graphics;
};

// Minutes above the default MAXTIME of 999 are cut to it: WWIV's seconds
// in PCBOARD.SYS and its 60 x minutes in DOOR32.SYS arrive so.
const HostCase kHosts[] = {
    {"Synchronet DOOR.SYS", "synchronet/DOOR.SYS", "DOOR.SYS", kDoorSys, 10, "DANA", "SCULLY", 45,
     1, 3},
    {"Synchronet GAP DOOR.SYS of 31 lines", "synchronet/gap/DOOR.SYS", "DOOR.SYS", kDoorSys, 10,
     "DANA", "SCULLY", 45, 1, 3},
    {"Synchronet CHAIN.TXT with plain seconds", "synchronet/CHAIN.TXT", "CHAIN.TXT", kWwiv, 10,
     "Dana", "Scully", 45, 1, 3},
    {"Synchronet DORINFO of node 10 named in hexadecimal", "synchronet/DORINFOA.DEF",
     "DORINFOA.DEF", kRbbs, 10, "DANA", "SCULLY", 45, 1, 2},
    {"Synchronet DOOR32.SYS socket", "synchronet/DOOR32.SYS", "DOOR32.SYS", kDoor32, 10, "DANA",
     "SCULLY", 45, 0, 3},
    {"ENiGMA DOOR.SYS with 256 minutes", "enigma/DOOR.SYS", "DOOR.SYS", kDoorSys, 3, "FOX",
     "MULDER", 256, 1, 3},
    {"ENiGMA DOOR32.SYS with 546 minutes", "enigma/DOOR32.SYS", "DOOR32.SYS", kDoor32, 3, "FOX",
     "MULDER", 546, 0, 3},
    {"ENiGMA DOOR32.SYS for a door on standard I/O (handle -1)", "enigma/stdio/DOOR32.SYS",
     "DOOR32.SYS", kDoor32, 3, "FOX", "MULDER", 546, 0, 3},
    {"WWIV chain.txt with mixed line ends and 2700.00", "wwiv/chain.txt", "chain.txt", kWwiv, 2,
     "Walter", "Skinner", 45, 1, 3},
    {"WWIV DORINFO1.DEF", "wwiv/DORINFO1.DEF", "DORINFO1.DEF", kRbbs, 1, "WALTER", "SKINNER", 45, 1,
     2},
    {"WWIV DOOR.SYS", "wwiv/DOOR.SYS", "DOOR.SYS", kDoorSys, 2, "WALTER", "SKINNER", 45, 1, 3},
    {"WWIV DOOR32.SYS with 60 x minutes", "wwiv/DOOR32.SYS", "DOOR32.SYS", kDoor32, 2, "WALTER",
     "SKINNER", 999, 0, 3},
    {"WWIV PCBOARD.SYS with seconds for minutes", "wwiv/PCBOARD.SYS", "PCBOARD.SYS", kPcb15, 2,
     "WALTER", "SKINNER", 999, 1, 3},
    {"Mystic DOOR32.SYS with handle 0", "mystic/DOOR32.SYS", "DOOR32.SYS", kDoor32, 4, "DALE",
     "COOPER", 60, 0, 3},
    {"Mystic DOOR.SYS", "mystic/DOOR.SYS", "DOOR.SYS", kDoorSys, 4, "DALE", "COOPER", 60, 1, 3},
    {"Mystic DORINFO1.DEF", "mystic/DORINFO1.DEF", "DORINFO1.DEF", kRbbs, 1, "DALE", "COOPER", 60,
     1, 2},
    {"Mystic CHAIN.TXT", "mystic/CHAIN.TXT", "CHAIN.TXT", kWwiv, 4, "Dale", "Cooper", 60, 1, 3},
};

void PrintTo(const HostCase& c, std::ostream* os) {
    *os << c.what;
}

std::string test_name(const char* what) {
    std::string name;
    for (const char* p = what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

void expect_caller(const HostCase& c) {
    const DoorSession& s = door_session;
    EXPECT_EQ(ascii_upper(c.first), s.user_first_name);
    EXPECT_EQ(ascii_upper(c.last), s.user_last_name);
    EXPECT_EQ(c.minutes, s.time_allowed);
    EXPECT_EQ(c.com_port, s.com_port);
    EXPECT_EQ(c.graphics, static_cast<int>(s.graphics_mode));
    EXPECT_FALSE(s.local_mode);
}

class HostDropFiles : public testing::TestWithParam<HostCase> {
  protected:
    void prepare(const HostCase& c) {
        door_session.bbs_type = c.bbs_type;
        door_session.node_number = static_cast<uint8_t>(c.node);
    }
};

// Given a host's file in the drop folder under the name it writes, we
// expect the caller's name, minutes, port and graphics read from it.
TEST_P(HostDropFiles, ReadFromTheDropFolder) {
    const HostCase& c = GetParam();
    ScratchDir dir;
    const std::string bytes = read_host_fixture(c.fixture);
    ASSERT_FALSE(bytes.empty()) << c.fixture;
    dir.write(std::string("node/") + c.stored_as, bytes);
    set_args({"TOOLSHAC.CFG", "/P:" + dir.path + "/node"});
    read_config_switches();
    prepare(c);
    ASSERT_EQ(-1, exit_code_of(read_drop_file)) << screen_lines()[0];
    expect_caller(c);
}

// Given /P: naming the host's file itself under a name of its own (as WWIV's
// %C and ENiGMA's {dropFilePath} pass it), we expect that file read for the
// configured BBS type.
TEST_P(HostDropFiles, ReadFromTheFileThatPNames) {
    const HostCase& c = GetParam();
    ScratchDir dir;
    dir.write("temp/drop-file.tmp", read_host_fixture(c.fixture));
    set_args({"TOOLSHAC.CFG", "/P:" + dir.path + "/temp/drop-file.tmp"});
    read_config_switches();
    prepare(c);
    ASSERT_EQ(-1, exit_code_of(read_drop_file)) << screen_lines()[0];
    expect_caller(c);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostDropFiles, testing::ValuesIn(kHosts),
                         [](const testing::TestParamInfo<HostCase>& info) {
                             return test_name(info.param.what);
                         });

struct NamedFileCase {
    BbsType bbs_type;
    const char* fixture;  // under tests/fixtures/drop_files/
    const char* first;
};

// The formats no Linux host above writes, each named by /P: under another
// name: the reader of the type opens the file named.
const NamedFileCase kNamedFiles[] = {
    {kQuick, "DORINFO2.DEF", "OTTO"},    {kPhoenix, "info.bbs", "PAT"},
    {kCallinfo, "callinfo.bbs", "ALEX"}, {kSpitfire, "SFDOORS.DAT", "LOU"},
    {kTwoAm, "JUMPER.DAT", "RAY"},       {kTribbs, "TRIBBS.SYS", "KIM"},
};

class NamedDropFile : public testing::TestWithParam<NamedFileCase> {};

// Given /P: naming a file of the type's format, we expect it read whatever
// its name and whatever the node.
TEST_P(NamedDropFile, ReadWhateverItsName) {
    const NamedFileCase& c = GetParam();
    ScratchDir dir;
    dir.write("given.txt", read_fixture(c.fixture));
    set_args({"TOOLSHAC.CFG", "/P:given.txt"});
    read_config_switches();
    door_session.bbs_type = c.bbs_type;
    door_session.node_number = 5;
    ASSERT_EQ(-1, exit_code_of(read_drop_file)) << screen_lines()[0];
    EXPECT_EQ(c.first, door_session.user_first_name);
}

INSTANTIATE_TEST_SUITE_P(Formats, NamedDropFile, testing::ValuesIn(kNamedFiles));

// Given /P: naming a PCBoard 12 record, we expect the record read from it.
TEST(NamedDropFile, PcboardTwelveRecord) {
    ScratchDir dir;
    std::string record(128, ' ');
    record.replace(10, 2, "24");
    record.replace(14, 11, "RAY CHARLES");
    record[57] = '1';
    dir.write("pcb.rec", record);
    set_args({"TOOLSHAC.CFG", "/P:pcb.rec"});
    read_config_switches();
    door_session.bbs_type = kPcb12;
    ASSERT_EQ(-1, exit_code_of(read_drop_file)) << screen_lines()[0];
    EXPECT_EQ("RAY", door_session.user_first_name);
    EXPECT_EQ("CHARLES", door_session.user_last_name);
    EXPECT_EQ(GraphicsMode::ansi_colour, door_session.graphics_mode);
}

// Given /P: naming a folder or nothing that exists, we expect it taken for
// a folder as before: a separator added, no file chosen.
TEST(NamedDropFile, FolderOrMissingNameIsAFolder) {
    ScratchDir dir;
    dir.write("drops/x", "");
    set_args({"TOOLSHAC.CFG", "/P:drops"});
    read_config_switches();
    EXPECT_EQ("drops/", door_session.drop_path);
    EXPECT_EQ("", door_session.drop_file);
    set_args({"TOOLSHAC.CFG", "/P:nothing/DOOR.SYS"});
    read_config_switches();
    EXPECT_EQ("nothing/DOOR.SYS/", door_session.drop_path);
    EXPECT_EQ("", door_session.drop_file);
}

struct DorinfoNameCase {
    int node;
    std::vector<std::string> files;  // in the drop folder, each with its own first name
    const char* read;                // the file whose name is read ("" none)
};

// Each file's first name is its own file name, so the test sees which was read.
const DorinfoNameCase kDorinfoNames[] = {
    {10, {"DORINFOA.DEF"}, "DORINFOA.DEF"},
    {15, {"DORINFOF.DEF"}, "DORINFOF.DEF"},
    {16, {"DORINFO10.DEF"}, "DORINFO10.DEF"},
    {16, {"DORINFO10.DEF", "DORINFO16.DEF"}, "DORINFO16.DEF"},
    {10, {"DORINFOA.DEF", "DORINFO10.DEF"}, "DORINFO10.DEF"},
    {11, {"dorinfob.def"}, "dorinfob.def"},
    {9, {"DORINFO9.DEF"}, "DORINFO9.DEF"},
    {255, {"DORINFOFF.DEF"}, "DORINFOFF.DEF"},
};

class DorinfoNames : public testing::TestWithParam<DorinfoNameCase> {};

// Given the node and the DORINFO files in the folder, we expect the decimal
// name first, then for nodes 10 and above the hexadecimal one.
TEST_P(DorinfoNames, DecimalFirstThenHexadecimal) {
    const DorinfoNameCase& c = GetParam();
    ScratchDir dir;
    for (const std::string& f : c.files)
        dir.write(f, with_line(read_fixture("DORINFO1.DEF"), 7, f));
    door_session.bbs_type = kRbbs;
    door_session.node_number = static_cast<uint8_t>(c.node);
    ASSERT_EQ(-1, exit_code_of(read_drop_file)) << screen_lines()[0];
    EXPECT_EQ(ascii_upper(c.read), door_session.user_first_name);
}

INSTANTIATE_TEST_SUITE_P(Nodes, DorinfoNames, testing::ValuesIn(kDorinfoNames));

// Given node 2 and only node 1's DORINFO1.DEF (WWIV and Mystic write that
// name whatever the node), we expect node 1's file left alone, the usual
// error on the screen, and the log line saying that DORINFO1.DEF is there
// and that /P: may name the file.
TEST(DorinfoNames, OnlyNodeOnesFileIsNotReadButNamedInTheLog) {
    ScratchDir dir;
    system_log_use_memory();
    dir.write("DORINFO1.DEF", read_fixture("DORINFO1.DEF"));
    door_session.bbs_type = kRbbs;
    door_session.node_number = 2;
    EXPECT_EQ(0, exit_code_of(read_drop_file));
    EXPECT_EQ("", door_session.user_first_name);
    EXPECT_EQ("ERROR: Can't open DORINFO2.DEF", screen_lines()[0]);
    const std::vector<LogLine> lines = system_log_take_lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(LogLevel::error, lines[0].level);
    EXPECT_EQ("ERROR: Can't open DORINFO2.DEF (looked at " + dir.path +
                  "/DORINFO2.DEF: No such file or directory) (DORINFO1.DEF of node 1 is there; "
                  "/P: may name the drop file itself)",
              lines[0].text);
}

// Given node 3 and no DORINFO file at all, we expect the log line to be the
// screen's message and the path looked at, with no hint.
TEST(DorinfoNames, NoFileAtAllLogsTheMessageAlone) {
    ScratchDir dir;
    system_log_use_memory();
    door_session.bbs_type = kRbbs;
    door_session.node_number = 3;
    EXPECT_EQ(0, exit_code_of(read_drop_file));
    const std::vector<LogLine> lines = system_log_take_lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("ERROR: Can't open DORINFO3.DEF (looked at " + dir.path +
                  "/DORINFO3.DEF: No such file or directory)",
              lines[0].text);
}

// Given node 12 and neither of its names there, we expect both paths looked
// at in the log line: the decimal name first, then the hexadecimal one.
TEST(DorinfoNames, NodeTwelveNamesBothPathsLookedAt) {
    ScratchDir dir;
    system_log_use_memory();
    door_session.bbs_type = kRbbs;
    door_session.node_number = 12;
    EXPECT_EQ(0, exit_code_of(read_drop_file));
    const std::vector<LogLine> lines = system_log_take_lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("ERROR: Can't open DORINFO12.DEF (looked at " + dir.path +
                  "/DORINFO12.DEF: No such file or directory) (also looked at " + dir.path +
                  "/DORINFOC.DEF)",
              lines[0].text);
}

struct SecondsCase {
    const char* line16;
    int minutes;
};

const SecondsCase kSeconds[] = {
    {"2700", 45},    {"2700.00", 45}, {"2700.5", 45},    {"    1800.00", 30}, {"    2700.00", 45},
    {"3600.00", 60}, {"59", 0},       {"65535.99", 999}, {"65536", 0},  // 16 bits
    {"2700.0x", 0},  {"12.34.56", 0}, {"", 0},
};

class ChainSeconds : public testing::TestWithParam<SecondsCase> {};

// Given line 16 of chain.txt, we expect its whole seconds, with or without a
// fraction, divided into minutes (MAXTIME 999 caps them); anything else
// reads as 0.
TEST_P(ChainSeconds, WholeSecondsDivIntoMinutes) {
    const SecondsCase& c = GetParam();
    ScratchDir dir;
    dir.write("chain.txt", with_line(read_fixture("chain.txt"), 16, c.line16));
    door_session.bbs_type = kWwiv;
    ASSERT_EQ(-1, exit_code_of(read_drop_file));
    EXPECT_EQ(c.minutes, door_session.time_allowed) << '"' << c.line16 << '"';
}

INSTANTIATE_TEST_SUITE_P(Line16, ChainSeconds, testing::ValuesIn(kSeconds));

}  // namespace
