// Terminal operations: the bytes sent to the caller and the local cells.
#include "door/terminal/terminal.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "door/door_session.h"
#include "door/terminal/local_screen.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"

namespace {

// A remote call on the memory wire with a scripted local keyboard.
class TerminalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen_reset();
        console_use_null();
        keyboard_use_script();
        wire_open_memory();
        clock_use_fake(2026, 12, 1, 10, 0, 0);
        door_session = DoorSession{};
        door_hooks = DoorHooks{};
        door_hooks.carrier_lost = [] { end_program(77); };
        terminal_reset();
        door_terminal.stacking_on = true;
        local_window_game();
        set_idle_hook([](int) { end_program(254); });  // nothing more to read
    }
    void TearDown() override { set_idle_hook(nullptr); }
    std::string sent() { return wire_memory_take_sent(); }
};

struct ColourCase {
    int from_fore, from_back;
    bool pair;  // door_set_color_pair instead of door_set_color
    int fore, back;
    const char* bytes;
};

TEST_F(TerminalTest, ColourSequences) {
    const ColourCase cases[] = {
        {7, 0, false, 15, 0, "\x1b[1;37m"},
        {15, 0, false, 4, 0, "\x1b[0;31m"},
        {7, 0, false, 14, 1, "\x1b[1;33m\x1b[44m"},
        {14, 1, false, 7, 0, "\x1b[0;37;44m\x1b[0m"},
        {7, 0, true, 12, 1, "\x1b[1;31;44m"},
        {28, 1, true, 3, 0, "\x1b[0;36m"},
        {7, 0, false, 7, 0, ""},
        {7, 0, false, 32, 8, ""},                 // out of range: ignored
        {7, 0, false, 23, 0, "\x1b[5;37m"},       // plain to blinking
        {15, 0, false, 31, 0, "\x1b[5;37m"},      // bright to bright blinking
        {23, 0, false, 31, 0, "\x1b[1;37m"},      // blinking to bright blinking
        {31, 2, false, 9, 2, "\x1b[0;1;34;42m"},  // reset restates the background
        {7, 3, true, 7, 0, "\x1b[0m"},            // only the background differs
        {4, 0, true, 12, 1, "\x1b[1;31;44m"},
        {12, 1, true, 4, 0, "\x1b[0;31m"},
    };
    for (const ColourCase& c : cases) {
        door_terminal.cur_fore = static_cast<uint8_t>(c.from_fore);
        door_terminal.cur_back = static_cast<uint8_t>(c.from_back);
        if (c.pair)
            door_set_color_pair(c.fore, c.back);
        else
            door_set_color(c.fore, c.back);
        EXPECT_EQ(c.bytes, sent())
            << "from " << c.from_fore << "/" << c.from_back << " to " << c.fore << "/" << c.back;
        if (c.fore <= 31 && c.back <= 7) {
            EXPECT_EQ(c.fore, door_terminal.cur_fore);
            EXPECT_EQ(c.back, door_terminal.cur_back);
        }
    }
}

// In local mode nothing is sent, but the colour state still follows.
TEST_F(TerminalTest, LocalModeSendsNothingButFollowsColours) {
    door_session.local_mode = true;
    door_set_color(14, 1);
    door_print("hello");
    door_goto(40, 12);
    EXPECT_EQ("", sent());
    EXPECT_EQ(14, door_terminal.cur_fore);
    EXPECT_EQ(1, door_terminal.cur_back);
}

TEST_F(TerminalTest, GotoSendsRowThenColumn) {
    door_goto(40, 12);
    EXPECT_EQ("\x1b[12;40f", sent());
    EXPECT_EQ(40, screen_where_x());
    EXPECT_EQ(12, screen_where_y());
}

// Row 25 lies outside the game's window: the local cursor stays put.
TEST_F(TerminalTest, GotoRow25LeavesLocalCursor) {
    door_goto(5, 6);
    door_goto(1, 25);
    EXPECT_EQ(5, screen_where_x());
    EXPECT_EQ(6, screen_where_y());
    EXPECT_EQ("\x1b[6;5f\x1b[25;1f", sent());
}

