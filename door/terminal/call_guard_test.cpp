// Call guard: the call clock, the status line, the sysop's keys, eject,
// carrier loss and the exit handler, on a fake clock with scripted keys and a
// caller on the memory wire.  The chat has its own tests (chat_test.cpp).
#include "door/terminal/call_guard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "door/door_session.h"
#include "door/terminal/call_guard_test_fixture.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/core/clock.h"
#include "platform/core/cp437.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/channels.h"
#include "platform/os/program_run.h"
#include "platform/os/test_clock.h"

namespace {

struct ClockCase {
    ClockTime start;
    ClockTime now;  // on the day after when earlier than start
    int16_t allowed, adjust;
    int16_t used, left;
};

// Given a start and a later wall clock, we expect whole minutes since the
// start (one midnight crossing) and the minutes left from them.
TEST(CallClock, WholeMinutesSinceTheStart) {
    const ClockCase cases[] = {
        {{23, 58, 30}, {0, 5, 0}, 10, 0, 6, 4},    // across midnight
        {{10, 0, 50}, {10, 1, 49}, 30, 0, 0, 30},  // 59 seconds: no minute yet
        {{10, 0, 50}, {10, 1, 50}, 30, 0, 1, 29},  // the full minute
        {{10, 59, 59}, {11, 0, 0}, 30, 0, 0, 30},  // a new hour is no minute
        {{10, 0, 0}, {12, 30, 59}, 200, 0, 150, 50},
        {{10, 0, 0}, {10, 40, 0}, 30, 10, 40, 0},  // adjust counts both ways
        {{10, 0, 0}, {10, 10, 0}, 30, -25, 10, -5},
        {{10, 30, 0}, {10, 20, 0}, 30, 0, 0, 30},     // clock set back: nothing used
        {{0, 0, 0}, {0, 0, 0}, 32767, 5, 0, -32764},  // a 16-bit signed value
    };
    for (const ClockCase& c : cases) {
        const int day = c.now.hour < c.start.hour ? 2 : 1;
        clock_use_fake(2026, 12, day, c.now.hour, c.now.minute, c.now.second);
        door_session = DoorSession{};
        door_session.start_time = c.start;
        door_session.time_allowed = c.allowed;
        door_session.time_adjust = c.adjust;
        EXPECT_EQ(c.used, door_minutes_used())
            << c.start.hour << ":" << c.start.minute << " to " << c.now.hour << ":" << c.now.minute
            << ":" << c.now.second;
        EXPECT_EQ(c.left, door_minutes_left()) << c.start.hour << ":" << c.start.minute;
    }
    clock_use_real();
}

// Given the clock started at 10:00:50, we expect the minute to turn exactly
// when 60 seconds have passed, as the clock moves on.
TEST(CallClock, StartClockTakesTheWallClock) {
    clock_use_fake(2026, 12, 1, 10, 0, 50);
    door_session = DoorSession{};
    door_start_clock();
    EXPECT_EQ(10, door_session.start_time.hour);
    EXPECT_EQ(0, door_session.start_time.minute);
    EXPECT_EQ(50, door_session.start_time.second);
    clock_advance_ms(59'999);
    EXPECT_EQ(0, door_minutes_used());
    clock_advance_ms(1);
    EXPECT_EQ(1, door_minutes_used());
    clock_use_real();
}

// ---- status line ------------------------------------------------------------

class StatusLineTest : public CallGuardTest {};

// Given JOHN SMITH on node 2 with 30 minutes, we expect row 25 laid out in
// the status colours, nothing sent to the caller, and the game's window,
// cursor and colours as they were.
TEST_F(StatusLineTest, LayoutForJohnSmithOnNode2) {
    door_session.node_number = 2;
    door_set_color(14, 4);
    door_goto(10, 5);
    door_print("game");
    sent();
    door_update_status();
    expect_local(1, 25, "JOHN SMITH", 7, 1);
    expect_local(23, 25, "Tool-Shack Solitaire v1.2 - Node 2", 7, 1);
    expect_local(65, 25, "Time Left: ", 7, 1);
    expect_local(77, 25, "30", 7, 1);
    for (int x : {11, 22, 57, 64, 76, 79, 80}) expect_local(x, 25, " ", 7, 1);
    EXPECT_EQ("", sent());
    EXPECT_EQ(14, screen_where_x());
    EXPECT_EQ(5, screen_where_y());
    EXPECT_EQ(24, text_screen.bottom);
    EXPECT_EQ(14, door_terminal.local_fore);
    EXPECT_EQ(4, door_terminal.local_back);
    EXPECT_EQ(0x4E, screen_attr());
    EXPECT_TRUE(screen_cursor_visible());
    expect_local(10, 5, "game", 14, 4);
    EXPECT_FALSE(door_session.status_redraw);
}

// Given other status colours and a long node number, we expect them used.
TEST_F(StatusLineTest, ColoursAndTitleCentring) {
    door_session.status_fore = 15;
    door_session.status_back = 4;
    door_session.node_number = 255;
    door_update_status();
    // 36 characters: column 40 - 18.
    expect_local(22, 25, "Tool-Shack Solitaire v1.2 - Node 255", 15, 4);
}

// Given the blanked local screen, we expect the status line drawn but the
// cursor left hidden.
TEST_F(StatusLineTest, ScreenOffKeepsTheCursorHidden) {
    door_session.local_screen_off = true;
    door_update_status();
    expect_local(1, 25, "JOHN SMITH", 7, 1);
    EXPECT_FALSE(screen_cursor_visible());
}

// Given a refresh with nothing to redraw, we expect only the minutes
// rewritten (the rest of the row stays as it is).
TEST_F(StatusLineTest, LaterRefreshRewritesOnlyTheMinutes) {
    door_update_status();
    screen_window(1, 1, 80, 25);
    screen_goto(1, 25);
    screen_write("XXXX");
    local_window_game();
    door_session.time_adjust = -22;
    door_update_status();
    expect_local(1, 25, "XXXX", -1, -1);
    expect_local(77, 25, "8  ", 7, 1);
}

struct MinutesCase {
    int16_t left;
    int column;
    const char* text;
};

// Given minutes of every width, we expect them at column 77 or, when wider
// than the field, ending at column 79, never scrolling the screen.
TEST_F(StatusLineTest, MinutesOfEveryWidthStayOnTheRow) {
    const MinutesCase cases[] = {{5, 77, "5  "},
                                 {999, 77, "999"},
                                 {1440, 76, "1440"},
                                 {32000, 75, "32000"},
                                 {60, 77, "60 "}};
    screen_window(1, 1, 80, 24);
    door_goto(1, 24);
    door_print("bottom row of the game");
    for (const MinutesCase& c : cases) {
        door_session.time_allowed = c.left;
        door_update_status();
        expect_local(c.column, 25, c.text, 7, 1);
        expect_local(65, 25, "Time Left:", 7, 1);
        expect_local(1, 24, "bottom row of the game", -1, -1);
        if (c.column == 77) expect_local(75, 25, "  ", 7, 1);
    }
}

// Given F7 twice with 30 minutes, we expect the key wait to go on with the
// next key and 40 minutes left, shown at the next refresh.
TEST_F(StatusLineTest, F7TwiceAddsTenMinutes) {
    door_session.local_mode = true;
    push_local(f_key(7) + f_key(7) + "x");
    EXPECT_EQ('x', door_read_key());
    EXPECT_EQ(40, door_minutes_left());
    door_update_status();
    expect_local(77, 25, "40", 7, 1);
}

struct TimeUpCase {
    bool holds_lock;
    bool lock_remains;
};

// Given F8 until no minute is left, we expect the next refresh to send CR LF
// and end with code 0, deleting the lock file only when this node holds it.
TEST_F(StatusLineTest, F8ToZeroEndsTheCallAtTheNextRefresh) {
    for (const TimeUpCase c : {TimeUpCase{true, false}, TimeUpCase{false, true}}) {
        write_lock_file();
        door_session.holds_lock = c.holds_lock;
        door_session.time_adjust = 0;
        for (int i = 0; i < 6; ++i) door_sysop_key(8);
        EXPECT_EQ(0, door_minutes_left());
        door_set_color(12, 0);
        door_goto(3, 7);
        sent();
        EXPECT_EQ(0, ends_with([] { door_update_status(); }));
        EXPECT_EQ("\r\n", sent());
        EXPECT_EQ(c.lock_remains, lock_file_exists());
        // The local new line is where the game's cursor was.
        EXPECT_EQ(1, screen_where_x());
        EXPECT_EQ(8, screen_where_y());
        EXPECT_EQ(24, text_screen.bottom);
        EXPECT_TRUE(screen_cursor_visible());
    }
}

// Given a time limit not yet on (start-up), we expect no end at 0 minutes.
TEST_F(StatusLineTest, NoEndBeforeTheTimeLimitIsOn) {
    door_session.time_limit_on = false;
    door_session.time_allowed = 0;
    door_update_status();
    expect_local(77, 25, "0", 7, 1);
}

// Given time running out while the door waits for a key, we expect the end
// within the next thousand polls (a fifth of a second of slices).
TEST_F(StatusLineTest, TimeRunsOutInsideTheKeyWait) {
    door_session.local_mode = true;
    door_session.time_allowed = 1;
    idle_budget_ms = 120'000;
    const int64_t start = clock_monotonic_ms();
    EXPECT_EQ(0, ends_with([] { door_read_key(); }));
    const int64_t ended = clock_monotonic_ms() - start;
    EXPECT_GE(ended, 60'000);
    EXPECT_LT(ended, 61'000);
}

// Given F1, we expect the key help on row 25; F1 again leaves it until the
// next refresh, which brings back the name and node; while the help is on,
// a refresh rewrites only the minutes beside it.
TEST_F(StatusLineTest, F1TogglesTheKeyHelp) {
    const std::string help = " F1=Help Toggle │ F2=Chat │ F7=+5Min │ F8=-5Min │ F10=Eject │";
    door_update_status();
    door_goto(4, 9);
    sent();
    EXPECT_EQ(0, door_sysop_key(1));
    expect_local(1, 25, help, 7, 1);
    expect_local(62, 25, std::string(19, ' '), 7, 1);
    EXPECT_EQ(61u, cp437::from_utf8(help).size());
    EXPECT_EQ(179, screen_cell(17, 25).ch);
    EXPECT_TRUE(door_session.help_shown);
    EXPECT_EQ(4, screen_where_x());
    EXPECT_EQ(9, screen_where_y());
    door_session.time_adjust = -10;
    door_update_status();
    expect_local(1, 25, help, 7, 1);
    expect_local(77, 25, "20", 7, 1);

    EXPECT_EQ(0, door_sysop_key(1));
    expect_local(1, 25, help, 7, 1);
    EXPECT_FALSE(door_session.help_shown);
    EXPECT_TRUE(door_session.status_redraw);
    door_update_status();
    expect_local(1, 25, "JOHN SMITH", 7, 1);
    expect_local(23, 25, "Tool-Shack Solitaire v1.2 - Node 1", 7, 1);
    EXPECT_EQ("", sent());
}

// Given F3-F6 and F9, we expect nothing at all to happen.
TEST_F(StatusLineTest, OtherFunctionKeysDoNothing) {
    for (int f : {3, 4, 5, 6, 9}) {
        EXPECT_EQ(0, door_sysop_key(f)) << "F" << f;
    }
    EXPECT_EQ(0, door_session.time_adjust);
    EXPECT_FALSE(door_session.chat_happened);
    EXPECT_EQ("", sent());
    expect_local(1, 25, std::string(80, ' '), 7, 0);
}

// ---- eject and carrier loss ---------------------------------------------------

// Given F10 during a key wait, we expect the eject message on row 24 of both
// screens for 1.5 seconds, the held lock file deleted and code 0.
TEST_F(CallGuardTest, F10EjectsTheCaller) {
    write_lock_file();
    door_session.holds_lock = true;
    idle_budget_ms = 1000;
    push_local(f_key(10));
    const int64_t start = clock_monotonic_ms();
    EXPECT_EQ(0, ends_with([] { door_read_key(); }));
    EXPECT_GE(clock_monotonic_ms() - start, 1500);
    const std::string message =
        "The SYSOP has terminated the game and is returning you to the BBS!";
    expect_local(1, 24, message, 15, 0);
    EXPECT_EQ("\x1b[1;37m\x1b[24;1f" + message, sent());
    EXPECT_FALSE(lock_file_exists());
}

// Given the carrier dropping while the door waits, we expect the local
// notice on the next line, nothing more sent, code 0 and the held lock deleted.
TEST_F(CallGuardTest, CarrierLossEndsTheCall) {
    write_lock_file();
    door_session.holds_lock = true;
    door_goto(5, 3);
    door_print("abc");
    sent();
    wire_memory_hang_up();
    EXPECT_EQ(0, ends_with([] { door_read_key(); }));
    expect_local(8, 3, " ", -1, -1);
    expect_local(1, 4, "Carrier Dropped, returning to BBS.", -1, -1);
    EXPECT_EQ("", sent());
    EXPECT_FALSE(lock_file_exists());
}

// Given another node's lock file, we expect carrier loss to leave it.
TEST_F(CallGuardTest, CarrierLossLeavesAnotherNodesLock) {
    write_lock_file();
    wire_memory_hang_up();
    EXPECT_EQ(0, ends_with([] { door_read_key(); }));
    EXPECT_TRUE(lock_file_exists());
}

// ---- exit handler -------------------------------------------------------------

std::vector<std::string> exit_log;

struct ExitCase {
    bool local_mode, port_open, fossil_external;
    bool wire_closed;
};

// Given each way the port may stand, we expect the handler to close it only
// when it was opened and the FOSSIL is not the BBS's, to give back the
// screen mode and the cursor, and then to call the handler before it.
TEST_F(CallGuardTest, ExitHandlerRunsInFrontOfTheEarlierOne) {
    const ExitCase cases[] = {{false, true, false, true},
                              {false, true, true, false},
                              {false, false, false, false},
                              {true, true, false, false}};
    for (const ExitCase& c : cases) {
        wire_open_memory();
        door_session.local_mode = c.local_mode;
        door_session.port_open = c.port_open;
        door_session.fossil_external = c.fossil_external;
        exit_log.clear();
        const int code = run_program(
            [](int, char**) -> int {
                install_exit_proc([] {
                    exit_log.push_back(std::string("earlier handler, cursor ") +
                                       (screen_cursor_visible() ? "shown" : "hidden") + ", mode " +
                                       std::to_string(text_screen.video_mode));
                });
                door_install_exit_handler();
                local_hide_cursor();
                local_set_screen_mode(1);
                end_program(0);
            },
            0, nullptr);
        EXPECT_EQ(0, code);
        EXPECT_EQ(std::vector<std::string>{"earlier handler, cursor shown, mode 3"}, exit_log);
        EXPECT_EQ(c.wire_closed, caller_line.kind == WireKind::none)
            << c.local_mode << c.port_open << c.fossil_external;
        EXPECT_EQ(c.port_open && !c.local_mode ? false : c.port_open, door_session.port_open);
    }
}

}  // namespace
