// The caller's name cleaned where it is formed: whatever drop file or local
// logon it comes from, its control characters (bytes 0-31 and 127) never
// reach DoorSession, while the CP437 bytes 128-255 and clean names stay.
#include "door/config/config_test_support.h"
#include "door/config/config_text.h"
#include "door/config/drop_files.h"

namespace {

using namespace config_test;

// ESC ] 0 ; ... BEL sets a terminal's title, ESC [ 2 J wipes its screen, ESC
// Z makes it answer; DEL, ^A and the CP437 byte 0x9B (¢) sit among them.
const std::string kHostileFirst =
    "Ev\x1b]0;X\x07"
    "e\x1bZ";
const std::string kHostileLast =
    "\x1b[2JL\x9b\x7f"
    "e\x01";
const std::string kHostileName = kHostileFirst + " " + kHostileLast;
const std::string kCleanFirst = "EV]0;XEZ";
const std::string kCleanLast =
    "[2JL\x9b"
    "E";

struct NameCase {
    const char* what;
    int bbs_type;
    const char* fixture;
    std::vector<std::pair<int, std::string>> lines;  // the name's lines
};

const NameCase kNameCases[] = {
    {"DORINFO", 7, "DORINFO1.DEF", {{7, kHostileFirst}, {8, kHostileLast}}},
    {"chain.txt", 5, "chain.txt", {{2, kHostileName}}},
    {"info.bbs", 8, "info.bbs", {{1, kHostileName}}},
    {"callinfo.bbs", 9, "callinfo.bbs", {{1, kHostileName}}},
    {"DOOR.SYS", 11, "DOOR.SYS", {{10, kHostileName}}},
    {"SFDOORS.DAT", 12, "SFDOORS.DAT", {{2, kHostileName}}},
    {"JUMPER.DAT", 13, "JUMPER.DAT", {{5, kHostileFirst}, {6, kHostileLast}}},
    {"TRIBBS.SYS", 14, "TRIBBS.SYS", {{2, kHostileName}}},
    {"DOOR32.SYS", 15, "DOOR32.SYS", {{6, kHostileName}}},
};

class CallerNameFilter : public testing::TestWithParam<NameCase> {};

// Given the name with control sequences on the reader's name lines, we
// expect the names without a single control byte, 0x9B kept.
TEST_P(CallerNameFilter, ControlBytesNeverReachTheSession) {
    const NameCase& c = GetParam();
    ScratchDir dir;
    std::string text = read_fixture(c.fixture);
    ASSERT_FALSE(text.empty()) << c.fixture;
    for (const auto& [line, name] : c.lines) text = with_line(text, line, name);
    dir.write(c.fixture, text);
    door_session.bbs_type = static_cast<BbsType>(c.bbs_type);
    ASSERT_EQ(-1, exit_code_of(read_drop_file));
    EXPECT_EQ(kCleanFirst, door_session.user_first_name);
    EXPECT_EQ(kCleanLast, door_session.user_last_name);
}

INSTANTIATE_TEST_SUITE_P(Readers, CallerNameFilter, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Given a name typed at the local logon with DEL and CP437 letters among
// its keys, and the sysop's own names with an escape sequence, we expect the
// DEL and the sequence's ESC gone and the letters kept.
TEST(CallerNameFilter, LocalLogon) {
    {
        ScratchDir dir;
        set_args({"Toolshac.cfg"});
        keyboard_script_push("J\x7f\x81rgen M\x94ller\r");
        door_session.bbs_type = BbsType::local;
        ASSERT_EQ(-1, exit_code_of(read_drop_file));
        EXPECT_EQ("J\x81RGEN", door_session.user_first_name);
        EXPECT_EQ("M\x94LLER", door_session.user_last_name);
    }
    {
        ScratchDir dir;
        set_args({"Toolshac.cfg"});
        keyboard_script_push("\r");
        door_session.bbs_type = BbsType::local;
        door_session.sysop_first_name = "Tavo\x1b[5m";
        door_session.sysop_last_name = "Ren\x07";
        ASSERT_EQ(-1, exit_code_of(read_drop_file));
        EXPECT_EQ("TAVO[5M", door_session.user_first_name);
        EXPECT_EQ("REN", door_session.user_last_name);
    }
}

// Given texts with and without control bytes, we expect exactly bytes 0-31
// and 127 removed.
TEST(CallerNameFilter, TheFilterItself) {
    const std::pair<std::string, std::string> cases[] = {
        {"MARY SMITH", "MARY SMITH"},
        {"\x80\x9b\xff\xe1", "\x80\x9b\xff\xe1"},
        {std::string("A\0B", 3), "AB"},
        {"\t\r\n\x1f\x7f", ""},
        {" ~", " ~"},
        {"", ""},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(want, without_control_bytes(in)) << in;
}

}  // namespace
