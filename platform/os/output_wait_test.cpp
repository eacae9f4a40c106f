// Output to a caller who stops reading: the wire waits in poll() for the
// line, never in a blocking write, and gives up on its own deadlines.  A
// real socketpair with a small buffer; the settable clock makes the minute
// of the stall rule pass at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/os/channels.h"
#include "platform/os/signal_poll.h"
#include "platform/os/test_clock.h"
#include "platform/os/wait.h"

namespace {

class StalledCaller : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv_));
        const int small = 4096;
        setsockopt(sv_[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
        setsockopt(sv_[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        clear_termination_request();
        clock_use_fake(2026, 12, 15, 10, 0, 0);
        ASSERT_TRUE(wire_open_socket(sv_[0]));
        caller_line.telnet_output = false;
        start_ = clock_monotonic_ms();
    }
    void TearDown() override {
        set_wait_deadline_hook(nullptr, nullptr);
        wire_close();
        clear_termination_request();
        clock_use_real();
        if (sv_[0] >= 0) ::close(sv_[0]);
        if (sv_[1] >= 0) ::close(sv_[1]);
    }
    // Far more than the socket holds.
    static void queue_a_screenful_many_times() { caller_line.out.assign(1 << 20, 'R'); }
    int sv_[2] = {-1, -1};
    int64_t start_ = 0;
};

int64_t due_at = -1;
int due_calls = 0;

// Given a caller who reads nothing, we expect the flush to give up after a
// minute without progress: the carrier is gone, a hang-up is asked for (the
// door's carrier-loss end), the pending output is dropped.
TEST_F(StalledCaller, AMinuteWithoutProgressIsAHangUp) {
    queue_a_screenful_many_times();
    wire_flush_output();
    EXPECT_FALSE(caller_line.carrier);
    EXPECT_EQ(SIGHUP, termination_requested());
    EXPECT_TRUE(caller_line.out.empty());
    const int64_t waited = clock_monotonic_ms() - start_;
    EXPECT_GE(waited, 60'000);
    EXPECT_LT(waited, 62'000);
}

std::size_t most_queued = 0;
struct QueueWithoutEnd {};

// Given a caller who sends DO ECHO, DONT ECHO without pause and reads
// nothing, we expect the answers to stay within the output bound (the
// caller's requests stop being read while they wait) and the stalled-output
// end after a minute, as for any caller who stopped reading.
TEST_F(StalledCaller, NegotiatingWithoutReadingIsBoundedAndEnded) {
    const pid_t flood = fork();
    if (flood == 0) {
        ::close(sv_[0]);
        std::string requests;
        for (int i = 0; i < 512; ++i) requests += "\xff\xfd\x01\xff\xfe\x01";
        // 16 MB of requests, then the line stays open without a word more.
        for (int i = 0; i < 16 * 1024 * 1024 / static_cast<int>(requests.size()); ++i)
            if (::write(sv_[1], requests.data(), requests.size()) <= 0) _exit(0);
        pause();
        _exit(0);
    }
    ::close(sv_[1]);
    sv_[1] = -1;
    // Looks at the queue whenever the output wait's time moves on; a queue
    // far beyond the bound ends the test.
    most_queued = 0;
    set_wait_deadline_hook([] { return clock_monotonic_ms() + 100; },
                           [] {
                               most_queued = std::max(most_queued, caller_line.out.size());
                               if (caller_line.out.size() > (1u << 20)) throw QueueWithoutEnd{};
                           });
    bool grew_without_end = false;
    try {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (caller_line.carrier && std::chrono::steady_clock::now() < give_up) {
            wire_byte_waiting();
            most_queued = std::max(most_queued, caller_line.out.size());
            if (!caller_line.out.empty()) wire_flush_output();
        }
    } catch (const QueueWithoutEnd&) {
        grew_without_end = true;
    }
    ::close(sv_[0]);
    sv_[0] = -1;
    kill(flood, SIGKILL);
    waitpid(flood, nullptr, 0);
    EXPECT_FALSE(grew_without_end);
    EXPECT_GT(most_queued, 4096u) << "the answers did queue up";
    // The bound (twice the 64 KiB flush size) and the answers of one read.
    EXPECT_LE(most_queued, 2 * 65536u + 2048u);
    EXPECT_FALSE(caller_line.carrier);
    EXPECT_EQ(SIGHUP, termination_requested());
}

// Given a caller who reads slowly (some bytes every 50 s), we expect no
// hang-up: progress restarts the minute.
TEST_F(StalledCaller, SlowProgressIsNoHangUp) {
    caller_line.out.assign(12'000, 'R');
    due_at = start_ + 50'000;
    // The bite itself: read from the peer in the due hook's place.
    static int peer;
    peer = sv_[1];
    set_wait_deadline_hook([] { return due_at; },
                           [] {
                               char buf[8192];
                               (void)!::read(peer, buf, sizeof buf);
                               due_at += 50'000;
                               ++due_calls;
                           });
    due_calls = 0;
    wire_flush_output();
    EXPECT_TRUE(caller_line.carrier) << "progress every 50 s keeps the caller";
    EXPECT_TRUE(caller_line.out.empty());
    EXPECT_EQ(0, termination_requested());
    EXPECT_GE(due_calls, 1);
}

// Given the door's own deadline every 20 s (named as the call clock names
// its minutes: always the next one after now) and its second one the time
// limit, we expect both served from inside the wait, before the stall rule.
TEST_F(StalledCaller, TheDoorsDeadlineIsServedWhileOutputWaits) {
    queue_a_screenful_many_times();
    due_at = start_;
    due_calls = 0;
    set_wait_deadline_hook(
        [] { return due_at + ((clock_monotonic_ms() - due_at) / 20'000 + 1) * 20'000; },
        [] {
            if (++due_calls == 2) end_program(7);
        });
    int code = -1;
    try {
        wire_flush_output();
    } catch (const ProgramEnd& e) {
        code = e.code;
    }
    EXPECT_EQ(7, code);
    EXPECT_EQ(2, due_calls);
    EXPECT_EQ(40'000, clock_monotonic_ms() - start_) << "served on each deadline";
    EXPECT_TRUE(caller_line.carrier);
}

// Given SIGTERM while output waits, we expect the wait to end at once
// through the termination hook.
TEST_F(StalledCaller, TerminationEndsTheWait) {
    queue_a_screenful_many_times();
    set_termination_hook([](int sig) { end_program(100 + sig); });
    request_termination(SIGTERM);
    int code = -1;
    try {
        wire_flush_output();
    } catch (const ProgramEnd& e) {
        code = e.code;
    }
    set_termination_hook(nullptr);
    EXPECT_EQ(100 + SIGTERM, code);
    EXPECT_LT(clock_monotonic_ms() - start_, 1000);
}

// Given the program's end, we expect the last flush bounded by its limit,
// and no termination served from inside it.
TEST_F(StalledCaller, TheFinalFlushWaitsTwoSecondsAtMost) {
    queue_a_screenful_many_times();
    request_termination(SIGTERM);
    wire_set_final_flush_limit(2000);
    wire_flush_output();
    const int64_t waited = clock_monotonic_ms() - start_;
    EXPECT_GE(waited, 2000);
    EXPECT_LT(waited, 3100);
    EXPECT_TRUE(caller_line.out.empty());
    EXPECT_EQ(SIGTERM, termination_requested()) << "left for the program's end";
}

// Given a caller who shuts the line while output waits, we expect the
// carrier gone at once, not after a minute.
TEST_F(StalledCaller, AHangUpEndsTheWait) {
    queue_a_screenful_many_times();
    ::close(sv_[1]);
    sv_[1] = -1;
    wire_flush_output();
    EXPECT_FALSE(caller_line.carrier);
    EXPECT_LT(clock_monotonic_ms() - start_, 1000);
}

// Given a descriptor the BBS shares (a pipe standing in for its line), we
// expect its flags as they were after a write that could not finish.
TEST(SharedDescriptor, KeepsItsOwnFlags) {
    int p[2];
    ASSERT_EQ(0, pipe(p));
    const int before = fcntl(p[1], F_GETFL);
    ASSERT_FALSE(before & O_NONBLOCK);
    clock_use_fake(2026, 12, 15, 10, 0, 0);
    clear_termination_request();
    wire_open_stream(p[0], p[1], false);
    caller_line.out.assign(1 << 20, 'x');
    wire_set_final_flush_limit(100);
    wire_flush_output();
    EXPECT_EQ(before, fcntl(p[1], F_GETFL));
    wire_close();
    clock_use_real();
    ::close(p[0]);
    ::close(p[1]);
}

// Given a caller who typed far ahead (more than the door holds) and then
// shut the line, we expect the hang-up seen although the typed-ahead input
// is still held back unread.
TEST(TypedAhead, AHangUpIsSeenWhileInputIsHeld) {
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    clock_use_real();
    clear_termination_request();
    ASSERT_TRUE(wire_open_socket(sv[0]));
    const std::string keys(4096, 'R');
    std::size_t sent = 0;
    for (int i = 0; i < 20000 && caller_line.in.size() < 65536; ++i) {
        const ssize_t n = ::send(sv[1], keys.data(), keys.size(), MSG_DONTWAIT);
        if (n > 0) sent += static_cast<std::size_t>(n);
        wire_carrier();  // reads what has come, while there is room
        usleep(50);
    }
    ASSERT_GE(caller_line.in.size(), 65536u) << "the door holds what it may";
    ::shutdown(sv[1], SHUT_WR);
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        usleep(1000);
        gone = !wire_carrier();
    }
    EXPECT_TRUE(gone) << sent << " bytes typed ahead";
    EXPECT_EQ(SIGHUP, termination_requested());
    wire_close();
    clear_termination_request();
    ::close(sv[0]);
    ::close(sv[1]);
}

}  // namespace
