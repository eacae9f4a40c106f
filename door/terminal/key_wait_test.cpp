// The key wait on Linux: one blocking wait on the caller's line until the
// door's next deadline.  Real time, a real socketpair for the caller's line;
// every wait here is a fraction of a second.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <thread>

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/environment.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/multiplexer.h"

namespace {

int64_t now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

int refreshes = 0;
int time_checks = 0;
int64_t deadline = -1;
int64_t (*next_minute)() = [] { return deadline; };

class BlockingKeyWait : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv_));
        clock_use_real();
        set_idle_hook(nullptr);
        clear_termination_request();
        screen_reset();
        console_use_null();
        keyboard_use_none();
        ASSERT_TRUE(wire_open_socket(sv_[0]));
        link_reset();
        door_session = DoorSession{};
        door_session.status_redraw = false;
        terminal_reset();
        multiplexer_answer_as(Environment::plain_dos);
        detect_multitasker();
        door_hooks = DoorHooks{};
        door_hooks.give_slice = door_give_slice;
        door_hooks.carrier_lost = [] { end_program(42); };
        door_hooks.update_status = [] { ++refreshes; };
        door_hooks.check_time = [] { ++time_checks; };
        door_hooks.next_deadline = next_minute;
        refreshes = time_checks = 0;
        deadline = now_ms() + 60'000;
    }
    void TearDown() override {
        if (peer_.joinable()) peer_.join();
        door_hooks = DoorHooks{};
        wire_close();
        ::close(sv_[0]);
        if (sv_[1] >= 0) ::close(sv_[1]);
    }
    // The caller's side does `act` after `ms`.
    void later(int ms, void (*act)(int fd)) {
        const int fd = sv_[1];
        peer_ = std::thread([=] {
            usleep(static_cast<useconds_t>(ms) * 1000);
            act(fd);
        });
    }
    // The CPU time this thread has used, in ms.
    static double cpu_ms() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) * 1000 + static_cast<double>(ts.tv_nsec) / 1e6;
    }
    int sv_[2] = {-1, -1};
    std::thread peer_;
};

// Given a key that arrives while the door is blocked, we expect it read at
// once, and the wait asleep meanwhile (one refresh, at the start; next to
// no CPU).
TEST_F(BlockingKeyWait, AKeyIsReadAtOnce) {
    door_session.status_enabled = true;
    later(300, [](int fd) { (void)!::write(fd, "x", 1); });
    const int64_t t0 = now_ms();
    const double c0 = cpu_ms();
    EXPECT_EQ('x', door_read_key());
    const int64_t took = now_ms() - t0;
    EXPECT_GE(took, 290);
    EXPECT_LT(took, 300 + 1000) << "read at once, not on the minute";
    EXPECT_EQ(1, refreshes);
    EXPECT_LT(cpu_ms() - c0, 50.0) << "asleep, not polling";
}

// Given the caller hanging up while the door is blocked, we expect the
// carrier loss seen at once.
TEST_F(BlockingKeyWait, AHangUpIsSeenWhileBlocked) {
    later(200, [](int fd) { ::shutdown(fd, SHUT_RDWR); });
    const int64_t t0 = now_ms();
    int code = -1;
    try {
        door_read_key();
    } catch (const ProgramEnd& e) {
        code = e.code;
    }
    EXPECT_EQ(42, code);
    EXPECT_LT(now_ms() - t0, 200 + 1000);
}

// Given the door's next minute 250 ms ahead, we expect the status line
// refreshed on it while the wait goes on, and with the status line off the
// time limit checked on it instead.
TEST_F(BlockingKeyWait, TheMinuteIsServedOnItsDeadline) {
    for (const bool status_on : {true, false}) {
        refreshes = time_checks = 0;
        door_session.status_enabled = status_on;
        deadline = now_ms() + 250;
        later(450, [](int fd) { (void)!::write(fd, "k", 1); });
        // After the deadline has passed once, the next one is a minute away.
        door_hooks.next_deadline = [] {
            if (now_ms() >= deadline) deadline += 60'000;
            return deadline;
        };
        EXPECT_EQ('k', door_read_key());
        peer_.join();
        EXPECT_EQ(status_on ? 2 : 0, refreshes) << "status on: " << status_on;
        EXPECT_EQ(status_on ? 0 : 2, time_checks) << "status on: " << status_on;
    }
}

