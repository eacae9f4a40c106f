// The one wait's seam for more descriptors: a source added is served from
// inside a real wait as soon as it is ready, and costs nothing once removed.
#include "platform/os/wait.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <thread>

#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/pc/keyboard.h"

namespace {

int64_t now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

int served = 0;
char got = 0;

class WaitSources : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(0, pipe(p_));
        clock_use_real();
        set_idle_hook(nullptr);
        clear_termination_request();
        console_use_null();
        keyboard_use_none();
        wire_close();
        served = 0;
        got = 0;
    }
    void TearDown() override {
        if (writer_.joinable()) writer_.join();
        wait_remove_source(p_[0]);
        ::close(p_[0]);
        ::close(p_[1]);
    }
    int p_[2] = {-1, -1};
    std::thread writer_;
};

// Given a watcher's descriptor added to the wait, we expect a wait with a
// far deadline to serve it as soon as it is ready, and to go on sleeping
// once it is removed.
TEST_F(WaitSources, AReadySourceIsServedInsideTheWait) {
    wait_add_source(p_[0], POLLIN, [](int fd, short revents) {
        ++served;
        if (revents & POLLIN) (void)!::read(fd, &got, 1);
    });
    const int wfd = p_[1];
    writer_ = std::thread([wfd] {
        usleep(100'000);
        (void)!::write(wfd, "w", 1);
    });
    const int64_t t0 = now_ms();
    wait_until(t0 + 5000);
    EXPECT_LT(now_ms() - t0, 1000) << "served at once, not on the deadline";
    EXPECT_EQ(1, served);
    EXPECT_EQ('w', got);

    wait_remove_source(p_[0]);
    (void)!::write(p_[1], "x", 1);
    const int64_t t1 = now_ms();
    wait_until(t1 + 150);
    EXPECT_GE(now_ms() - t1, 140) << "a removed source no longer wakes the wait";
    EXPECT_EQ(1, served);
}

// Given a release of the processor while the door is busy (no idle
// deadline), we expect a yield: ready sources served, no wall time spent.
TEST_F(WaitSources, AReleaseWhileBusyIsAYield) {
    wait_add_source(p_[0], POLLIN, [](int fd, short) {
        ++served;
        (void)!::read(fd, &got, 1);
    });
    (void)!::write(p_[1], "y", 1);
    wait_set_idle_deadline(-1);
    const int64_t t0 = now_ms();
    wait_release_slice(1000);  // what a PC would have given away
    EXPECT_LT(now_ms() - t0, 500);
    EXPECT_EQ(1, served);
    // While idle, the release sleeps until the door's deadline.
    wait_set_idle_deadline(now_ms() + 120);
    const int64_t t1 = now_ms();
    wait_release_slice(1000);
    wait_set_idle_deadline(-1);
    EXPECT_GE(now_ms() - t1, 110);
    EXPECT_LT(now_ms() - t1, 900) << "until the door's deadline, not the PC's second";
}

// Given a caller's key that arrives while the door has output queued, we
// expect the wait to end on it at once: the flush before the poll reads
// the key off the socket, and the poll would then see nothing to wake for
// and sleep to the deadline.  A key already waiting before the wait began
// is no reason to wake, so a delay with keys typed ahead still sleeps.
TEST_F(WaitSources, AKeyReadByTheFlushEndsTheWait) {
    int sv[2] = {-1, -1};
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    ASSERT_TRUE(wire_open_socket(sv[0]));
    wire_send(std::string_view("M A I N"));
    ASSERT_EQ(1, ::write(sv[1], " ", 1));

    const int64_t t0 = now_ms();
    EXPECT_TRUE(wait_until(t0 + 5000)) << "the key is input";
    EXPECT_LT(now_ms() - t0, 2500) << "woken by the key, not the deadline";
    char screen[16] = {};
    EXPECT_EQ(7, ::recv(sv[1], screen, sizeof screen, MSG_DONTWAIT));
    EXPECT_STREQ("M A I N", screen);

    const int64_t t1 = now_ms();
    EXPECT_FALSE(wait_until(t1 + 150));
    EXPECT_GE(now_ms() - t1, 140) << "a key typed ahead does not make a delay spin";
    ASSERT_TRUE(wire_byte_waiting());
    EXPECT_EQ(' ', wire_receive());

    wire_close();
    ::close(sv[0]);
    ::close(sv[1]);
}

}  // namespace