// Given a field printed at a place, on a local screen that shows and on one
// turned off, and at row 25 outside the window, we expect the caller's bytes,
// the local cells and the local cursor of door_goto followed by door_print.
TEST_F(TerminalTest, PrintAtIsGotoThenPrint) {
    struct Case {
        int x, y;
        const char* text;
        bool screen_off;
    };
    const Case cases[] = {{40, 12, "1,234", false},
                          {3, 6, "12.", true},
                          {7, 25, "x", false},
                          {78, 2, "abcdef", false}};
    for (const Case& c : cases) {
        const auto run = [&c](bool at_once) {
            screen_reset();
            local_window_game();
            terminal_reset();
            door_session.local_screen_off = c.screen_off;
            wire_memory_take_sent();
            door_goto(5, 5);
            if (at_once) {
                door_print_at(c.x, c.y, c.text);
            } else {
                door_goto(c.x, c.y);
                door_print(c.text);
            }
            std::string cells;
            for (int y = 1; y <= 24; ++y) cells += screen_text(1, y, 80);
            return std::make_tuple(wire_memory_take_sent(), cells, screen_where_x(),
                                   screen_where_y());
        };
        EXPECT_EQ(run(false), run(true)) << c.x << "," << c.y << " " << c.text;
    }
    door_print_at(40, 12, "1,234");
    EXPECT_EQ("\x1b[12;40f1,234", sent());
}

TEST_F(TerminalTest, PrintDrawsLocallyInTheCurrentColours) {
    door_set_color(14, 4);
    door_goto(3, 2);
    door_print("Hi");
    EXPECT_EQ('H', screen_cell(3, 2).ch);
    EXPECT_EQ(0x4E, screen_cell(4, 2).attr);
}

// MONO leaves the local attribute alone; the caller still gets colour.
TEST_F(TerminalTest, MonoChangesNothingLocally) {
    door_session.local_color = false;
    door_set_color(12, 1);
    door_print("x");
    EXPECT_EQ(0x07, screen_cell(1, 1).attr);
    EXPECT_EQ("\x1b[1;31m\x1b[44mx", sent());
}

TEST_F(TerminalTest, ClearScreenWithLocalScreenOffShowsNotice) {
    door_session.local_screen_off = true;
    door_print("abc");
    door_clear_screen();
    EXPECT_EQ("Tool-Shack Solitaire v1.2", screen_text(27, 10, 25));
    EXPECT_EQ("Local screen mode turned off.", screen_text(26, 12, 29));
    EXPECT_EQ(' ', screen_cell(1, 1).ch);
    EXPECT_EQ("abc\x1b[2J", sent());
}

TEST_F(TerminalTest, LocalScreenOffMovesTheCursorWithoutDrawing) {
    door_session.local_screen_off = true;
    door_goto(10, 5);
    door_print("abcd");
    EXPECT_EQ(14, screen_where_x());
    EXPECT_EQ(' ', screen_cell(10, 5).ch);
}

TEST_F(TerminalTest, ReadLineWithBackspace) {
    keyboard_script_push(std::string("abc\bd\r"));
    EXPECT_EQ("abd", door_read_line());
    EXPECT_EQ("abc\b \bd\r\n", sent());
}

TEST_F(TerminalTest, ReadLineStoresControlCharactersAsDots) {
    keyboard_script_push(std::string("a\x02\x01z\x0e\r"));
    EXPECT_EQ("a.z", door_read_line());
}

TEST_F(TerminalTest, BackspaceOnEmptyLineDoesNothing) {
    keyboard_script_push(std::string("\b\bx\r"));
    EXPECT_EQ("x", door_read_line());
    EXPECT_EQ("x\r\n", sent());
}

TEST_F(TerminalTest, CommandStackAnswersLaterPrompts) {
    keyboard_script_push(std::string("2;5\r"));
    EXPECT_EQ("2", door_read_line());
    EXPECT_EQ("2;5\r\n", sent());
    EXPECT_EQ("5", door_read_line());
    EXPECT_EQ("5\r\n", sent());
    keyboard_script_push(std::string("7\r"));
    EXPECT_EQ("7", door_read_line());
}

TEST_F(TerminalTest, LineStopsGrowingAt255ButKeepsEchoing) {
    keyboard_script_push(std::string(300, 'x') + "\r");
    EXPECT_EQ(std::string(255, 'x'), door_read_line());
    EXPECT_EQ(std::string(300, 'x') + "\r\n", sent());
}

