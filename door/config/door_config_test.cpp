// The configuration reader: keyword lines, switches, the node suffix and the
// fallback file, and the two fatal errors.
#include "door/config/door_config.h"

#include <functional>

#include "door/config/config_switches.h"
#include "door/config/config_test_support.h"

namespace {

using namespace config_test;

// Runs read_door_config on small files written into a scratch folder and compares the fields of
// door_session, or the screen and the exit code when the read is fatal. A ConfigCase carries the
// file's lines, the switches and a check; the ConfigTable test writes the file, sets the
// arguments, optionally fills the session with old values, reads, and hands the session to the
// check. The tests after the tables look at the node suffix, the argument list, line ends and
// leftovers of an earlier start. door_session is shared state, so arguments and old values must be
// in place before the read.
struct ConfigCase {
    const char* what;
    std::vector<std::string> lines;  // Toolshac.cfg, CR LF
    std::vector<std::string> args;   // after the configuration path
    std::function<void(const DoorSession&)> check;
    // The session as an earlier read and start-up left it (none: fresh).
    std::function<void(DoorSession&)> before = {};
};

// Every field the file may set away from its default, and the fields
// start-up sets (port table, COM port, status colours, node) filled.
void as_after_a_first_read(DoorSession& s) {
    // The values down to network_release differ from what the "defaults" case expects, for example
    // 30 against 999 and door_sys against local, so a reader that forgot to reset one of them
    // fails there. The field of a new keyword belongs both here and in that check.
    s.max_time = 30;
    s.local_color = false;
    s.sysop_first_name = "Mary";
    s.sysop_last_name = "Lee";
    s.bbs_name = "Cold Harbour";
    s.bbs_type = BbsType::door_sys;
    s.status_enabled = false;
    s.use_fossil = true;
    s.lock_baud = 38400;
    s.quick_graphics = true;
    s.local_screen_off = true;
    s.network_release = true;
    // From here on the second case of the table expects the same numbers back: the read must leave
    // these fields alone unless a keyword or a switch names them.
    s.com_port = 2;
    s.status_fore = 14;
    s.status_back = 4;
    s.node_number = 3;
    // A base other than 0x3F8, which a fresh session shows for port 1 in the PORT3 case; with that
    // value a reader that reset the table would go unnoticed.
    s.port_base[0] = 0x2A0;
}

// Lines 1-7 as the setup program writes them: none of them is a keyword
// (line 7 is a BBS name that is no keyword either).
std::vector<std::string> with_head(std::vector<std::string> keyword_lines) {
    std::vector<std::string> lines = {"3",
                                      "2",
                                      "/bbs/doors/toolshac/TOOLSHAC.ANS",
                                      "/bbs/doors/toolshac/TOOLSHAC.ASC",
                                      "SYSOPFIRST Tavo",
                                      "SYSOPLAST Ren",
                                      "Kestrel Ware BBS"};
    lines.insert(lines.end(), keyword_lines.begin(), keyword_lines.end());
    return lines;
}

// The file is applied after the switches: /C:2 with COMPORT 1 gives 1, and /B:19200 with LOCKBAUD
// 2400 gives 2400. /L is the exception and beats BBSTYPE DOORSYS. Where a keyword occurs twice,
// the later line wins.
const ConfigCase kCases[] = {
    {"defaults",
     {},
     {},
     [](const DoorSession& s) {
         EXPECT_EQ(999, s.max_time);
         EXPECT_TRUE(s.local_color);
         // The default names are in upper case while names from the file keep the case they are
         // typed in, so the two can be told apart.
         EXPECT_EQ("TAVO", s.sysop_first_name);
         EXPECT_EQ("REN", s.sysop_last_name);
         EXPECT_EQ("Kestrel Ware BBS", s.bbs_name);
         EXPECT_EQ(BbsType::local, s.bbs_type);
         EXPECT_TRUE(s.status_enabled);
         EXPECT_FALSE(s.use_fossil);
         EXPECT_EQ(0u, s.lock_baud);
         EXPECT_FALSE(s.quick_graphics);
         EXPECT_FALSE(s.local_screen_off);
         EXPECT_FALSE(s.network_release);
         EXPECT_EQ("", s.drop_path);
         EXPECT_EQ(WireChoice::serial_port, s.wire_choice);
     },
     as_after_a_first_read},
    {"start-up's fields survive a read",
     {},
     {},
     [](const DoorSession& s) {
         EXPECT_EQ(2, s.com_port);
         EXPECT_EQ(14, s.status_fore);
         EXPECT_EQ(4, s.status_back);
         EXPECT_EQ(3, s.node_number);
         EXPECT_EQ(0x2A0, s.port_base[0]);
     },
     as_after_a_first_read},
    {"head lines set only the sysop names",
     with_head({}),
     {},
     [](const DoorSession& s) {
         EXPECT_EQ("Tavo", s.sysop_first_name);
         EXPECT_EQ("Ren", s.sysop_last_name);
         EXPECT_EQ("Kestrel Ware BBS", s.bbs_name);
         EXPECT_EQ(BbsType::local, s.bbs_type);
         EXPECT_TRUE(s.local_color);
         EXPECT_EQ(0, s.com_port);
     }},
    {"bbstype pcb14 in lower case",
     with_head({"bbstype pcb14"}),
     {},
     [](const DoorSession& s) { EXPECT_EQ(BbsType::pcboard_14, s.bbs_type); }},
    {"BBSTYPE QUICK",
     {"BBSTYPE QUICK"},
     {},
     [](const DoorSession& s) { EXPECT_EQ(BbsType::quick, s.bbs_type); }},
    {"BBSTYPE DOORSYS then LOCAL: the last wins",
     {"BBSTYPE DOORSYS", "BBSTYPE LOCAL"},
     {},
     [](const DoorSession& s) { EXPECT_EQ(BbsType::local, s.bbs_type); }},
    {"BBSTYPE DOOR32",
     {"BBSTYPE DOOR32"},
     {},
     [](const DoorSession& s) { EXPECT_EQ(BbsType::door32, s.bbs_type); }},
    {"STATUS off",
     {"STATUS off"},
     {},
     [](const DoorSession& s) { EXPECT_FALSE(s.status_enabled); }},
    {"STATUS OFF then ON",
     {"STATUS OFF", "STATUS ON"},
     {},
     [](const DoorSession& s) { EXPECT_TRUE(s.status_enabled); }},
    {"PORT3 02e8 7",
     {"PORT3 02e8 7"},
     {},
     [](const DoorSession& s) {
         // PORTn counts from 1 and the table from 0, so PORT3 fills entry 2. The base is read as
         // hexadecimal, in lower case too and with a leading zero: "02e8" is 0x2E8. Port 1 must
         // keep its own base and IRQ.
         EXPECT_EQ(0x2E8, s.port_base[2]);
         EXPECT_EQ(7, s.port_irq[2]);
         EXPECT_EQ(0x3F8, s.port_base[0]);
         EXPECT_EQ(4, s.port_irq[0]);
     }},
    {"PORT2 without a base clears the port",
     {"PORT2"},
     {},
     [](const DoorSession& s) {
         // A missing word counts as 0, so the bare keyword wipes both values of port 2 instead of
         // leaving the earlier ones.
         EXPECT_EQ(0, s.port_base[1]);
         EXPECT_EQ(0, s.port_irq[1]);
     }},
    {"PORT1 with a bad base",
     {"PORT1 3F8h 4", "PORT4 $2E8 5"},
     {},
     [](const DoorSession& s) {
         // The "h" behind 3F8 and the "$" before 2E8 spoil the whole word, which gives 0 rather
         // than the digits that could be read. The IRQ is parsed on its own and survives a bad
         // base.
         EXPECT_EQ(0, s.port_base[0]);
         EXPECT_EQ(4, s.port_irq[0]);
         EXPECT_EQ(0, s.port_base[3]);
         EXPECT_EQ(5, s.port_irq[3]);
     }},
    {"two spaces before a semicolon is no comment and no keyword",
     {"  ;SYSOPFIRST X"},
     {},
     [](const DoorSession& s) { EXPECT_EQ("TAVO", s.sysop_first_name); }},
    {"one space before a semicolon is a comment",
     {" ;MONO", ";MONO"},
     {},
     [](const DoorSession& s) { EXPECT_TRUE(s.local_color); }},
    {"leading spaces before a keyword",
     {"   MONO"},
     {},
     [](const DoorSession& s) { EXPECT_FALSE(s.local_color); }},
    {"Mary  Ann keeps inner spaces",
     {"SYSOPFIRST   Mary  Ann  "},
     {},
     [](const DoorSession& s) { EXPECT_EQ("Mary  Ann", s.sysop_first_name); }},
    {"a BBS called Mono Lake BBS",
     with_head({}),
     {},
     [](const DoorSession& s) { EXPECT_TRUE(s.local_color); }},
    {"line 7 Mono Lake BBS switches colour off",
     {"3", "2", "", "", "SYSOPFIRST A", "SYSOPLAST B", "Mono Lake BBS"},
     {},
     [](const DoorSession& s) { EXPECT_FALSE(s.local_color); }},
    {"line 7 Color Country switches it on",
     {"3", "2", "", "", "MONO", "SYSOPLAST B", "Color Country"},
     {},
     [](const DoorSession& s) { EXPECT_TRUE(s.local_color); }},
    {"a tab belongs to the word",
     {"MONO\t", "SYSOPLAST\tX"},
     {},
     [](const DoorSession& s) {
         // Words end at a space, not at a tab: "MONO\t" is a five-character word that matches no
         // keyword, and "SYSOPLAST\tX" is a single word too, so both fields keep their defaults.
         EXPECT_TRUE(s.local_color);
         EXPECT_EQ("REN", s.sysop_last_name);
     }},
    {"words after those shown are ignored",
     {"FOSSIL YES", "COLOR1 PLEASE"},
     {},
     [](const DoorSession& s) {
         // The YES changes nothing. fossil_external must stay false here, since XFOSSIL is the
         // keyword that sets both flags.
         EXPECT_TRUE(s.use_fossil);
         EXPECT_FALSE(s.fossil_external);
         EXPECT_TRUE(s.quick_graphics);
     }},
    {"XFOSSIL",
     {"XFOSSIL"},
     {},
     [](const DoorSession& s) {
         EXPECT_TRUE(s.use_fossil);
         EXPECT_TRUE(s.fossil_external);
     }},
    {"numbers keep their low bits",
     {"STATFORE 271", "STATBACK 4", "MAXTIME 70000", "COMPORT 258"},
     {},
     [](const DoorSession& s) {
         // Large numbers are cut to the field's width, not clamped or refused: 271 - 256 = 15 and
         // 258 - 256 = 2 in eight bits, 70000 - 65536 = 4464 in sixteen.
         EXPECT_EQ(15, s.status_fore);
         EXPECT_EQ(4, s.status_back);
         EXPECT_EQ(70000 - 65536, s.max_time);
         EXPECT_EQ(2, s.com_port);
     }},
    {"numbers that do not parse are 0",
     {"MAXTIME 60min", "LOCKBAUD", "STATFORE 99999999999"},
     {},
     [](const DoorSession& s) {
         // A word that fails to parse gives 0 as a whole: "60min" is not 60, and 99999999999, too
         // large for 32 bits, is not cut to its low byte, which would be 255.
         EXPECT_EQ(0, s.max_time);
         EXPECT_EQ(0u, s.lock_baud);
         EXPECT_EQ(0, s.status_fore);
     }},
    {"LOCKBAUD 115200",
     {"LOCKBAUD 115200"},
     {},
     [](const DoorSession& s) { EXPECT_EQ(115200u, s.lock_baud); }},
    {"/C:2 with COMPORT 1 in the file",
     {"COMPORT 1"},
     {"/C:2"},
     [](const DoorSession& s) { EXPECT_EQ(1, s.com_port); }},
    {"/C:2 alone", {}, {"/C:2"}, [](const DoorSession& s) { EXPECT_EQ(2, s.com_port); }},
    {"/B: then LOCKBAUD",
     {"LOCKBAUD 2400"},
     {"/B:19200"},
     [](const DoorSession& s) { EXPECT_EQ(2400u, s.lock_baud); }},
    {"/b:19200 in lower case",
     {},
     {"/b:19200"},
     [](const DoorSession& s) { EXPECT_EQ(19200u, s.lock_baud); }},
    {"/L after BBSTYPE DOORSYS",
     {"BBSTYPE DOORSYS"},
     {"/L"},
     [](const DoorSession& s) { EXPECT_EQ(BbsType::local, s.bbs_type); }},
    {"/local is an L switch",
     {"BBSTYPE DOORSYS"},
     {"/local"},
     [](const DoorSession& s) { EXPECT_EQ(BbsType::local, s.bbs_type); }},
    {"/N:3 /R /V /W",
     {},
     {"/N:3", "/R", "/Vanish", "/w"},
     [](const DoorSession& s) {
         // The first letter after the slash decides, in either case: "/Vanish" is /V and "/w" is
         // /W.
         EXPECT_EQ(3, s.node_number);
         EXPECT_TRUE(s.local_rip);
         EXPECT_TRUE(s.local_screen_off);
         EXPECT_TRUE(s.network_release);
     }},
    {"/P: adds the separator",
     {},
     {"/P:/bbs/Node1"},
     [](const DoorSession& s) { EXPECT_EQ("/bbs/Node1/", s.drop_path); }},
    {"/P: ending in a separator",
     {},
     {"/P:/bbs/node1/"},
     [](const DoorSession& s) { EXPECT_EQ("/bbs/node1/", s.drop_path); }},
    {"/P: ending in a backslash",
     {},
     {"/P:C:\\BBS\\"},
     [](const DoorSession& s) { EXPECT_EQ("C:\\BBS\\", s.drop_path); }},
    {"/P: alone", {}, {"/P:"}, [](const DoorSession& s) { EXPECT_EQ("/", s.drop_path); }},
    {"arguments that are no switches",
     {},
     {"/", "V", "-V", "/X:1"},
     [](const DoorSession& s) {
         // "/" has no letter, "V" has no slash, "-V" has a dash in its place, and X is no known
         // letter. They are skipped without an error, and the node keeps its fresh value 1.
         EXPECT_FALSE(s.local_screen_off);
         EXPECT_EQ(1, s.node_number);
     }},
    {"/S hands the caller over on standard input/output",
     {},
     {"/S"},
     [](const DoorSession& s) { EXPECT_EQ(WireChoice::stdio, s.wire_choice); }},
    {"/H:5 an inherited socket, /U UTF-8",
     {},
     {"/H:5", "/U"},
     [](const DoorSession& s) {
         EXPECT_EQ(WireChoice::socket, s.wire_choice);
         EXPECT_EQ(5, s.socket_handle);
         EXPECT_TRUE(s.utf8_caller);
     }},
    {"COMDEVICE keeps the case of the path",
     {"comdevice 2 /dev/ttyUSB0", "COMDEVICE 5 /dev/x"},
     {},
     [](const DoorSession& s) {
         // Device numbers count from 1, so 2 is entry 1. The keyword may be in lower case, but the
         // capitals in the path must survive because device paths are case-sensitive. The line for
         // port 5 raises no error.
         EXPECT_EQ("/dev/ttyUSB0", s.com_device[1]);
         EXPECT_EQ("", s.com_device[0]);
     }},
    {"texts are cut to their fields",
     {"SYSOPFIRST " + std::string(100, 'f'), "BBSNAME " + std::string(100, 'b'),
      "COMDEVICE 1 /" + std::string(100, 'd')},
     {},
     [](const DoorSession& s) {
         // The limits are 31, 71 and 80 characters; the slash of the device counts too, 1 + 79 =
         // 80.
         EXPECT_EQ(std::string(31, 'f'), s.sysop_first_name);
         EXPECT_EQ(std::string(71, 'b'), s.bbs_name);
         EXPECT_EQ("/" + std::string(79, 'd'), s.com_device[0]);
     }},
    {"a line past 255 characters: the rest is skipped, not a new line",
     {std::string(255, 'x') + "MONO", "COLOR1"},
     {},
     [](const DoorSession& s) {
         // The 255 x's fill the line exactly, so a reader that took the overflow for a line of its
         // own would meet MONO and switch colour off. COLOR1 shows that reading goes on at the
         // true next line.
         EXPECT_TRUE(s.local_color);
         EXPECT_TRUE(s.quick_graphics);
     }},
};

// googletest finds this overload through the namespace of ConfigCase and prints the title when a
// case fails; without it the struct would appear as raw bytes.
void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.what;
}

