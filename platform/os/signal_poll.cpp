// The termination check, the door's deadline hook and the poll that lets
// the termination signals through only while it sleeps.
#include "platform/os/signal_poll.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>

#include "platform/core/program_end.h"

namespace {
TerminationHook termination_hook = nullptr;

int64_t (*door_next)() = nullptr;
void (*door_due)() = nullptr;
// Set while door_due runs, so a wait made inside it sees no deadline and cannot start the hook
// again.
bool in_door_due = false;

LinePoll line_poll = wait_poll;
}  // namespace

void set_termination_hook(TerminationHook hook) {
    termination_hook = hook;
}

void check_termination() {
    const int sig = termination_requested();
    if (sig == 0) return;
    // Cleared before the hook runs, so a wait made by the hook does not handle the same request
    // again.
    clear_termination_request();
    if (termination_hook) termination_hook(sig);
    end_program(0);
}

int wait_poll(pollfd* fds, unsigned long n, int64_t timeout_ms) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGTERM);
    sigaddset(&block, SIGHUP);
    sigaddset(&block, SIGINT);
    // Blocked before the check: a signal arriving between the check and the sleep stays pending
    // until ppoll swaps in `old`, and then interrupts it.
    sigprocmask(SIG_BLOCK, &block, &old);
    int rc = 0;
    if (termination_requested() == 0) {
        timespec ts{};
        timespec* tp = nullptr;
        if (timeout_ms >= 0) {
            ts.tv_sec = static_cast<time_t>(timeout_ms / 1000);
            // The remainder in nanoseconds: 1500 ms gives 1 s and 500'000'000 ns.
            ts.tv_nsec = static_cast<long>(timeout_ms % 1000) * 1'000'000L;
            tp = &ts;
        }
        rc = ::ppoll(fds, n, tp, &old);
        // An interrupted sleep looks like a timeout to the caller; the request itself is left for
        // check_termination.
        if (rc < 0 && errno == EINTR) rc = 0;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return rc;
}

void set_wait_deadline_hook(int64_t (*next)(), void (*due)()) {
    door_next = next;
    door_due = due;
}

int64_t wait_door_deadline() {
    return door_next && !in_door_due ? door_next() : -1;
}

void wait_door_deadline_due() {
    if (!door_due || in_door_due) return;
    in_door_due = true;
    try {
        door_due();
    } catch (...) {
        // Reset on a throw too: left set, the flag would hide the deadline from every later wait.
        in_door_due = false;
        throw;
    }
    in_door_due = false;
}

void set_line_poll(LinePoll poll) {
    line_poll = poll ? poll : wait_poll;
}

int wait_line_poll(pollfd* fds, unsigned long n, int64_t timeout_ms) {
    return line_poll(fds, n, timeout_ms);
}