struct NumberCase {
    const char* text;
    int16_t value;
};

TEST(DoorNumberValue, Conversions) {
    const NumberCase cases[] = {
        {"abc", 0},   {"", 0},           {"12x", 0}, {"12 ", 0}, {"  12", 12}, {"$FF", 255},
        {"$ff", 255}, {"-5", -5},        {"+7", 7},  {"$", 0},   {"-", 0},     {"65535", -1},
        {"65536", 0}, {"32768", -32768}, {"$1G", 0}, {"   ", 0}, {"007", 7},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(c.value, door_number_value(c.text)) << '"' << c.text << '"';
}

TEST_F(TerminalTest, ReadKeySwallowsCtrlAAndCtrlN) {
    keyboard_script_push(std::string("\x01\x0eq"));
    EXPECT_EQ('q', door_read_key());
}

// A local key replaces a caller's byte taken in the same poll.
TEST_F(TerminalTest, LocalKeyWinsOverCallerByteOfTheSamePoll) {
    wire_memory_feed("r");
    keyboard_script_push("l");
    EXPECT_EQ('l', door_read_key());
    EXPECT_FALSE(door_session.last_key_remote);
}

TEST_F(TerminalTest, CallerKeyIsMarkedRemote) {
    wire_memory_feed("r");
    EXPECT_EQ('r', door_read_key());
    EXPECT_TRUE(door_session.last_key_remote);
}

// Local extended keys other than F1-F10 never reach the game.
TEST_F(TerminalTest, LocalCursorKeysAreDropped) {
    keyboard_script_push(std::string("\0\x48\0\x50z", 5));
    EXPECT_EQ('z', door_read_key());
}

TEST_F(TerminalTest, FunctionKeysGoToTheSysopHandler) {
    static int seen = 0;
    door_hooks.sysop_key = [](int f) -> uint8_t {
        seen = f;
        return f == 2 ? 3 : 0;
    };
    keyboard_script_push(std::string("\0\x41", 2));  // F7
    keyboard_script_push(std::string("\0\x3c", 2));  // F2
    EXPECT_EQ(3, door_read_key());
    EXPECT_EQ(2, seen);
}

TEST_F(TerminalTest, CarrierLossInTheKeyWait) {
    wire_memory_hang_up();
    try {
        door_read_key();
        FAIL() << "the key wait returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(77, end.code);
    }
}

TEST_F(TerminalTest, CarrierLossBeforeSending) {
    wire_memory_hang_up();
    EXPECT_THROW(door_print("x"), ProgramEnd);
}

// The status refresh runs on the first poll, also when a key is waiting.
TEST_F(TerminalTest, StatusRefreshOnFirstPoll) {
    static int refreshes = 0;
    refreshes = 0;
    door_hooks.update_status = [] { ++refreshes; };
    keyboard_script_push("a");
    door_read_key();
    EXPECT_EQ(1, refreshes);
    door_session.status_enabled = false;
    keyboard_script_push("b");
    door_read_key();
    EXPECT_EQ(1, refreshes);
}

std::vector<int> pauses;

// Given a caller quiet long enough for door_key_waiting's long pause, we
// expect the next run (terminal_reset) to start again from the short one.
TEST_F(TerminalTest, QuietPausesStartAgainWithANewRun) {
    pauses.clear();
    set_idle_hook([](int ms) {
        pauses.push_back(ms);
        clock_advance_ms(ms);
    });
    for (int i = 0; i < 200; ++i) ASSERT_FALSE(door_key_waiting());
    EXPECT_EQ(3, pauses.front());
    EXPECT_EQ(15, pauses.back());
    terminal_reset();
    pauses.clear();
    EXPECT_FALSE(door_key_waiting());
    EXPECT_EQ(std::vector<int>{3}, pauses);
}

TEST_F(TerminalTest, KeyWaitingConsumesNothing) {
    wire_memory_feed("k");
    EXPECT_TRUE(door_key_waiting());
    EXPECT_TRUE(door_key_waiting());
    EXPECT_EQ('k', door_read_key());
}

}  // namespace
