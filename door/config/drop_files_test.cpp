// Every text drop-file reader on its fixture, and the frame around them.
#include "door/config/drop_files.h"

#include "door/config/config_test_support.h"

namespace {

using namespace config_test;

// Feeds stored sample drop files to read_drop_file and compares the caller's fields in
// door_session with the expected ones. A DropCase names a fixture, the lines to change in it and
// the Caller wanted; the table test writes the changed text into a scratch folder, presets the
// session with marker values, reads and compares. MissingCase rows supply no file and expect the
// error report and the end of the program. The remaining tests look at the frame around the
// readers and at how the file's name is found.
struct Caller {
    // As clean_caller_names leaves them, in upper case and at most 30 characters each. The words
    // after the first are joined into the last name: "john q public" is JOHN and QPUBLIC.
    std::string first, last;
    // Taken after the frame, so a node 0 in the file is expected here as 1.
    int node;
    // Not derivable from com or baud: chain.txt has a local call with port 2 and 9600 baud,
    // DOOR32.SYS a telnet call that is remote with port 0.
    bool local;
    // The number of the GraphicsMode; in the DOOR.SYS rows 1 is plain, 3 ANSI colour and 5 RIP.
    int graphics;
    // 0 when the speed is no valid number. In DORINFO that also makes the call local, while
    // DOOR.SYS decides by the port alone.
    uint32_t baud;
    int com;
    // Minutes after the cap by max_time: 500 with a limit of 60 gives 60, while -5 lies below the
    // limit and stays negative.
    int time;
    uint32_t lock_baud = 1111;  // the configured value unless the reader sets it
};

// Lines count from 1, as in the readers' drop_line calls, so {19, "500"} replaces the minutes of
// DOOR.SYS.
struct Change {
    int line;
    // A std::string because one info.bbs row puts a NUL byte into the line; its literal is given
    // with the length 8 for the same reason, or it would end at "AB".
    std::string text;
};

struct MissingCase {
    int bbs_type;
    const char* notice;  // "" when the reader writes none
    // Without the "ERROR: " in front, which the test adds itself.
    const char* error;
};

struct DropCase {
    // Also becomes the test's name, with other characters than letters and digits turned into
    // underscores, so two titles must still differ after that.
    const char* what;
    int bbs_type;
    const char* fixture;    // in tests/fixtures/drop_files
    // Often in another letter case than the fixture, which makes the reader find the file
    // regardless of case.
    const char* stored_as;  // its name in the drop folder
    std::vector<Change> changes;
    Caller want;
    int node = 1;  // before the read
    // High enough that the cap does not touch the minutes of a row that leaves it out.
    uint16_t max_time = 999;
    bool quick_graphics = false;
};

const DropCase kCases[] = {
    {"DORINFO for RBBS counts graphics 1 as 2",
     7,
     "DORINFO1.DEF",
     "DORINFO1.DEF",
     {},
     {"MARY", "LEE", 1, false, 2, 2400, 2, 47}},
    {"DORINFO for QuickBBS counts one more",
     3,
     "DORINFO1.DEF",
     "DORINFO1.DEF",
     {},
     {"MARY", "LEE", 1, false, 3, 2400, 2, 47}},
    {"DORINFO with COLOR1 counts one more",
     7,
     "DORINFO1.DEF",
     "DORINFO1.DEF",
     {},
     {"MARY", "LEE", 1, false, 3, 2400, 2, 47},
     1,
     999,
     true},
    {"DORINFO of node 2 is DORINFO2.DEF",
     7,
     "DORINFO2.DEF",
     "DORINFO2.DEF",
     {},
     {"OTTO", "KRAUSE", 2, false, 1, 19200, 1, 25},
     2},
    {"DORINFO COM0 is local",
     7,
     "DORINFO1.DEF",
     "DORINFO1.DEF",
     {{4, "COM0"}},
     {"MARY", "LEE", 1, true, 2, 2400, 0, 47}},
    {"DORINFO 0 BAUD is local",
     7,
     "DORINFO1.DEF",
     "DORINFO1.DEF",
     {{5, "0 BAUD,N,8,1"}},
     {"MARY", "LEE", 1, true, 2, 0, 2, 47}},
    {"DORINFO LOCAL baud line",
     7,
     "DORINFO1.DEF",
     "dorinfo1.def",
     {{5, "LOCAL BAUD"}},
     {"MARY", "LEE", 1, true, 2, 0, 2, 47}},
    {"DORINFO lower-case baud and leading space",
     7,
     "DORINFO1.DEF",
     "DORINFO1.DEF",
     {{5, " 9600 baud"}},
     {"MARY", "LEE", 1, false, 2, 9600, 2, 47}},
    {"DORINFO line without BAUD gives no speed",
     7,
     "DORINFO1.DEF",
     "DORINFO1.DEF",
     {{5, "9600"}},
     {"MARY", "LEE", 1, true, 2, 0, 2, 47}},
    {"DORINFO minutes trimmed at both ends",
     7,
     "DORINFO1.DEF",
     "DORINFO1.DEF",
     {{12, "  47   "}},
     {"MARY", "LEE", 1, false, 2, 2400, 2, 47}},
    {"chain.txt with four spaces before 1800.00",
     5,
     "chain.txt",
     "chain.txt",
     {},
     {"JANE", "DOE", 1, false, 3, 9600, 2, 30}},
    {"chain.txt local and plain",
     5,
     "chain.txt",
     "CHAIN.TXT",
     {{14, "0"}, {15, "0"}},
     {"JANE", "DOE", 1, true, 1, 9600, 2, 30}},
    {"chain.txt 3600.00 seconds",
     5,
     "chain.txt",
     "chain.txt",
     {{16, "3600.00"}},
     {"JANE", "DOE", 1, false, 3, 9600, 2, 60}},
    {"info.bbs", 8, "info.bbs", "INFO.BBS", {}, {"PAT", "SMITH", 1, false, 3, 14400, 1, 55}},
    {"info.bbs local line upper-cased, graphics line exact",
     8,
     "info.bbs",
     "info.bbs",
     {{5, "true"}, {8, "true"}},
     {"PAT", "SMITH", 1, true, 1, 14400, 1, 55}},
    {"info.bbs name cut at 25, NUL ends the first name",
     8,
     "info.bbs",
     "info.bbs",
     {{1, std::string("AB\0CD EF", 8) + std::string(20, 'G') + "HIDDEN"}},
     {"AB", "CDEF" + std::string(17, 'G'), 1, false, 3, 14400, 1, 55}},
    {"info.bbs speed above 16 bits",
     8,
     "info.bbs",
     "info.bbs",
     {{2, "57600"}},
     {"PAT", "SMITH", 1, false, 3, 57600, 1, 55}},
    {"callinfo.bbs",
     9,
     "callinfo.bbs",
     "CALLINFO.BBS",
     {},
     {"ALEX", "MCHEN", 1, false, 3, 4800, 3, 38}},
    {"callinfo.bbs local",
     9,
     "callinfo.bbs",
     "callinfo.bbs",
     {{28, "LOCAL"}, {6, "mono"}},
     {"ALEX", "MCHEN", 1, true, 1, 4800, 3, 38}},
    {"DOOR.SYS john q public",
     11,
     "DOOR.SYS",
     "DOOR.SYS",
     {},
     {"JOHN", "QPUBLIC", 1, false, 3, 38400, 2, 45}},
    {"DOOR.SYS in lower case, COM0: is local",
     11,
     "DOOR.SYS",
     "door.sys",
     {{1, "COM0:"}},
     {"JOHN", "QPUBLIC", 1, true, 3, 38400, 0, 45}},
    {"DOOR.SYS RIP",
     11,
     "DOOR.SYS",
     "DOOR.SYS",
     {{20, "RIP"}},
     {"JOHN", "QPUBLIC", 1, false, 5, 38400, 2, 45}},
    {"DOOR.SYS gr is not GR",
     11,
     "DOOR.SYS",
     "DOOR.SYS",
     {{20, "gr"}},
     {"JOHN", "QPUBLIC", 1, false, 1, 38400, 2, 45}},
    {"DOOR.SYS 500 minutes with MAXTIME 60",
     11,
     "DOOR.SYS",
     "DOOR.SYS",
     {{19, "500"}},
     {"JOHN", "QPUBLIC", 1, false, 3, 38400, 2, 60},
     1,
     60},
    {"DOOR.SYS negative minutes stay",
     11,
     "DOOR.SYS",
     "DOOR.SYS",
     {{19, "-5"}},
     {"JOHN", "QPUBLIC", 1, false, 3, 38400, 2, -5},
     1,
     60},
    {"DOOR.SYS minutes keep their low 16 bits",
     11,
     "DOOR.SYS",
     "DOOR.SYS",
     {{19, "65541"}},
     {"JOHN", "QPUBLIC", 1, false, 3, 38400, 2, 5}},
    {"DOOR.SYS numbers past 32 bits are 0",
     11,
     "DOOR.SYS",
     "DOOR.SYS",
     {{19, "99999999999"}, {5, "4294967296"}},
     {"JOHN", "QPUBLIC", 1, false, 3, 0, 2, 0}},
    {"DOOR.SYS trailing space makes no number",
     11,
     "DOOR.SYS",
     "DOOR.SYS",
     {{19, "45 "}},
     {"JOHN", "QPUBLIC", 1, false, 3, 38400, 2, 0}},
    {"SFDOORS.DAT",
     12,
     "SFDOORS.DAT",
     "sfdoors.dat",
     {},
     {"LOU", "REED", 1, false, 3, 2400, 1, 30}},
    {"SFDOORS.DAT port 0 is local",
     12,
     "SFDOORS.DAT",
     "SFDOORS.DAT",
     {{6, "0"}, {10, "FALSE"}},
     {"LOU", "REED", 1, true, 1, 2400, 0, 30}},
    {"JUMPER.DAT ANSI as 2",
     13,
     "JUMPER.DAT",
     "JUMPER.DAT",
     {},
     {"RAY", "CHARLES", 1, false, 2, 57600, 4, 75}},
    {"JUMPER.DAT colour",
     13,
     "JUMPER.DAT",
     "JUMPER.DAT",
     {{16, "TRUE"}},
     {"RAY", "CHARLES", 1, false, 3, 57600, 4, 75}},
    {"JUMPER.DAT speed 0 is local",
     13,
     "JUMPER.DAT",
     "JUMPER.DAT",
     {{10, "0"}, {15, "FALSE"}},
     {"RAY", "CHARLES", 1, true, 1, 0, 4, 75}},
    {"TRIBBS.SYS sets node and fixed speed",
     14,
     "TRIBBS.SYS",
     "TRIBBS.SYS",
     {},
     {"KIM", "LI", 3, false, 3, 38400, 2, 33, 38400}},
    {"TRIBBS.SYS node 0 becomes 1, fixed speed 0 is local",
     14,
     "TRIBBS.SYS",
     "tribbs.sys",
     {{11, "0"}, {14, "0"}, {6, "N"}},
     {"KIM", "LI", 1, true, 1, 0, 2, 33, 0}},
    {"DOOR32.SYS telnet",
     15,
     "DOOR32.SYS",
     "door32.sys",
     {},
     {"DANA", "SCULLY", 4, false, 3, 115200, 0, 88}},
    {"DOOR32.SYS serial port",
     15,
     "DOOR32.SYS",
     "DOOR32.SYS",
     {{1, "1"}, {2, "3"}, {10, "3"}},
     {"DANA", "SCULLY", 4, false, 5, 115200, 3, 88}},
    {"DOOR32.SYS local",
     15,
     "DOOR32.SYS",
     "DOOR32.SYS",
     {{1, "0"}, {10, "0"}},
     {"DANA", "SCULLY", 4, true, 1, 115200, 0, 88}},
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.what;
}
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.error;
}

