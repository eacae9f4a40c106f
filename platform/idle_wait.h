// The door's one wait.
//
// Every time the door has nothing to do it blocks here, in one poll() on
// every descriptor it serves: the sysop's keyboard, the caller's line (its
// input, its hang-up, and POLLOUT while output is pending) and any extra
// descriptor a module has added, with a timeout at the earliest real
// deadline the caller of the wait names (the next minute of the call clock,
// a lone Escape, the end of a probe).  SIGTERM, SIGHUP and SIGINT end a wait
// at once (the signals are let through only inside the poll, so none is
// missed between the check and the sleep).
//
// Joining the wait (for example a watcher's listening socket): call
//   wait_add_source(fd, POLLIN, serve);
// and `serve(fd, revents)` runs inside the wait whenever the descriptor is
// ready; wait_remove_source(fd) takes it out again.  A source costs nothing
// while none is added.  The serve function must not block; it may add or
// remove sources.  Sources are served in every real wait, including the
// short yields, but not while the door is blocked writing to the caller.
//
// Tests replace the waiting with a hook that moves the fake clock and feeds
// the next scripted input; on the fake clock without a hook a wait simply
// moves the clock on to its deadline.
#pragma once

#include <cstdint>

// Waits up to max_ms, returning early on input.  Output is flushed first.
void idle_wait(int max_ms);
// True once after a wait that ended because input arrived.
bool idle_wait_saw_input();
// The monotonic time at which the last real wait ended with no input on the
// keyboard or the wire: until the clock moves on, nobody needs to look again.
int64_t idle_wait_quiet_at();

using IdleHook = void (*)(int ms);
void set_idle_hook(IdleHook hook);  // nullptr: the real wait

// Called at every wait when SIGTERM or SIGHUP has arrived; never returns.
using TerminationHook = void (*)(int signal_number);
void set_termination_hook(TerminationHook hook);
void check_termination();

// ---- the one blocking wait ------------------------------------------------

// True when waits really block: no test hook and the real clock.
bool wait_is_real();

// Blocks until input on the keyboard or the caller's line (or a hang-up),
// or until the monotonic time deadline_ms (clock_monotonic_ms()).  Ready
// extra sources are served on the way.  True when input arrived.
bool wait_until(int64_t deadline_ms);

// While the door sits idle in a key wait it names the time it must look
// again; a release of the processor to the multitasker (int 28h, int 2Fh
// 1680h, the DESQview pause) then blocks until that time or input.  With no
// idle deadline (-1) a release is a yield that costs no wall time.
void wait_set_idle_deadline(int64_t deadline_ms);
int64_t wait_idle_deadline();
// The multitasker stand-in's release: `pc_ms` is what the PC gave away; on
// the test clock exactly that passes.
void wait_release_slice(int pc_ms);

// Extra descriptors served inside every real wait.
using WaitServe = void (*)(int fd, short revents);
void wait_add_source(int fd, short events, WaitServe serve);
void wait_remove_source(int fd);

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