class ConfigTable : public testing::TestWithParam<ConfigCase> {};

// Given the file and the switches, we expect the fields the case names.
TEST_P(ConfigTable, SetsTheFields) {
    const ConfigCase& c = GetParam();
    ScratchDir dir;
    dir.write("Toolshac.cfg", crlf(c.lines));
    std::vector<std::string> args = {"Toolshac.cfg"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    set_args(args);
    // The old values go in last, so nothing but the read stands between them and the check.
    if (c.before) c.before(door_session);
    // -1 means that the read returned without ending the program. ASSERT leaves the test
    // otherwise, so the check does not judge a half-read session, and the first screen row in the
    // message shows the error.
    ASSERT_EQ(-1, exit_code_of([] { read_door_config("Toolshac.cfg"); })) << screen_lines()[0];
    c.check(door_session);
}

// Without a name generator the cases are numbered by their place in the table, so inserting a row
// shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Lines, ConfigTable, testing::ValuesIn(kCases));

// Given every BBSTYPE value of the table, we expect its code.
TEST(ConfigBbsType, EveryValue) {
    // Fifteen words give fourteen codes, because WC30 and DOORSYS share 11. Code 2 belongs to no
    // word. The drop-file tests use these numbers directly, so renumbering the enum breaks both.
    const std::pair<const char*, int> values[] = {
        {"LOCAL", 1},    {"QUICK", 3},     {"PCB12", 4},    {"WWIV", 5},    {"PCB15", 6},
        {"RBBS", 7},     {"PHOENIX", 8},   {"CALLINFO", 9}, {"PCB14", 10},  {"WC30", 11},
        {"DOORSYS", 11}, {"SPITFIRE", 12}, {"2AM", 13},     {"TRIBBS", 14}, {"DOOR32", 15}};
    for (const auto& [value, code] : values) {
        ScratchDir dir;
        dir.write("Toolshac.cfg", crlf({std::string("BBSTYPE ") + value}));
        set_args({"Toolshac.cfg"});
        read_door_config("Toolshac.cfg");
        EXPECT_EQ(code, static_cast<int>(door_session.bbs_type)) << value;
    }
}

struct FatalCase {
    const char* what;
    std::vector<std::string> lines;
};

// "PCB" is the beginning of PCB12, PCB14 and PCB15, so a prefix must not pass for a value. The
// MONO behind it is there to show whether reading went on.
const FatalCase kFatal[] = {
    {"BBSTYPE PCB", {"SYSOPFIRST Ann", "BBSTYPE PCB", "MONO"}},
    {"BBSTYPE alone", {"BBSTYPE"}},
    {"STATUS NO", {"STATUS NO"}},
    {"STATUS alone", {"STATUS"}},
};

void PrintTo(const FatalCase& c, std::ostream* os) {
    *os << c.what;
}

class ConfigFatal : public testing::TestWithParam<FatalCase> {};

// Given an invalid value, we expect "ERROR: Invalid parameter" alone on the
// first row (the line itself is not shown), two seconds, exit code 0, and
// no line after it read.
TEST_P(ConfigFatal, InvalidParameter) {
    ScratchDir dir;
    dir.write("Toolshac.cfg", crlf(GetParam().lines));
    set_args({"Toolshac.cfg"});
    const int64_t before = clock_monotonic_ms();
    EXPECT_EQ(0, exit_code_of([] { read_door_config("Toolshac.cfg"); }));
    // The exact figure requires a test clock that moves by the pause alone; a real clock would add
    // the running time.
    EXPECT_EQ(2000, clock_monotonic_ms() - before);
    const std::vector<std::string> rows = screen_lines();
    EXPECT_EQ("ERROR: Invalid parameter", rows[0]);
    EXPECT_EQ("", rows[1]);
    // Colour would be off had the MONO of the first row been read; the other rows hold no MONO and
    // pass here regardless.
    EXPECT_TRUE(door_session.local_color);
}

INSTANTIATE_TEST_SUITE_P(Values, ConfigFatal, testing::ValuesIn(kFatal));

// Given /M:3 and GAME.CFG, we expect GAME3.CFG to be read.
TEST(ConfigNodeSuffix, ReadsTheNodesFile) {
    ScratchDir dir;
    // Three files with three different names, so the name that arrives tells which file was
    // opened.
    dir.write("GAME.CFG", crlf({"SYSOPFIRST Plain"}));
    dir.write("GAME3.CFG", crlf({"SYSOPFIRST Three"}));
    dir.write("wicket.ctl", crlf({"SYSOPFIRST Wicket"}));
    set_args({"GAME.CFG", "/M:3"});
    read_door_config("GAME.CFG");
    EXPECT_EQ("Three", door_session.sysop_first_name);
}

// Given /M:3 and no GAME3.CFG, we expect wicket.ctl of the current folder.
TEST(ConfigNodeSuffix, FallsBackToWicketCtl) {
    ScratchDir dir;
    dir.write("doors/GAME.CFG", crlf({"SYSOPFIRST Plain"}));
    dir.write("wicket.ctl", crlf({"SYSOPFIRST Wicket"}));
    // The path leads into a subfolder, which separates the current folder from the configuration's
    // own. GAME.CFG without the suffix exists, yet it must not be used.
    set_args({dir.path + "/doors/GAME.CFG", "/M:3"});
    read_door_config(dir.path + "/doors/GAME.CFG");
    EXPECT_EQ("Wicket", door_session.sysop_first_name);
}

// Given neither file, we expect the missing-file report with the path tried.
TEST(ConfigNodeSuffix, BothMissing) {
    ScratchDir dir;
    dir.write("GAME.CFG", crlf({"SYSOPFIRST Plain"}));
    // The suffix is cut to its first two characters, so 12345 gives GAME12.CFG; the letter m works
    // in lower case. The report names that path and not wicket.ctl, the last file tried.
    set_args({"GAME.CFG", "/m:12345"});
    const int64_t before = clock_monotonic_ms();
    EXPECT_EQ(0, exit_code_of([] { read_door_config("GAME.CFG"); }));
    EXPECT_EQ("ERROR: Configuration file, GAME12.CFG, is missing!", screen_lines()[0]);
    EXPECT_EQ(2000, clock_monotonic_ms() - before);
}

struct SuffixCase {
    const char* path;
    const char* suffix;
    const char* result;
};

// Given a path and a suffix, we expect the suffix before the extension of
// the file's name, never in a folder's name.
TEST(ConfigNodeSuffix, PathsRebuilt) {
    // "game.old.cfg" is split at its last dot: "game.old", "a", ".cfg". In
    // "/var/bbs.d/door/Toolshac" the last dot lies in a folder's name, so there is no extension
    // and "12" goes at the end.
    const SuffixCase cases[] = {
        {"GAME.CFG", "2", "GAME2.CFG"},
        {"/var/bbs/door/Toolshac.cfg", "2", "/var/bbs/door/Toolshac2.cfg"},
        {"/var/bbs.d/door/Toolshac", "12", "/var/bbs.d/door/Toolshac12"},
        {"conf.d/game.old.cfg", "a", "conf.d/game.olda.cfg"},
        {"GAME.CFG", "", "GAME.CFG"},
    };
    for (const SuffixCase& c : cases) EXPECT_EQ(c.result, path_with_node_suffix(c.path, c.suffix));
}

// Given an absolute path as argument 1, we expect it not taken for /V.
TEST(ConfigSwitches, FirstArgumentIsNoSwitch) {
    ScratchDir dir;
    dir.write("Toolshac.cfg", crlf({}));
    const std::string path = dir.path + "/Toolshac.cfg";
    // An absolute path begins with a slash just as a switch does. The /N:2 behind it shows that
    // the arguments after the first are still read.
    set_args({path, "/N:2"});
    read_door_config(path);
    EXPECT_FALSE(door_session.local_screen_off);
    EXPECT_EQ(2, door_session.node_number);
}

// Given a file with LF line ends only, we expect the same as with CR LF.
TEST(ConfigLines, LfLineEnds) {
    ScratchDir dir;
    // A reader that split at CR alone would see one long line here and find neither BBSTYPE nor
    // SYSOPLAST in it.
    dir.write("Toolshac.cfg", "MONO\nBBSTYPE DOORSYS\nSYSOPLAST Smith\n");
    set_args({"Toolshac.cfg"});
    read_door_config("Toolshac.cfg");
    EXPECT_FALSE(door_session.local_color);
    EXPECT_EQ(BbsType::door_sys, door_session.bbs_type);
    EXPECT_EQ("Smith", door_session.sysop_last_name);
}

// Given switches read twice (a second start in one process), we expect the
// drop path of the first start gone.
TEST(ConfigSwitches, DropPathClearedBeforeTheSwitches) {
    ScratchDir dir;
    dir.write("Toolshac.cfg", crlf({}));
    // Set directly and with no /P: among the arguments, so the empty path can come from the
    // reader's own reset and not from a switch.
    door_session.drop_path = "/old/";
    set_args({"Toolshac.cfg"});
    read_door_config("Toolshac.cfg");
    EXPECT_EQ("", door_session.drop_path);
}

}  // namespace
