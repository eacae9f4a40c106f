// The keys of today's terminals, run whole: at every kind of prompt a
// caller's cursor and function keys change nothing at all (the caller's
// bytes and the cells are those of the same run without them); DEL is
// Backspace and CR LF one Enter; a chat gives back the rows it used; a
// sysop's key in play leaves the idle time-out running.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/caller_screen.h"
#include "tests/support/test_machine.h"

namespace {

// The sample setup with a DOOR.SYS caller on COM1: `hands` a day, `make_up`
// days, `minutes` left.
void door_sys_setup(TestMachine& m, int hands = 3, int make_up = 2, int minutes = 45) {
    m.use_sample_door_sys_caller("Mary Smith", minutes);
    m.set_day_allowance(hands, make_up);
}

void to_the_menu(TestMachine& m) {
    m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N");
}
void to_the_board(TestMachine& m) {
    to_the_menu(m);
    m.caller_types("1").wait_for_text("Cards In Hand : 4");
}
void to_the_quit_prompt(TestMachine& m) {
    to_the_board(m);
    m.caller_types("Q").wait_for_text("Hands Remaining");
}
void to_the_extra_day_prompt(TestMachine& m) {
    to_the_quit_prompt(m);
    m.caller_types("Q").wait_for_text("Play An Extra Day?");
}
void to_the_day_field(TestMachine& m) {
    to_the_extra_day_prompt(m);
    m.caller_types("Y").wait_for_text("Enter Day Number : ");
}

// The cursor and function keys of xterm, VT220, PuTTY, SyncTERM and the
// Linux console, plain and modified, some of them cut across reads.
const std::vector<std::string> kSequences = {
    "\x1b[A",  "\x1b[B",  "\x1b[C",   "\x1b[D",   "\x1bOA",   "\x1bOD",   "\x1b[1;5C",  "\x1b[1;2A",
    "\x1b[H",  "\x1b[F",  "\x1b[1~",  "\x1b[4~",  "\x1b[2~",  "\x1b[3~",  "\x1b[5~",    "\x1b[6~",
    "\x1bOP",  "\x1bOS",  "\x1b[11~", "\x1b[15~", "\x1b[18~", "\x1b[24~", "\x1b[18;5~", "\x1b[1;2Q",
    "\x1b[[A", "\x1b[[E", "\x1b[K",   "\x1b[V",   "\x1b[U",   "\x1b[@",   "\x1bOt",     "\x1b",
    "[1",      "8~",      "\x1bO",    "Q",
};

void send_sequences(TestMachine& m) {
    for (const std::string& s : kSequences) m.caller_types(s);
}

struct PromptCase {
    const char* prompt;
    int hands;
    int make_up;
    std::function<void(TestMachine&)> reach;
};

void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.prompt;
}

const PromptCase kPrompts[] = {
    {"title", 3, 2, [](TestMachine& m) { m.wait_for_text("Press Any Key"); }},
    {"main menu", 3, 2, to_the_menu},
    {"play", 3, 2, to_the_board},
    {"quit prompt", 3, 2, to_the_quit_prompt},
    {"score card", 3, 2,
     [](TestMachine& m) {
         to_the_board(m);
         m.caller_types("S").wait_for_text("Press Any Key");
     }},
    {"instructions' More prompt", 3, 2,
     [](TestMachine& m) {
         to_the_board(m);
         m.caller_types("H").wait_for_text("More [Y/N] ?");
     }},
    {"game over Y/N", 3, 0,
     [](TestMachine& m) {
         to_the_quit_prompt(m);
         m.caller_types("Q").wait_for_text("GAME  OVER");
     }},
    {"extra-day prompt", 1, 2, to_the_extra_day_prompt},
    {"make-up day field", 1, 2,
     [](TestMachine& m) {
         to_the_day_field(m);
         m.caller_types("1");
     }},
    {"daily scores' day number", 3, 2,
     [](TestMachine& m) {
         to_the_menu(m);
         m.caller_types("4").wait_for_text("Enter Day Number:").caller_types("1");
     }},
    {"sysop chat", 3, 2,
     [](TestMachine& m) {
         to_the_board(m);
         m.type(std::string("\0\x3c", 2)).wait_for_text("[ESC] to exit").caller_types("hi");
     }},
};

struct RunResult {
    std::string sent;
    std::vector<std::string> rows;
    std::vector<CellView> cells;
};