class DropFileTable : public testing::TestWithParam<DropCase> {};

// Given the fixture (with its changed lines) in the drop folder, we expect
// every caller field as the format's table gives it.
TEST_P(DropFileTable, ReadsEveryField) {
    const DropCase& c = GetParam();
    ScratchDir dir;
    std::string text = read_fixture(c.fixture);
    // Stops here on an empty fixture; otherwise the failure would look like a fault of the reader.
    ASSERT_FALSE(text.empty()) << c.fixture;
    for (const Change& ch : c.changes) text = with_line(text, ch.line, ch.text);
    dir.write(std::string("drop/") + c.stored_as, text);
    DoorSession& s = door_session;
    s.bbs_type = static_cast<BbsType>(c.bbs_type);
    // Set without going through /P:, which would add the separator, so it must be written out
    // here.
    s.drop_path = dir.path + "/drop/";
    s.node_number = static_cast<uint8_t>(c.node);
    s.max_time = c.max_time;
    s.quick_graphics = c.quick_graphics;
    // Markers that no row expects for port, graphics and speed, so a field the reader leaves
    // untouched shows up. The 1111 of lock_baud is the opposite: it must survive, except in the
    // TRIBBS.SYS rows, which set it.
    s.com_port = 9;
    s.lock_baud = 1111;
    s.graphics_mode = static_cast<GraphicsMode>(99);
    s.baud_rate = 12345;

    // Reading must return and not end the program; the first screen row tells which report came up
    // if it did not.
    ASSERT_EQ(-1, exit_code_of(read_drop_file)) << screen_lines()[0];

    const Caller& w = c.want;
    EXPECT_EQ(w.first, s.user_first_name);
    EXPECT_EQ(w.last, s.user_last_name);
    EXPECT_EQ(w.node, s.node_number);
    EXPECT_EQ(w.local, s.local_mode);
    EXPECT_EQ(w.graphics, static_cast<int>(s.graphics_mode));
    EXPECT_EQ(w.baud, s.baud_rate);
    EXPECT_EQ(w.com, s.com_port);
    EXPECT_EQ(w.time, s.time_allowed);
    EXPECT_EQ(w.lock_baud, s.lock_baud);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DropFileTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DropCase>& info) {
                             std::string name;
                             // googletest accepts no spaces or punctuation in these names. The
                             // cast is needed because isalnum is undefined for a negative char.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The texts are compared whole, so quotes and final dots count: the notice for Callinfo.bbs ends
// in a dot, the one for Chain.txt does not. Code 7 asks for DORINFO1.DEF because a fresh session
// has node 1.
const MissingCase kMissing[] = {
    {7, "", "Can't open DORINFO1.DEF"},
    {4, "", "Can't read system file PCBOARD.SYS"},
    {10, "", "... Unable to open pcboard.sys file..."},
    {5, "Opening file \"Chain.txt\"", "Error in opening \"Chain.txt\""},
    {8, "Opening file \"info.bbs\"", "Error in opening \"info.bbs\""},
    {9, "Opening file \"Callinfo.bbs\".", "Error in opening \"Callinfo.bbs\""},
    {11, "Opening \"DOOR.SYS\".", "Cannot load DOOR.SYS"},
    {12, "Opening \"SFDOORS.DAT\".", "Cannot load SFDOORS.DAT"},
    {13, "Opening JUMPER.DAT", "Cannot open JUMPER.DAT"},
    {14, "Opening TRIBBS.SYS", "Cannot open TRIBBS.SYS"},
    {15, "Opening \"DOOR32.SYS\".", "Cannot load DOOR32.SYS"},
};

class MissingDropFile : public testing::TestWithParam<MissingCase> {};

// Given no drop file, we expect the notice, then "ERROR: " and the reader's
// message between two bells each, two seconds, and exit code 0.
TEST_P(MissingDropFile, ReportsBetweenBellsAndEndsWithZero) {
    const MissingCase& c = GetParam();
    ScratchDir dir;
    door_session.bbs_type = static_cast<BbsType>(c.bbs_type);
    const int64_t before = clock_monotonic_ms();
    EXPECT_EQ(0, exit_code_of(read_drop_file));
    EXPECT_EQ(2000, clock_monotonic_ms() - before);
    const std::vector<std::string> rows = screen_lines();
    // Moves on only when a notice is expected: the error stands on row 0 for RBBS and on row 1 for
    // DOOR.SYS.
    int row = 0;
    if (*c.notice) {
        EXPECT_EQ(c.notice, rows[row++]);
    }
    EXPECT_EQ(std::string("ERROR: ") + c.error, rows[row]);
    EXPECT_EQ("", rows[row + 1]);
    // Searched for and not compared, since the logged line may carry further detail behind the
    // message.
    EXPECT_NE(std::string::npos, take_notes_after_exit().find(std::string("ERROR: ") + c.error));
}

INSTANTIATE_TEST_SUITE_P(Readers, MissingDropFile, testing::ValuesIn(kMissing));

// Given an unknown BBS type, we expect nothing read: the start values stay.
TEST(DropFileFrame, UnknownTypeReadsNothing) {
    ScratchDir dir;
    dir.write("DOOR.SYS", read_fixture("DOOR.SYS"));
    // No BBSTYPE word has code 2, so no reader is found, although a readable DOOR.SYS lies in the
    // folder.
    door_session.bbs_type = static_cast<BbsType>(2);
    door_session.node_number = 0;
    // The frame clears the speed before it looks for a reader, so 2400 becomes 0 even though
    // nothing is read; node 0 becomes 1 in the same way.
    door_session.baud_rate = 2400;
    read_drop_file();
    EXPECT_EQ("", door_session.user_first_name);
    EXPECT_EQ(0, door_session.time_allowed);
    EXPECT_EQ(0u, door_session.baud_rate);
    EXPECT_EQ(1, door_session.node_number);
}

// Given a name of 40 letters, we expect the frame to keep 30, upper-cased.
TEST(DropFileFrame, NamesCutTo30AndUpperCased) {
    ScratchDir dir;
    dir.write("DOOR.SYS", with_line(read_fixture("DOOR.SYS"), 10, "ann " + std::string(40, 'b')));
    door_session.bbs_type = BbsType::door_sys;
    read_drop_file();
    EXPECT_EQ("ANN", door_session.user_first_name);
    EXPECT_EQ(std::string(30, 'B'), door_session.user_last_name);
}

// Given two files whose names differ only in case, we expect the exact name
// first, else the first in byte order.
TEST(DropFilePath, CaseOfTheNameIgnored) {
    ScratchDir dir;
    // Neither name is exactly DOOR.SYS, so byte order decides: "D" (68) comes before "d" (100),
    // and "second one" is read. This needs a file system that tells the two names apart.
    dir.write("Door.Sys", with_line(read_fixture("DOOR.SYS"), 10, "second one"));
    dir.write("door.sys", with_line(read_fixture("DOOR.SYS"), 10, "third one"));
    door_session.bbs_type = BbsType::door_sys;
    read_drop_file();
    EXPECT_EQ("SECOND", door_session.user_first_name);
    // The exact name now exists beside the other two and must win; the second read also has to
    // replace the names left by the first.
    dir.write("DOOR.SYS", read_fixture("DOOR.SYS"));
    read_drop_file();
    EXPECT_EQ("JOHN", door_session.user_first_name);
}

// Given an empty drop_path, we expect the file in the current folder.
TEST(DropFilePath, EmptyPathIsTheCurrentFolder) {
    ScratchDir dir;
    dir.write("tribbs.sys", read_fixture("TRIBBS.SYS"));
    door_session.bbs_type = BbsType::tribbs;
    read_drop_file();
    EXPECT_EQ("KIM", door_session.user_first_name);
    EXPECT_EQ(3, door_session.node_number);
}

}  // namespace
