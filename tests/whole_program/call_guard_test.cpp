// The call guard in whole runs of the door: the status line at the main
// menu, the sysop's keys, the time limit, eject, hang-up and termination
// signals, and a chat with a remote caller seen on both screens.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "door/door_session.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/os/test_clock.h"
#include "tests/support/caller_screen.h"
#include "tests/support/test_machine.h"

namespace {

std::string f_key(int n) {
    return std::string(1, '\0') + static_cast<char>(58 + n);
}

// The sample door (local logon, 60 minutes at most) at its main menu.
void to_the_menu(TestMachine& m) {
    m.use_sample_setup();
    m.type(" ");
}

// Given the sample setup at the main menu, we expect the sysop's status line
// on row 25 in 7 on 1, with the minutes kept current while the door waits.
TEST(CallGuardRun, StatusLineAtTheMenuKeepsTheMinutesCurrent) {
    TestMachine m;
    to_the_menu(m);
    m.at_step([&m] {
        m.expect_text(1, 25, "TAVO REN ", 7, 1);
        m.expect_text(23, 25, "Tool-Shack Solitaire v1.2 - Node 1", 7, 1);
        m.expect_text(65, 25, "Time Left: ", 7, 1);
        m.expect_text(77, 25, "60  ", 7, 1);
    });
    m.wait_ms(60'500);
    m.at_step([&m] { m.expect_text(77, 25, "59  ", 7, 1); });
    m.wait_ms(5 * 60'000);
    EXPECT_EQ(kWaitingForInput, m.run());
    m.expect_text(77, 25, "54  ", 7, 1);
    m.expect_text(32, 10, "M A I N   M E N U", -1, -1);
}

// Given the caller idle at the menu, we expect the door to end with code 0
// within a second of the 60th minute turning.
TEST(CallGuardRun, TimeRunsOutAtTheMenu) {
    TestMachine m;
    to_the_menu(m);
    m.wait_ms(2 * 3'600'000);
    EXPECT_EQ(0, m.run());
    EXPECT_EQ(10, door_session.start_time.hour);
    EXPECT_EQ(0, door_session.start_time.minute);
    EXPECT_EQ(0, door_session.start_time.second);
    EXPECT_GE(m.elapsed_ms(), 3'600'000);
    EXPECT_LT(m.elapsed_ms(), 3'601'000);
}

// Given STATUS OFF and a one-minute caller idle at the menu, we expect no
// status line and still the time limit: code 0 when the minute turns, with
// the caller's CR LF and nothing on row 25.
TEST(CallGuardRun, TimeRunsOutWithTheStatusLineOff) {
    TestMachine m;
    to_the_menu(m);
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    cfg.replace(cfg.find("STATUS ON"), 9, "STATUS OFF");
    cfg.replace(cfg.find("MAXTIME 60"), 10, "MAXTIME 1");
    m.write_file("TOOLSHAC.CFG", cfg);
    m.wait_ms(10 * 60'000);
    EXPECT_EQ(0, m.run());
    EXPECT_GE(m.elapsed_ms(), 60'000);
    EXPECT_LT(m.elapsed_ms(), 61'000);
    EXPECT_EQ(std::string(80, ' '), m.text(1, 25, 80)) << "no status line drawn";
    m.expect_text(32, 10, "M A I N   M E N U", -1, -1);
}

// Given the wall clock stepped back across an hour and then forward by
// hours while the caller waits at the menu, we expect the call clock to
// go on by the time that really passed: neither ended nor lengthened.
TEST(CallGuardRun, WallClockStepsNeitherEndNorExtendTheCall) {
    TestMachine m;
    to_the_menu(m);
    m.wait_ms(5 * 60'000);
    m.at_step([&m] {
        m.expect_text(77, 25, "55  ", 7, 1);
        clock_step_wall_ms(-70 * 60'000);  // 10:05 back to 08:55
    });
    m.wait_ms(60'000);
    m.at_step([&m] {
        m.expect_text(77, 25, "54  ", 7, 1);
        clock_step_wall_ms(+5 * 3'600'000);  // and on to 14:56
    });
    m.wait_ms(60'000);
    m.at_step([&m] { m.expect_text(77, 25, "53  ", 7, 1); });
    m.wait_ms(2 * 3'600'000);
    EXPECT_EQ(0, m.run());
    EXPECT_GE(m.elapsed_ms(), 3'600'000) << "the hour the caller had, no less";
    EXPECT_LT(m.elapsed_ms(), 3'601'000) << "and no more";
}

// Given F7 twice and F8 at the menu, we expect the minutes shown to follow,
// and F8 down to no minute left to end the call with code 0.
TEST(CallGuardRun, F7AndF8ChangeTheTimeLeft) {
    TestMachine m;
    to_the_menu(m);
    m.type(f_key(7) + f_key(7) + f_key(8));
    m.wait_ms(1000);
    m.at_step([&m] { m.expect_text(77, 25, "65 ", 7, 1); });
    std::string down;
    for (int i = 0; i < 13; ++i) down += f_key(8);
    m.type(down);
    EXPECT_EQ(0, m.run());
    EXPECT_EQ(-60, door_session.time_adjust);
}

// Given F1 at the menu, we expect the key help on row 25 with the minutes
// beside it; F1 again brings the name back at the next refresh.
TEST(CallGuardRun, F1ShowsTheKeyHelp) {
    TestMachine m;
    to_the_menu(m);
    m.type(f_key(1));
    m.wait_ms(1000);
    m.at_step([&m] {
        m.expect_text(1, 25, " F1=Help Toggle │ F2=Chat │ F7=+5Min │ F8=-5Min │ F10=Eject │", 7, 1);
        m.expect_text(77, 25, "60", 7, 1);
    });
    m.type(f_key(1));
    m.wait_ms(1000);
    EXPECT_EQ(kWaitingForInput, m.run());
    m.expect_text(1, 25, "TAVO REN ", 7, 1);
    m.expect_text(23, 25, "Tool-Shack Solitaire v1.2 - Node 1", 7, 1);
}

// Given F10 at the menu, we expect the eject message for 1.5 seconds and
// code 0.
TEST(CallGuardRun, F10EjectsAtTheMenu) {
    TestMachine m;
    to_the_menu(m);
    int64_t pressed = 0;
    m.at_step([&m, &pressed] { pressed = m.elapsed_ms(); });
    m.type(f_key(10));
    EXPECT_EQ(0, m.run());
    m.expect_text(1, 24, "The SYSOP has terminated the game and is returning you to the BBS!", 15,
                  0);
    EXPECT_GE(m.elapsed_ms() - pressed, 1500);
    EXPECT_LT(m.elapsed_ms() - pressed, 2000);
}

struct SignalCase {
    int signal_number;
    bool holds_lock;
    bool carrier_notice;
    bool lock_remains;
};

// Given SIGHUP or SIGTERM at the menu, we expect code 0; a hang-up is the
// caller's line dropping (the carrier notice); the lock file goes only when
// this node holds it.
TEST(CallGuardRun, HangUpIsCarrierLossAndTerminationEndsQuietly) {
    const SignalCase cases[] = {{SIGHUP, true, true, false},
                                {SIGHUP, false, true, true},
                                {SIGTERM, true, false, false},
                                {SIGTERM, false, false, true}};
    for (const SignalCase& c : cases) {
        TestMachine m;
        to_the_menu(m);
        m.at_step([&m, &c] {
            m.write_file("Toolshac", "");
            door_session.holds_lock = c.holds_lock;
            request_termination(c.signal_number);
        });
        EXPECT_EQ(0, m.run()) << c.signal_number;
        EXPECT_EQ(c.carrier_notice,
                  m.screen_utf8().find("Carrier Dropped, returning to BBS.") != std::string::npos)
            << c.signal_number;
        EXPECT_EQ(c.lock_remains, m.has_file("Toolshac")) << c.signal_number << " " << c.holds_lock;
    }
}

// ---- a remote caller (DOOR.SYS on COM1) ------------------------------------

std::string door_sys(int minutes) {
    std::string text;
    for (int line = 1; line <= 20; ++line) {
        std::string l;
        if (line == 1) l = "COM1:";
        if (line == 5) l = "9600";
        if (line == 10) l = "John Smith";
        if (line == 19) l = std::to_string(minutes);
        if (line == 20) l = "GR";
        if (l.empty()) l = "0";
        text += l + "\r\n";
    }
    return text;
}

void remote_setup(TestMachine& m, int minutes) {
    m.use_sample_setup();
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    const std::size_t at = cfg.find("BBSTYPE LOCAL");
    ASSERT_NE(std::string::npos, at);
    cfg.replace(at, 13, "BBSTYPE DOORSYS");
    m.write_file("TOOLSHAC.CFG", cfg);
    m.write_file("DOOR.SYS", door_sys(minutes));
    m.wait_ms(3000);      // the RIP probe at start-up takes what the caller sends
    m.caller_types(" ");  // past the title screen
}

// Given a chat opened with F2 at the menu, we expect the caller's keys in
// yellow and the sysop's in light cyan on both screens, and after Escape
// rows 19-24 blank on both, the rest of the menu as it was.
TEST(CallGuardRun, ChatFromBothSidesOnBothScreens) {
    TestMachine m;
    remote_setup(m, 30);
    std::vector<std::string> before;
    m.at_step([&m, &before] {
        for (int y = 19; y <= 24; ++y) before.push_back(m.row_utf8(y));
    });
    m.type(f_key(2));
    m.caller_types("Hello sysop");
    m.type("\rHi John");
    m.caller_types("\rbye");
    m.at_step([&m] {
        CallerScreen caller;
        caller.feed(m.sent());
        m.expect_text(1, 19, " The SYSOP wants to chat with you.       [ESC] to exit.", 0, 6);
        m.expect_text(1, 20, "»", 7, 0);
        m.expect_text(2, 20, "Hello sysop", 14, 0);
        m.expect_text(1, 21, "»", 11, 0);
        m.expect_text(2, 21, "Hi John", 11, 0);
        m.expect_text(1, 22, "»", 14, 0);
        m.expect_text(2, 22, "bye", 14, 0);
        expect_caller_matches_local(m, caller);
        m.expect_text(1, 25, "JOHN SMITH", 7, 1);
        EXPECT_NE("JOHN SMITH", caller.row_utf8(25).substr(0, 10));
    });
    m.type("\x1b");
    EXPECT_EQ(kWaitingForInput, m.run());
    CallerScreen caller;
    caller.feed(m.sent());
    // The rows the chat used show again what they held before it.
    ASSERT_EQ(6u, before.size());
    for (int y = 19; y <= 24; ++y) {
        EXPECT_EQ(before[y - 19], m.row_utf8(y)) << y;
        EXPECT_EQ(before[y - 19], caller.row_utf8(y)) << y;
    }
    m.expect_text(32, 10, "M A I N   M E N U", -1, -1);
    expect_caller_matches_local(m, caller);
    EXPECT_TRUE(door_session.chat_happened);
}

// Given a remote caller whose time runs out, we expect CR LF as the last
// bytes the caller gets and code 0.
TEST(CallGuardRun, TimeUpSendsAnEmptyLineToTheCaller) {
    TestMachine m;
    remote_setup(m, 2);
    m.wait_ms(10 * 60'000);
    EXPECT_EQ(0, m.run());
    ASSERT_GE(m.sent().size(), 2u);
    EXPECT_EQ("\r\n", m.sent().substr(m.sent().size() - 2));
    EXPECT_LT(m.elapsed_ms(), 2 * 60'000 + 1000);
}

// Given the caller hanging up at the menu, we expect the local notice, no
// byte sent after it, and code 0.
TEST(CallGuardRun, CarrierLossAtTheMenu) {
    TestMachine m;
    remote_setup(m, 30);
    std::size_t sent_before = 0;
    m.at_step([&m, &sent_before] { sent_before = m.sent().size(); });
    m.hang_up();
    EXPECT_EQ(0, m.run());
    EXPECT_NE(std::string::npos, m.screen_utf8().find("Carrier Dropped, returning to BBS."));
    EXPECT_EQ(sent_before, m.sent().size());
}

}  // namespace
