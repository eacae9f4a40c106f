// toolsetup over an existing TOOLSHAC.CFG: the fields start with the
// file's values (Enter keeps them, Backspace edits them), the lines no
// field writes are kept at the end, the file is found as the door finds it,
// and what was written (or why not) is said after the screen is gone.
#include "setup/config_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "platform/core/text_screen.h"
#include "setup/config_writer.h"
#include "setup/setup_test_run.h"
#include "setup/toolsetup.h"

using toolsetup::FieldId;
using toolsetup::parse_config;

namespace {

std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// A file as toolsetup writes it, every optional line in, then lines of the
// sysop's own.
const std::vector<std::string> kWritten = {"4",
                                           "1",
                                           "/bbs/bul/T.ANS",
                                           "T.ASC",
                                           "SYSOPFIRST Mary Ann",
                                           "SYSOPLAST Lee",
                                           "Cold Harbour",
                                           "MONO",
                                           "BBSTYPE DOORSYS",
                                           "COMPORT 2",
                                           "XFOSSIL",
                                           "LOCKBAUD 19200",
                                           "PORT3 03E8 5",
                                           "MAXTIME 60",
                                           "STATUS ON",
                                           "STATFORE 14",
                                           "STATBACK 4"};
const std::vector<std::string> kOwn = {"COMDEVICE 1 /dev/ttyUSB0", "; node 2 uses /N:2",
                                       "BBSNAME Cold Harbour BBS", "PORT1 0338 5"};

std::vector<std::string> written_then_own() {
    std::vector<std::string> all = kWritten;
    all.insert(all.end(), kOwn.begin(), kOwn.end());
    return all;
}

struct ParseCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::pair<FieldId, std::string>> answers;  // the fields checked
    std::vector<std::string> kept;
};

const ParseCase kParseCases[] = {
    {"every field and the sysop's own lines",
     written_then_own(),
     {{FieldId::hands_per_day, "4"},
      {FieldId::make_up_days, "1"},
      {FieldId::ansi_bulletin, "/bbs/bul/T.ANS"},
      {FieldId::ascii_bulletin, "T.ASC"},
      {FieldId::first_name, "Mary Ann"},
      {FieldId::last_name, "Lee"},
      {FieldId::bbs_name, "Cold Harbour"},
      {FieldId::mono, "Y"},
      {FieldId::bbs_type, "DOORSYS"},
      {FieldId::port_answer, "2"},
      {FieldId::fossil, "X"},
      {FieldId::locked_rate, "19200"},
      {FieldId::port_and_irq, "03E8 5"},
      {FieldId::max_minutes, "60"},
      {FieldId::status_line, "Y"},
      {FieldId::status_fore, "14"},
      {FieldId::status_back, "4"}},
     kOwn},
    {"no optional line: the answers that write none",
     {"3", "2", "", "", "SYSOPFIRST A", "SYSOPLAST B", "BBS", "BBSTYPE LOCAL", "STATUS OFF"},
     {{FieldId::mono, "N"},
      {FieldId::port_answer, "0"},
      {FieldId::fossil, "N"},
      {FieldId::locked_rate, ""},
      {FieldId::status_line, "N"},
      {FieldId::status_fore, ""},
      {FieldId::status_back, ""}},
     {}},
    {"keywords in any case, the last one winning",
     {"9", "x", "", "", "sysopfirst A", "sysoplast B", "BBS", "bbstype pcb14", "mono", "color",
      "fossil", "status on", "status off", "Maxtime 45"},
     {{FieldId::hands_per_day, ""},
      {FieldId::make_up_days, ""},
      {FieldId::bbs_type, "pcb14"},
      {FieldId::mono, "N"},
      {FieldId::fossil, "Y"},
      {FieldId::status_line, "N"},
      {FieldId::max_minutes, "45"}},
     {}},
    {"values longer than their fields are cut to the field",
     {"3", "2", "", "", "SYSOPFIRST " + std::string(40, 'f'), "SYSOPLAST B", std::string(30, 'n'),
      "BBSTYPE LOCAL", "STATUS ON"},
     {{FieldId::first_name, std::string(26, 'f')}, {FieldId::bbs_name, std::string(26, 'n')}},
     {}},
    {"no STATUS line: the toggle starts empty",
     {"3", "2", "", "", "SYSOPFIRST A", "SYSOPLAST B", "BBS", "BBSTYPE LOCAL"},
     {{FieldId::status_line, ""}, {FieldId::status_fore, ""}},
     {}},
    {"other keywords on lines 5 and 6, where the door reads them too",
     {"3", "2", "", "", "COMDEVICE 1 /dev/ttyUSB0", "MAXTIME 45", "BBS", "BBSTYPE LOCAL",
      "SYSOPFIRST A", "SYSOPLAST B"},
     {{FieldId::max_minutes, "45"}, {FieldId::first_name, "A"}, {FieldId::last_name, "B"}},
     {"COMDEVICE 1 /dev/ttyUSB0"}},
};

