// The local logon at the console, and the wire switches around the readers.
#include "door/config/local_logon.h"

#include "door/config/config_test_support.h"
#include "door/config/drop_files.h"
#include "platform/core/system_log.h"

namespace {

using namespace config_test;

// Runs the local logon with these keys typed at the console.
int logon_with_keys(const std::string& keys,
                    const std::vector<std::string>& args = {"Toolshac.cfg"}) {
    set_args(args);
    keyboard_script_push(keys);
    door_session.bbs_type = BbsType::local;
    door_session.sysop_first_name = "Tavo";
    door_session.sysop_last_name = "Ren";
    return exit_code_of(read_drop_file);
}

// Given Enter alone, we expect the box and the question on the local
// screen, and the sysop's name upper-cased, 120 minutes, ANSI colour.
TEST(LocalLogon, EmptyAnswerTakesTheSysopsName) {
    ScratchDir dir;
    ASSERT_EQ(-1, logon_with_keys("\r"));
    const std::vector<std::string> rows = screen_lines(9);
    const std::vector<std::string> want = {
        "",
        "┌───────────────────────────────┐",
        "│          Local Logon          │",
        "└───────────────────────────────┘",
        "",
        "Please enter your name below (or leave blank for Tavo Ren):",
        ">",
        "",
        "",
    };
    EXPECT_EQ(want, rows);
    for (int x = 1; x <= 33; ++x) EXPECT_EQ(0x07, screen_cell(x, 3).attr) << x;
    EXPECT_EQ(1, text_screen.x);
    EXPECT_EQ(8, text_screen.y);
    const DoorSession& s = door_session;
    EXPECT_EQ("TAVO", s.user_first_name);
    EXPECT_EQ("REN", s.user_last_name);
    EXPECT_TRUE(s.local_mode);
    EXPECT_EQ(GraphicsMode::ansi_colour, s.graphics_mode);
    EXPECT_EQ(120, s.time_allowed);
    EXPECT_EQ(0u, s.baud_rate);
}

// Given a first name alone, we expect the last-name question and its
// answer upper-cased.
TEST(LocalLogon, OneWordAsksForTheLastName) {
    ScratchDir dir;
    ASSERT_EQ(-1, logon_with_keys("bob\rsmith jr\r"));
    const std::vector<std::string> rows = screen_lines(9);
    EXPECT_EQ(">bob", rows[6]);
    EXPECT_EQ("Please enter your last name:", rows[7]);
    EXPECT_EQ(">smith jr", rows[8]);
    EXPECT_EQ("BOB", door_session.user_first_name);
    EXPECT_EQ("SMITH JR", door_session.user_last_name);
}

// Given three words, we expect the split of the drop files: the later words
// run together.
TEST(LocalLogon, ThreeWords) {
    ScratchDir dir;
    ASSERT_EQ(-1, logon_with_keys("Mary Ann Lee\r"));
    EXPECT_EQ("MARY", door_session.user_first_name);
    EXPECT_EQ("ANNLEE", door_session.user_last_name);
    EXPECT_EQ("Please enter your name below (or leave blank for Tavo Ren):", screen_lines()[5]);
    EXPECT_EQ("", screen_lines()[7]);
}

// Given Backspace and an arrow key while typing, we expect the edited line,
// the echo rubbed out and nothing of the arrow key.
TEST(LocalLogon, LineEditing) {
    ScratchDir dir;
    const std::string left_arrow("\0\x4b", 2);
    ASSERT_EQ(-1, logon_with_keys("\bbx\bo" + left_arrow + "b\x01 kent\r"));
    EXPECT_EQ(">bob kent", screen_lines()[6]);
    EXPECT_EQ("BOB", door_session.user_first_name);
    EXPECT_EQ("KENT", door_session.user_last_name);
}

// Given a numeric first argument, we expect it as the node number; a
// configuration path leaves the node alone.
TEST(LocalLogon, NumericFirstArgumentIsTheNode) {
    {
        ScratchDir dir;
        door_session.node_number = 2;
        ASSERT_EQ(-1, logon_with_keys("\r", {"7"}));
        EXPECT_EQ(7, door_session.node_number);
    }
    {
        ScratchDir dir;
        door_session.node_number = 2;
        ASSERT_EQ(-1, logon_with_keys("\r", {"Toolshac.cfg"}));
        EXPECT_EQ(2, door_session.node_number);
    }
}

// Given a line of 200 characters typed, we expect 127 kept.
TEST(LocalLogon, LineLimit) {
    ScratchDir dir;
    ASSERT_EQ(-1, logon_with_keys("a " + std::string(198, 'b') + "\r"));
    EXPECT_EQ("A", door_session.user_first_name);
    EXPECT_EQ(std::string(30, 'B'), door_session.user_last_name);
    // ">" and the 127 characters kept: "a " and 125 b, wrapped at column 80.
    EXPECT_EQ(">a " + std::string(77, 'b'), screen_lines()[6]);
    EXPECT_EQ(std::string(48, 'b'), screen_lines()[7]);
}

// Given /S with the local logon, we expect the call to stay local.
TEST(WireSwitches, LocalLogonStaysLocalWithS) {
    ScratchDir dir;
    door_session.wire_choice = WireChoice::stdio;
    ASSERT_EQ(-1, logon_with_keys("\r"));
    EXPECT_TRUE(door_session.local_mode);
}

struct WireCase {
    const char* what;
    WireChoice switch_wire;  // what /S or /H:n chose (serial_port: neither)
    int socket_switch;
    const char* fixture;
    int bbs_type;
    int changed_line;
    const char* changed_text;
    bool local;
    WireChoice wire;
    int socket;
    int com;
};

void PrintTo(const WireCase& c, std::ostream* os) {
    *os << c.what;
}

const WireCase kWires[] = {
    {"/S makes DOOR.SYS COM0: remote", WireChoice::stdio, -1, "DOOR.SYS", 11, 1, "COM0:", false,
     WireChoice::stdio, -1, 0},
    {"/S makes DORINFO speed 0 remote", WireChoice::stdio, -1, "DORINFO1.DEF", 7, 5, "0 BAUD",
     false, WireChoice::stdio, -1, 2},
    {"/H:5 makes DOOR.SYS COM0: remote", WireChoice::socket, 5, "DOOR.SYS", 11, 1, "COM0:", false,
     WireChoice::socket, 5, 0},
    {"without a switch COM0: is local", WireChoice::serial_port, -1, "DOOR.SYS", 11, 1,
     "COM0:", true, WireChoice::serial_port, -1, 0},
    {"DOOR32.SYS telnet gives the socket", WireChoice::serial_port, -1, "DOOR32.SYS", 15, 0, "",
     false, WireChoice::socket, 7, 0},
    {"DOOR32.SYS telnet with handle -1 is remote", WireChoice::serial_port, -1, "DOOR32.SYS", 15, 2,
     "-1", false, WireChoice::socket, -1, 0},
    {"DOOR32.SYS telnet with handle 0 is remote", WireChoice::serial_port, -1, "DOOR32.SYS", 15, 2,
     "0", false, WireChoice::socket, 0, 0},
    {"DOOR32.SYS telnet with /S stays on stdio", WireChoice::stdio, -1, "DOOR32.SYS", 15, 0, "",
     false, WireChoice::stdio, -1, 0},
    {"DOOR32.SYS telnet with /H:9 keeps 9", WireChoice::socket, 9, "DOOR32.SYS", 15, 0, "", false,
     WireChoice::socket, 9, 0},
    {"DOOR32.SYS local with /S is remote", WireChoice::stdio, -1, "DOOR32.SYS", 15, 1, "0", false,
     WireChoice::stdio, -1, 0},
    {"DOOR32.SYS serial port 2", WireChoice::serial_port, -1, "DOOR32.SYS", 15, 1, "1", false,
     WireChoice::serial_port, -1, 7},
    {"DOOR32.SYS unknown kind is local", WireChoice::serial_port, -1, "DOOR32.SYS", 15, 1, "9",
     true, WireChoice::serial_port, -1, 0},
};

class WireSwitchTable : public testing::TestWithParam<WireCase> {};

// Given the wire switch and the drop file, we expect local or remote, the
// wire and the handle.
TEST_P(WireSwitchTable, RemoteWhateverThePort) {
    const WireCase& c = GetParam();
    ScratchDir dir;
    std::string text = read_fixture(c.fixture);
    if (c.changed_line) text = with_line(text, c.changed_line, c.changed_text);
    dir.write(c.fixture, text);
    door_session.wire_choice = c.switch_wire;
    door_session.socket_handle = c.socket_switch;
    door_session.bbs_type = static_cast<BbsType>(c.bbs_type);
    ASSERT_EQ(-1, exit_code_of(read_drop_file));
    EXPECT_EQ(c.local, door_session.local_mode);
    EXPECT_EQ(c.wire, door_session.wire_choice);
    EXPECT_EQ(c.socket, door_session.socket_handle);
    EXPECT_EQ(c.com, door_session.com_port);
}

INSTANTIATE_TEST_SUITE_P(Wires, WireSwitchTable, testing::ValuesIn(kWires));

}  // namespace

namespace {

using namespace config_test;

// Given no keyboard at all (no terminal: the door was started with its
// output going elsewhere), we expect a clear message at once, two seconds,
// and exit code 0 instead of a wait for a name nobody can type.
TEST(LocalLogon, WithoutATerminalEndsWithAMessage) {
    ScratchDir dir;
    system_log_use_memory();
    keyboard_use_none();
    set_args({"Toolshac.cfg"});
    door_session.bbs_type = BbsType::local;
    const int64_t before = clock_monotonic_ms();
    EXPECT_EQ(0, exit_code_of(read_drop_file));
    EXPECT_EQ(2000, clock_monotonic_ms() - before);
    EXPECT_EQ("ERROR: Local logon needs the sysop's terminal: no keyboard to type a name on",
              screen_lines()[0]);
    const std::vector<LogLine> lines = system_log_take_lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("ERROR: Local logon needs the sysop's terminal: no keyboard to type a name on",
              lines[0].text);
    keyboard_use_script();
}

}  // namespace