RunResult run_at(const PromptCase& c, bool with_sequences) {
    TestMachine m;
    door_sys_setup(m, c.hands, c.make_up);
    c.reach(m);
    if (with_sequences) send_sequences(m);
    RunResult r;
    m.at_step([&] {
        for (int y = 1; y <= 24; ++y) {
            r.rows.push_back(m.row_utf8(y));
            for (int x = 1; x <= 80; ++x) r.cells.push_back(m.cell(x, y));
        }
    });
    EXPECT_EQ(kWaitingForInput, m.run());
    r.sent = m.sent();
    return r;
}

class SequencesAtPrompts : public testing::TestWithParam<PromptCase> {};

// Given a prompt and then every terminal's cursor and function keys, we
// expect the caller's bytes and the local cells of the run without them.
TEST_P(SequencesAtPrompts, ChangeNothing) {
    const PromptCase& c = GetParam();
    const RunResult plain = run_at(c, false);
    const RunResult keyed = run_at(c, true);
    ASSERT_FALSE(plain.rows.empty());
    EXPECT_EQ(plain.sent, keyed.sent);
    ASSERT_EQ(plain.rows, keyed.rows);
    for (std::size_t i = 0; i < plain.cells.size(); ++i) {
        const CellView& a = plain.cells[i];
        const CellView& b = keyed.cells[i];
        ASSERT_TRUE(a.ch == b.ch && a.fore == b.fore && a.back == b.back && a.blink == b.blink)
            << "cell (" << i % 80 + 1 << ", " << i / 80 + 1 << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Prompts, SequencesAtPrompts, testing::ValuesIn(kPrompts));

// ---- DEL and Enter --------------------------------------------------------

struct EditCase {
    const char* what;
    int hands;
    std::function<void(TestMachine&)> reach;
    std::vector<std::string> typed;    // the caller's bytes, step by step
    std::vector<std::string> same_as;  // the same keys as a PC terminal sends them
    int field_x, field_y;
    const char* shown;  // what the field shows afterwards
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.what;
}

void to_the_daily_day(TestMachine& m) {
    to_the_menu(m);
    m.caller_types("4").wait_for_text("Enter Day Number:");
}

const EditCase kEdits[] = {
    {"DEL at the daily scores' day",
     3,
     to_the_daily_day,
     {"3", "2", "\x7f", "5"},
     {"3", "2", "\x08", "5"},
     49,
     21,
     "35    "},
    {"DEL at the make-up day field",
     1,
     to_the_day_field,
     {"1", "\x7f", "3"},
     {"1", "\x08", "3"},
     28,
     19,
     "3 "},
    // Day 20 is still to come: the field is asked again, where a stray LF
    // would land.
    {"CR LF ends the make-up day field once",
     1,
     to_the_day_field,
     {"2", "0", "\r\n"},
     {"2", "0", "\r"},
     28,
     19,
     "20"},
    {"a lone LF is Enter at the make-up day field",
     1,
     to_the_day_field,
     {"2", "0", "\n"},
     {"2", "0", "\r"},
     28,
     19,
     "20"},
    {"CR NUL ends the daily day once",
     3,
     to_the_daily_day,
     {"3", std::string("\r\0", 2)},
     {"3", "\r"},
     1,
     1,
     nullptr},
    {"CR LF cut across reads", 3, to_the_daily_day, {"3", "\r", "\n"}, {"3", "\r"}, 1, 1, nullptr},
};

class EditKeys : public testing::TestWithParam<EditCase> {};

std::pair<std::string, std::vector<std::string>> edit_run(const EditCase& c,
                                                          const std::vector<std::string>& keys,
                                                          std::string* field) {
    TestMachine m;
    door_sys_setup(m, c.hands, 2);
    c.reach(m);
    for (const std::string& k : keys) m.caller_types(k);
    std::vector<std::string> rows;
    m.at_step([&] {
        for (int y = 1; y <= 24; ++y) rows.push_back(m.row_utf8(y));
        if (field && c.shown)
            *field = m.text(c.field_x, c.field_y, static_cast<int>(std::string(c.shown).size()));
    });
    EXPECT_EQ(kWaitingForInput, m.run());
    return {m.sent(), rows};
}

// Given DEL, CR LF, CR NUL or LF from the caller, we expect the run of the
// PC's Backspace and CR: the same bytes to the caller, the same screen, and
// the field showing what was meant.
TEST_P(EditKeys, AsThePcKeys) {
    const EditCase& c = GetParam();
    std::string field;
    const auto typed = edit_run(c, c.typed, &field);
    const auto pc = edit_run(c, c.same_as, nullptr);
    EXPECT_EQ(pc.first, typed.first);
    EXPECT_EQ(pc.second, typed.second);
    if (c.shown) {
        EXPECT_EQ(c.shown, field);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, EditKeys, testing::ValuesIn(kEdits));

// ---- chat -----------------------------------------------------------------

// Given a chat at the extra-day prompt, we expect rows 19-24 back on both
// sides as they were (the prompt among them), and the prompt still taking
// its answer.
TEST(ChatRestore, TheExtraDayPromptComesBack) {
    TestMachine m;
    door_sys_setup(m, 1, 2);
    to_the_extra_day_prompt(m);
    std::vector<std::string> before_local;
    std::vector<CellView> before_cells;
    std::size_t sent_before = 0;
    m.at_step([&] {
        for (int y = 19; y <= 24; ++y) {
            before_local.push_back(m.row_utf8(y));
            for (int x = 1; x <= 80; ++x) before_cells.push_back(m.cell(x, y));
        }
        sent_before = m.sent().size();
    });
    m.type(std::string("\0\x3c", 2)).wait_for_text("[ESC] to exit");
    m.caller_types("hello sysop\r");
    m.type("hi there\r\x1b");
    std::vector<std::string> after_local;
    std::vector<CellView> after_cells;
    m.at_step([&] {
        for (int y = 19; y <= 24; ++y) {
            after_local.push_back(m.row_utf8(y));
            for (int x = 1; x <= 80; ++x) after_cells.push_back(m.cell(x, y));
        }
    });
    EXPECT_EQ(kWaitingForInput, m.run());
    ASSERT_EQ(6u, before_local.size());
    EXPECT_NE(std::string::npos, before_local[1].find("Play An Extra Day?"));
    EXPECT_EQ(before_local, after_local);
    for (std::size_t i = 0; i < before_cells.size(); ++i)
        ASSERT_TRUE(before_cells[i].fore == after_cells[i].fore &&
                    before_cells[i].back == after_cells[i].back)
            << "cell (" << i % 80 + 1 << ", " << 19 + i / 80 << ")";
    EXPECT_GT(m.sent().size(), sent_before);
    CallerScreen caller;
    caller.feed(m.sent());
    expect_caller_matches_local(m, caller);
    EXPECT_NE(std::string::npos, caller.row_utf8(20).find("Play An Extra Day?"));
}

// Given a chat at the make-up day field with "1" typed, we expect the field
// and its prompt back, no stray character, and the typing going on there:
// "3" and Enter play the 13th.
TEST(ChatRestore, TheDayFieldGoesOn) {
    TestMachine m;
    door_sys_setup(m, 1, 2);
    to_the_day_field(m);
    m.caller_types("1");
    std::string row_before, field_before;
    m.at_step([&] {
        row_before = m.row_utf8(19);
        field_before = m.text(28, 19, 2);
    });
    m.type(std::string("\0\x3c", 2)).wait_for_text("[ESC] to exit");
    m.caller_types("hello\r");
    m.type("\x1b");
    std::string row_after;
    m.at_step([&] { row_after = m.row_utf8(19); });
    m.caller_types("3\r").wait_for_text("December 13th");
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_NE(std::string::npos, row_before.find("Enter Day Number : "));
    EXPECT_EQ("1 ", field_before);
    EXPECT_EQ(row_before, row_after);
    m.expect_text(11, 4, "December 13th");
}

// Given a chat at the daily scores' "Enter Day Number:" with "1" typed, we
// expect the line to go on without a stray character: "5" and Enter show
// the 15th.
TEST(ChatRestore, TheReadLineGoesOn) {
    TestMachine m;
    door_sys_setup(m, 3, 2);
    to_the_menu(m);
    m.caller_types("4").wait_for_text("Enter Day Number:").caller_types("1");
    m.type(std::string("\0\x3c", 2)).wait_for_text("[ESC] to exit");
    m.caller_types("hello\r");
    m.type("\x1b");
    m.caller_types("5\r").wait_for_text("Day - 15th");
    EXPECT_EQ(kWaitingForInput, m.run());
    m.expect_text(36, 4, "Day - 15th");
}

// ---- the idle time-out ------------------------------------------------------

// Given the caller idle in play while the sysop presses F7 once, we expect
// the warning and the time-out all the same: the sysop's key is no key of
// the caller's.
TEST(IdleTimeOut, RunsOnAfterASysopKey) {
    TestMachine m;
    door_sys_setup(m, 3, 2, 60);
    to_the_board(m);
    m.type(std::string("\0\x41", 2));  // F7
    m.set_final_wait_ms(10 * 60'000);
    EXPECT_EQ(0, m.run());
    EXPECT_NE(std::string::npos, m.sent().find("Inactivity TimeOut In 1 Minute!!"));
    EXPECT_NE(std::string::npos, m.sent().find("Timeout, Returning To BBS."));
    EXPECT_LT(m.elapsed_ms(), 7 * 60'000);
}

}  // namespace
