// toolsetup from keys to file: the TOOLSHAC.CFG that each set of answers
// gives, the field limits and key sets as they show in the file, and how an
// old file is kept or replaced.
#include "setup/toolsetup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/setup_keys.h"
#include "setup/setup_test_run.h"

using toolsetup::kCancelledExitCode;

namespace {

// Makes a temporary directory the current one, runs the setup program there on a scripted string
// of keys, and compares the exit code and the exact bytes of the file left behind. A SetupTempDir
// comes first in each test, because the program reads and writes its file in the current
// directory. The table rows give only the answers that differ from the SetupTyping defaults, and
// small helpers put together the lines expected for them. The later tests join several passes or
// runs in one directory, so there the state left by one step is the starting point of the next.
std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// A row names only the SetupTyping members it changes; the others keep their defaults. Designated
// initialisers must follow the order in which SetupTyping declares its members, so a new member
// there has to be named in its place here.
struct FileCase {
    const char* name;
    SetupTyping typed;
    std::vector<std::string> lines;
};

// The seven lines that the default answers give at the top of the file. Their order is not the
// typing order: hands and make-up days are typed sixth and seventh but written first. This vector
// and kStatusOn must stay above kFileCases, whose initialiser reads them: globals in one source
// file are initialised from top to bottom.
const std::vector<std::string> kHead = {
    "3", "2", "bul/T.ANS", "bul/T.ASC", "SYSOPFIRST Mary", "SYSOPLAST Ann", "Cold Harbour",
};

// Fits rows whose first seven lines come out as the defaults. A row that ends with another name,
// path or BBS name spells out its whole list instead.
std::vector<std::string> head_then(std::vector<std::string> rest) {
    std::vector<std::string> all = kHead;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

const std::vector<std::string> kStatusOn = {"STATUS ON", "STATFORE 7", "STATBACK 1"};

// The optional lines in `middle` go between the BBS type and the status lines: {"MAXTIME 60"}
// gives 7 + 1 + 1 + 3 = 12 lines. MONO stands before BBSTYPE, so rows with it use head_then.
std::vector<std::string> head_type_then(std::vector<std::string> middle) {
    std::vector<std::string> rest = {"BBSTYPE LOCAL"};
    rest.insert(rest.end(), middle.begin(), middle.end());
    rest.insert(rest.end(), kStatusOn.begin(), kStatusOn.end());
    return head_then(rest);
}

// Keys inside an answer are played as typed, and setup_keys_for adds the last Enter. A fore of
// "16\r7" is thus two tries: 16 is above 15 and refused, 7 is taken. Accepted colours are written
// as typed, so "07" stays "07"; "0007" loses its fourth character and passes as "000", value 0.
// Keys that include a zero byte need std::string with an explicit length, or the string would end
// at that byte; the literal "\x4b" "3" is split so that the 3 is not read as part of the hex
// escape.
const FileCase kFileCases[] = {
    {"plain answers", {}, head_type_then({})},
    {"status line declined", {.status = "N"}, head_then({"BBSTYPE LOCAL", "STATUS OFF"})},
    {"status line declined in lower case",
     {.status = "n"},
     head_then({"BBSTYPE LOCAL", "STATUS OFF"})},
    {"status line in lower case", {.status = "y"}, head_type_then({})},
    {"port and IRQ of port 3", {.port_irq = "03E8 5"}, head_type_then({"PORT3 03E8 5"})},
    {"port and IRQ of no standard port", {.port_irq = "0338 5"}, head_type_then({})},
    {"ports 1, 2 and 4, f and e in lower case",
     {.port_irq = "03f8 4"},
     head_type_then({"PORT1 03f8 4"})},
    {"port 2", {.port_irq = "02F8 9"}, head_type_then({"PORT2 02F8 9"})},
    {"port 4 in lower case", {.port_irq = "02e8 7"}, head_type_then({"PORT4 02e8 7"})},
    {"port answer 2", {.port = "2"}, head_type_then({"COMPORT 2"})},
    {"locked rate 0", {.rate = "0"}, head_type_then({})},
    {"locked rate of a single space", {.rate = " "}, head_type_then({})},
    {"locked rate 19200", {.rate = "19200"}, head_type_then({"LOCKBAUD 19200"})},
    {"FOSSIL yes", {.fossil = "y"}, head_type_then({"FOSSIL"})},
    {"FOSSIL set up by the BBS", {.fossil = "X"}, head_type_then({"XFOSSIL"})},
    {"FOSSIL set up by the BBS, lower case", {.fossil = "x"}, head_type_then({"XFOSSIL"})},
    {"mono",
     {.mono = "Y"},
     head_then({"MONO", "BBSTYPE LOCAL", "STATUS ON", "STATFORE 7", "STATBACK 1"})},
    {"maximum minutes 60", {.minutes = "60"}, head_type_then({"MAXTIME 60"})},
    {"maximum minutes 0", {.minutes = "0"}, head_type_then({})},
    {"status colours asked again until in range",
     {.fore = "16\r7", .back = "8\r1"},
     head_type_then({})},
    {"status colours: empty, not a number, then the highest",
     {.fore = "\rx\r-1\r15", .back = "\r9\r07"},
     head_then({"BBSTYPE LOCAL", "STATUS ON", "STATFORE 15", "STATBACK 07"})},
    {"status colours at zero",
     {.fore = "0", .back = "0"},
     head_then({"BBSTYPE LOCAL", "STATUS ON", "STATFORE 0", "STATBACK 0"})},
    {"every keyword line, in order",
     {.mono = "y",
      .type = "DOORSYS",
      .port = "4",
      .fossil = "Y",
      .rate = "38400",
      .port_irq = "02E8 7",
      .minutes = "45",
      .fore = "14",
      .back = "4"},
     head_then({"MONO", "BBSTYPE DOORSYS", "COMPORT 4", "FOSSIL", "LOCKBAUD 38400", "PORT4 02E8 7",
                "MAXTIME 45", "STATUS ON", "STATFORE 14", "STATBACK 4"})},
    {"empty text fields",
     {.first = "", .last = "", .ansi = "", .ascii = "", .bbs = "", .type = ""},
     {"3", "2", "", "", "SYSOPFIRST ", "SYSOPLAST ", "", "BBSTYPE ", "STATUS ON", "STATFORE 7",
      "STATBACK 1"}},
    {"Backspace corrections in text fields",
     {.first = "Marx\by", .last = "\b\bAnm\bn", .bbs = "Cold Harbour!\b", .type = "LOCA\b\bCAL"},
     head_type_then({})},
    {"Backspace in a one-key field lets another key be taken",
     {.hands = "4\b3", .make_up = "5\b\b2", .status = "Y\bN"},
     head_then({"BBSTYPE LOCAL", "STATUS OFF"})},
    {"Enter on an empty one-key field does nothing",
     {.hands = "\r\r3", .mono = "\rN"},
     head_type_then({})},
    {"keys outside a one-key field's set are ignored",
     {.hands = "06x3", .make_up = "6 2", .mono = "3N", .port = "52", .fossil = "Zn"},
     head_type_then({"COMPORT 2"})},
    {"a one-key field keeps its first key", {.hands = "34", .mono = "NY"}, head_type_then({})},
    {"text limits: names 26",
     {.first = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!", .last = "abcdefghijklmnopqrstuvwxyz!"},
     {"3", "2", "bul/T.ANS", "bul/T.ASC", "SYSOPFIRST ABCDEFGHIJKLMNOPQRSTUVWXYZ",
      "SYSOPLAST abcdefghijklmnopqrstuvwxyz", "Cold Harbour", "BBSTYPE LOCAL", "STATUS ON",
      "STATFORE 7", "STATBACK 1"}},
    {"bulletin paths longer than their 26 cells are written whole",
     {.ansi = "/home/sysop/bbs/text/bulletins/toolshac/ts.ans",
      .ascii = "/home/sysop/bbs/text/bulletins/toolshac/ts.asc"},
     {"3", "2", "/home/sysop/bbs/text/bulletins/toolshac/ts.ans",
      "/home/sysop/bbs/text/bulletins/toolshac/ts.asc", "SYSOPFIRST Mary", "SYSOPLAST Ann",
      "Cold Harbour", "BBSTYPE LOCAL", "STATUS ON", "STATFORE 7", "STATBACK 1"}},
    {"a bulletin path holds 255 characters",
     {.ansi = std::string(254, 'a') + "bc", .ascii = std::string(100, 'x') + "\b\b\by"},
     {"3", "2", std::string(254, 'a') + "b", std::string(97, 'x') + "y", "SYSOPFIRST Mary",
      "SYSOPLAST Ann", "Cold Harbour", "BBSTYPE LOCAL", "STATUS ON", "STATFORE 7", "STATBACK 1"}},
    {"text limits: BBS type 16, rate 6, port and IRQ 8, minutes 4",
     {.type = "ABCDEFGHIJKLMNOPQ", .rate = "1152000", .port_irq = "03E8 5 10", .minutes = "12345"},
     head_then({"BBSTYPE ABCDEFGHIJKLMNOP", "LOCKBAUD 115200", "PORT3 03E8 5 1", "MAXTIME 1234",
                "STATUS ON", "STATFORE 7", "STATBACK 1"})},
    {"Backspace at the limit frees a place",
     {.minutes = "12345\b9"},
     head_type_then({"MAXTIME 1239"})},
    {"a status colour holds three characters",
     {.fore = "0007", .back = "1"},
     head_then({"BBSTYPE LOCAL", "STATUS ON", "STATFORE 000", "STATBACK 1"})},
    // An extended key is 0 and its scan code: F1 and the left arrow.
    {"extended keys and control keys are ignored",
     {.first = std::string("Ma\0\x3bry\x1b\t", 8),
      .hands = std::string("\0\x4b"
                           "3",
                           3)},
     head_type_then({})},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. It makes a failure show the row's name in place of a dump of the struct.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class SetupFile : public testing::TestWithParam<FileCase> {};

// Given the answers of one pass and Y at the confirmation, we expect exactly
// these lines with CR LF ends, exit code 0 and a cleared screen.
TEST_P(SetupFile, WritesTheLinesOfTheAnswers) {
    const FileCase& c = GetParam();
    SetupTempDir dir;
    // The confirmation takes its Y without Enter. A row with too few keys does not hang: the idle
    // hook ends the run with kSetupWaiting, and this check fails.
    EXPECT_EQ(run_toolsetup_on_keys(setup_keys_for(c.typed) + "Y"), 0);
    ASSERT_TRUE(dir.has("TOOLSHAC.CFG"));
    EXPECT_EQ(dir.read("TOOLSHAC.CFG"), crlf_lines(c.lines));
    EXPECT_EQ(dir.file_count(), 1) << "no temporary file left behind";
    // Screen cells count from 1. Attribute 0x07 is light grey on black, the colour run_setup sets
    // before it clears the screen. The ASSERTs stop at the first wrong cell, so one bad screen
    // does not print a failure for each cell.
    for (int y = 1; y <= kScreenRows; ++y)
        for (int x = 1; x <= kScreenColumns; ++x) {
            ASSERT_EQ(screen_cell(x, y).ch, ' ') << x << "," << y;
            ASSERT_EQ(screen_cell(x, y).attr, 0x07) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Answers, SetupFile, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "FOSSIL yes" becomes FOSSIL_yes. Row names must still differ after
                             // this change, as GoogleTest refuses duplicates.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

// Given N at the first confirmation, we expect the second pass's answers
// only, with fields that the second pass leaves out (the status colours)
// gone too.
TEST(SetupConfirmation, NStartsOverAndTheNextAnswersReplaceTheFirst) {
    SetupTempDir dir;
    const SetupTyping first = {.first = "Wrong",
                               .mono = "Y",
                               .port = "3",
                               .fossil = "X",
                               .rate = "2400",
                               .port_irq = "03E8 5",
                               .minutes = "10",
                               .fore = "12",
                               .back = "3"};
    // With status N the program asks for no colours, and setup_keys_for leaves their keys out to
    // match. Colours 12 and 3 from the first pass must not survive, which holds because
    // take_all_fields fills a new SetupAnswers on each pass.
    const SetupTyping second = {.status = "N"};
    EXPECT_EQ(run_toolsetup_on_keys(setup_keys_for(first) + "n" + setup_keys_for(second) + "Y"), 0);
    EXPECT_EQ(dir.read("TOOLSHAC.CFG"), crlf_lines(head_then({"BBSTYPE LOCAL", "STATUS OFF"})));
}

// Given other keys at the confirmation, we expect them to be ignored and
// nothing written until Y.
TEST(SetupConfirmation, OnlyYesOrNoAnswers) {
    SetupTempDir dir;
    // Four keys that are neither Y nor N, Enter and space among them. The confirmation loop reads
    // them all and then waits, which gives kSetupWaiting.
    const std::string keys = setup_keys_for({}) + "x\r 1";
    EXPECT_EQ(run_toolsetup_on_keys(keys), kSetupWaiting);
    EXPECT_FALSE(dir.has("TOOLSHAC.CFG"));
    // The second run starts with empty fields because the first wrote no file. Had there been one,
    // its values would stand in the fields before these keys arrive.
    EXPECT_EQ(run_toolsetup_on_keys(keys + "y"), 0);
    EXPECT_EQ(dir.read("TOOLSHAC.CFG"), crlf_lines(head_type_then({})));
}

// Given an old TOOLSHAC.CFG, we expect it untouched while the sysop is still
// typing or has left with Ctrl-C, and replaced whole after Y.
TEST(SetupOldFile, KeptUntilTheNewFileIsConfirmed) {
    SetupTempDir dir;
    // This line is expected to leave no trace in the new file: the last run must give the same
    // bytes as a run in an empty directory.
    dir.write("TOOLSHAC.CFG", "old\r\n");
    EXPECT_EQ(run_toolsetup_on_keys(setup_keys_for({})), kSetupWaiting);
    EXPECT_EQ(dir.read("TOOLSHAC.CFG"), "old\r\n");
    // Ctrl-C comes in the first field of the second pass, after a whole pass was answered and
    // refused, so finished answers alone must not cause a write.
    EXPECT_EQ(run_toolsetup_on_keys(setup_keys_for({}) + "N" + "Ma\x03"), kCancelledExitCode);
    EXPECT_EQ(dir.read("TOOLSHAC.CFG"), "old\r\n");
    EXPECT_EQ(run_toolsetup_on_keys(setup_keys_for({}) + "Y"), 0);
    EXPECT_EQ(dir.read("TOOLSHAC.CFG"), crlf_lines(head_type_then({})));
    EXPECT_EQ(dir.file_count(), 1);
}

// Given a TOOLSHAC.CFG that cannot be replaced (a directory of that name), we
// expect the run-time error's number as the exit code, a line naming the
// file and the reason, and every line typed on standard output.
TEST(SetupOldFile, AFailedWriteIsARunTimeError) {
    SetupTempDir dir;
    std::filesystem::create_directory(dir.path / "TOOLSHAC.CFG");
    // The inner directory lets the end of the test prove that the failed write did not empty or
    // remove what stood under the file's name.
    std::filesystem::create_directory(dir.path / "TOOLSHAC.CFG" / "inside");
    const int code = run_toolsetup_on_keys(setup_keys_for({}) + "Y");
    EXPECT_EQ(code, 5);
    // A reason given by the writer takes precedence over the general meaning of the error number.
    // Taking the text also empties it.
    EXPECT_EQ(toolsetup_take_errors(),
              "toolsetup: cannot write " + dir.path.string() +
                  "/TOOLSHAC.CFG: not a regular file; the lines it would have held follow on "
                  "standard output\n");
    // crlf_lines does not fit here: report_failed_write splits the text at CR LF and ends each
    // line with a plain LF for standard output.
    std::string lines;
    for (const std::string& l : head_type_then({})) lines += l + "\n";
    EXPECT_EQ(toolsetup_take_output(), lines);
    // report_failed_write takes and drops these notes before it adds its own message, so the
    // failure is told once.
    EXPECT_EQ(take_notes_after_exit(), "") << "the console prints no last screen";
    EXPECT_EQ(screen_text(1, 1, 80), std::string(80, ' ')) << "no run-time error over the box";
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "TOOLSHAC.CFG" / "inside"));
    // The count covers direct entries only: the TOOLSHAC.CFG directory is the one, and "inside" is
    // not counted.
    EXPECT_EQ(dir.file_count(), 1) << "no temporary file left behind";
}

}  // namespace

namespace {

// Given --help, we expect the usage on standard output, exit code 0, no
// setup screen drawn and no file written.
TEST(SetupHelp, UsageWithoutTheScreen) {
    SetupTempDir dir;
    // The usual helper resets the screen, but this test calls toolsetup_main directly. Without the
    // reset, the blank row checked at the end could depend on an earlier test.
    screen_reset();
    std::string name = "toolsetup", arg = "--help";
    char* argv[] = {name.data(), arg.data(), nullptr};
    // The usage is written straight to stdout rather than kept for toolsetup_take_output, so it
    // has to be captured around the call. The program flushes it before returning.
    testing::internal::CaptureStdout();
    const int code = toolsetup_main(2, argv);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, code);
    EXPECT_NE(std::string::npos, out.find("Usage: toolsetup")) << out;
    EXPECT_NE(std::string::npos, out.find("TOOLSHAC.CFG")) << out;
    EXPECT_NE(std::string::npos, out.find("man toolsetup")) << out;
    EXPECT_EQ(0, dir.file_count());
    EXPECT_EQ(std::string(80, ' '), screen_text(1, 1, 80));
}

}  // namespace
