// The waits of a test: the hook or the test clock instead of poll().
#include "platform/os/test_wait.h"

#include <poll.h>

#include <algorithm>
#include <cstdint>

#include "platform/core/clock.h"
#include "platform/os/signal_poll.h"
#include "platform/os/wait.h"
#include "platform/watch_socket/watch_server.h"

namespace {

IdleHook idle_hook = nullptr;
bool clock_fake = false;

bool test_until(int64_t left, bool) {
    watch_serve_now();  // watchers without the poll
    if (idle_hook) {
        idle_hook(static_cast<int>(std::min<int64_t>(left, 1'000'000)));
        return false;
    }
    clock_sleep_ms(left);
    return false;
}

void test_idle(int max_ms) {
    watch_serve_now();  // watchers without the poll
    if (idle_hook) {
        idle_hook(max_ms);
        return;
    }
    clock_sleep_ms(max_ms);
}

// On the test clock exactly what the PC gave away passes.
void test_release_slice(int pc_ms) {
    idle_wait(pc_ms);
}

void test_pause(int pause_ms, int64_t (*)(), bool) {
    idle_wait(pause_ms);
}

bool test_give_slice_until(int64_t (*)(), void (*give)()) {
    give();
    return false;
}

// The polls as the PC made them.
void test_polled(const PolledWait& wait) {
    for (int poll = 1; poll <= wait.polls; ++poll) {
        const int got = wait.poll_once();
        if (got == kPollNothing && poll % wait.slice_every == 0) wait.slice();
        wait_delay(wait.gap_ms);
        if (got == kPollDone) break;
    }
}

// On the test clock the line is only looked at; the time moves on.
int test_line_poll(pollfd* fds, unsigned long n, int64_t timeout_ms) {
    const int rc = wait_poll(fds, n, 0);
    if (rc == 0) clock_sleep_ms(std::max<int64_t>(1, std::min<int64_t>(timeout_ms, 1000)));
    return rc;
}

constexpr WaitSource kTestWait{
    test_until, test_idle, test_release_slice, test_pause, test_give_slice_until, test_polled};

// The only place that knows both: the test wait is on while a hook is set
// or the test clock runs, and the output wait only looks on the test clock.
void refresh_source() {
    wait_set_source(idle_hook || clock_fake ? &kTestWait : nullptr);
    set_line_poll(clock_fake ? test_line_poll : nullptr);
}

}  // namespace

void set_idle_hook(IdleHook hook) {
    idle_hook = hook;
    refresh_source();
}

void test_wait_follow_clock(bool on) {
    clock_fake = on;
    refresh_source();
}