// Given a configuration text, we expect each field's starting answer and
// the lines kept for the end of the new file.
TEST(SetupPrefill, ParsesTheFieldsAndKeepsTheRest) {
    for (const ParseCase& c : kParseCases) {
        const toolsetup::ExistingConfig got = parse_config(crlf(c.lines));
        for (const auto& [field, answer] : c.answers)
            EXPECT_EQ(answer, got.answers[field]) << c.what << ": field " << int(field);
        EXPECT_EQ(c.kept, got.kept) << c.what;
    }
}

// Given the file toolsetup wrote with the sysop's own lines after it, and
// only Enter for every field, we expect the same file back byte for byte,
// and the full path written on standard output.
TEST(SetupPrefill, EnterEverywhereKeepsTheFile) {
    SetupTempDir dir;
    const std::string old = crlf(written_then_own());
    dir.write("TOOLSHAC.CFG", old);
    EXPECT_EQ(0, run_toolsetup_on_keys(std::string(17, '\r') + "Y"));
    EXPECT_EQ(old, dir.read("TOOLSHAC.CFG"));
    EXPECT_EQ("toolsetup: wrote " + dir.path.string() + "/TOOLSHAC.CFG\n", toolsetup_take_output());
    EXPECT_EQ("", take_notes_after_exit());
    EXPECT_EQ("", toolsetup_take_errors());
}

// Given a file whose own lines stand among the written ones, we expect them
// moved after the lines the fields write, in their order.
TEST(SetupPrefill, OwnLinesGoAfterTheWrittenOnes) {
    SetupTempDir dir;
    dir.write("TOOLSHAC.CFG",
              crlf({"3", "2", "", "", "SYSOPFIRST A", "SYSOPLAST B", "BBS", "COMDEVICE 1 /dev/x",
                    "BBSTYPE LOCAL", "COLOR1", "STATUS OFF"}));
    EXPECT_EQ(0, run_toolsetup_on_keys(std::string(15, '\r') + "Y"));
    EXPECT_EQ(crlf({"3", "2", "", "", "SYSOPFIRST A", "SYSOPLAST B", "BBS", "BBSTYPE LOCAL",
                    "STATUS OFF", "COMDEVICE 1 /dev/x", "COLOR1"}),
              dir.read("TOOLSHAC.CFG"));
}