// Given the play loop asking again and again with no key, we expect it to
// sleep until the key comes rather than spin.
TEST_F(BlockingKeyWait, ThePlayLoopsQuestionSleeps) {
    later(300, [](int fd) { (void)!::write(fd, "4", 1); });
    const int64_t t0 = now_ms();
    int asked = 0;
    while (!door_key_waiting()) ++asked;
    EXPECT_LT(now_ms() - t0, 300 + 1000);
    EXPECT_LT(asked, 10) << "each question after the first sleeps until input";
    EXPECT_EQ('4', door_read_key());
}

// Given a caller silent after the RIP query, we expect the probe over on
// its deadline (222 ms + 667 x 2 ms), not later.
TEST_F(BlockingKeyWait, TheSilentRipProbeEndsOnItsDeadline) {
    const int64_t t0 = now_ms();
    EXPECT_FALSE(detect_rip());
    const int64_t took = now_ms() - t0;
    EXPECT_GE(took, 1556);
    EXPECT_LT(took, 1556 + 300);
}

// Given a RIP answer of 14 bytes, we expect the probe to end at its 14th
// byte, with the answer read as the polls would read it.
TEST_F(BlockingKeyWait, TheRipAnswerEndsTheProbeEarly) {
    later(300, [](int fd) { (void)!::write(fd, "RIPSCRIP015400\r", 15); });
    const int64_t t0 = now_ms();
    EXPECT_TRUE(detect_rip());
    EXPECT_LT(now_ms() - t0, 300 + 1000);
    EXPECT_FALSE(link_byte_waiting()) << "the byte after the answer dropped";
}

// Given the real call clock 59.7 s into a 30-minute call and the status line
// on, we expect the minutes on row 25 to turn from 30 to 29 on the minute
// while the door is blocked waiting for a key.
TEST_F(BlockingKeyWait, TheStatusLineTurnsOnTheMinute) {
    door_session.status_enabled = true;
    door_session.status_redraw = true;
    door_session.time_allowed = 30;
    door_session.time_limit_on = true;
    door_hooks.update_status = door_update_status;
    door_hooks.next_deadline = door_next_minute_at;
    local_window_game();
    door_start_clock();
    door_session.start_monotonic_ms -= 59'700;
    door_session.start_second_ms = 0;
    later(700, [](int fd) { (void)!::write(fd, "k", 1); });
    EXPECT_EQ('k', door_read_key());
    EXPECT_EQ("29", screen_text(77, 25, 2)) << "refreshed on the minute, before the key";
}

// Given the play loop's question asked again and again, we expect it back
// with "no key" on the minute, so the board's time fields turn then.
TEST_F(BlockingKeyWait, ThePlayLoopSeesTheMinute) {
    door_session.time_allowed = 30;
    door_hooks.next_deadline = door_next_minute_at;
    door_start_clock();
    door_session.start_monotonic_ms -= 59'700;
    door_session.start_second_ms = 0;
    const int64_t t0 = now_ms();
    const int16_t before = door_minutes_left();
    int64_t turned_after = -1;
    while (turned_after < 0 && now_ms() - t0 < 3000) {
        if (door_key_waiting()) break;
        if (door_minutes_left() != before) turned_after = now_ms() - t0;
    }
    EXPECT_EQ(before - 1, door_minutes_left());
    EXPECT_GE(turned_after, 250);
    EXPECT_LT(turned_after, 300 + 1000);
}

}  // namespace
