// The termination request and the door's own deadline, as every wait of the
// door sees them: the one wait (platform/os/wait.cpp) and the output wait of the
// caller's line (channels.cpp) both poll through here, so neither needs the
// other.
#pragma once

#include <cstdint>

// Called at every wait when SIGTERM or SIGHUP has arrived; never returns.
using TerminationHook = void (*)(int signal_number);
void set_termination_hook(TerminationHook hook);
void check_termination();

// The door's own deadline while output to the caller is pending: `next`
// gives the monotonic time of the next one (-1 none), `due` runs when it has
// passed (it may end the program: the time limit).
void set_wait_deadline_hook(int64_t (*next)(), void (*due)());
// For the output wait of the caller's line (channels.cpp).
int64_t wait_door_deadline();
void wait_door_deadline_due();

// ppoll() with SIGTERM, SIGHUP and SIGINT let through only while it sleeps
// (and a pending request checked first): returns 0 at once when one is
// already pending.  timeout_ms < 0 waits without end.
int wait_poll(struct pollfd* fds, unsigned long n, int64_t timeout_ms);

// The output wait's look at the caller's line (channels.cpp): wait_poll on
// the real wait; the test wait only looks and moves its clock on.
using LinePoll = int (*)(struct pollfd* fds, unsigned long n, int64_t timeout_ms);
void set_line_poll(LinePoll poll);  // nullptr: wait_poll
int wait_line_poll(struct pollfd* fds, unsigned long n, int64_t timeout_ms);