// Given the file's values, we expect them on the screen at the first field
// as typed answers look (7 on 0 in the input cells), the rest of the input
// cells black on grey, and the cursor after the first name.
TEST(SetupPrefill, TheScreenShowsTheFileAtTheFirstField) {
    SetupTempDir dir;
    dir.write("TOOLSHAC.CFG", crlf(kWritten));
    EXPECT_EQ(kSetupWaiting, run_toolsetup_on_keys(""));
    const struct {
        int x, y;
        std::string text;
        int cells;  // the field's input cells
    } fields[] = {{3, 4, "Mary Ann", 26}, {3, 6, "Lee", 26}, {3, 8, "/bbs/bul/T.ANS", 26},
                  {3, 14, "4", 2},        {33, 4, "1", 2},   {33, 6, "Y", 2},
                  {33, 10, "2", 2},       {33, 12, "X", 2},  {33, 14, "19200", 8},
                  {55, 4, "03E8 5", 7},   {55, 6, "60", 4},  {55, 10, "14", 2},
                  {55, 12, "4", 2}};
    for (const auto& f : fields) {
        const std::string want = cp437::from_utf8(f.text);
        for (int i = 0; i < f.cells; ++i) {
            const Cell& c = screen_cell(f.x + i, f.y);
            const bool typed = i < static_cast<int>(want.size());
            EXPECT_EQ(typed ? static_cast<uint8_t>(want[i]) : ' ', c.ch)
                << f.text << " at (" << f.x + i << "," << f.y << ")";
            EXPECT_EQ(typed ? 0x07 : 0x70, int(c.attr))
                << f.text << " at (" << f.x + i << "," << f.y << ")";
        }
    }
    // The BBS type after its grey-on-grey first cell.
    EXPECT_EQ("DOORSYS", screen_text(33, 8, 7));
    EXPECT_EQ(text_screen.x, 11);
    EXPECT_EQ(text_screen.y, 4);
}

// Given the file's values, we expect Backspace to edit them: two
// Backspaces and "ia" turn Mary Ann into Mary Aia; a one-key field's key is
// forgotten by Backspace and replaced; a status colour out of range is
// asked again from empty.
TEST(SetupPrefill, BackspaceEditsAValue) {
    SetupTempDir dir;
    dir.write("TOOLSHAC.CFG", crlf(kWritten));
    std::string keys = "\b\bia\r" + std::string(4, '\r') + "\b2\r" + std::string(8, '\r') + "\r" +
                       "\b\b16\r" + "9\r" + "\r";
    EXPECT_EQ(0, run_toolsetup_on_keys(keys + "Y"));
    std::vector<std::string> want = kWritten;
    want[0] = "2";
    want[4] = "SYSOPFIRST Mary Aia";
    want[15] = "STATFORE 9";
    EXPECT_EQ(crlf(want), dir.read("TOOLSHAC.CFG"));
}

// Given the file named in lower case, we expect it found as the door finds
// it, and that file rewritten (no second file made).
TEST(SetupPrefill, TheFileIsFoundWhateverTheCaseOfItsName) {
    SetupTempDir dir;
    dir.write("toolshac.cfg", crlf(kWritten));
    EXPECT_EQ(0, run_toolsetup_on_keys(std::string(17, '\r') + "Y"));
    EXPECT_EQ(crlf(kWritten), dir.read("toolshac.cfg"));
    EXPECT_EQ(1, dir.file_count());
    EXPECT_EQ("toolsetup: wrote " + dir.path.string() + "/toolshac.cfg\n", toolsetup_take_output());
}

// Given BBS types typed, we expect a warning after exit naming the known
// ones for a type the door would stop at, and none for a known type in any
// case.
TEST(SetupPrefill, AnUnknownBbsTypeIsWarnedOfAfterExit) {
    const struct {
        const char* typed;
        bool warned;
    } cases[] = {{"DOORSYS", false}, {"doorsys", false}, {"DOOR32", false},
                 {"PCB", true},      {"", true},         {"DOOR SYS", true}};
    for (const auto& c : cases) {
        SetupTempDir dir;
        SetupTyping t;
        t.type = c.typed;
        EXPECT_EQ(0, run_toolsetup_on_keys(setup_keys_for(t) + "Y")) << c.typed;
        const std::string warning =
            std::string("toolsetup: warning: the door does not know the BBS type \"") + c.typed +
            "\" and will stop with \"Invalid parameter\"; known: " + toolsetup::kKnownBbsTypes +
            "\n";
        EXPECT_EQ(c.warned ? warning : "", toolsetup_take_errors()) << c.typed;
        EXPECT_EQ("", take_notes_after_exit()) << c.typed;
    }
}

}  // namespace
