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
// Tests set another source behind the same calls (test_wait.h): a hook that
// moves the fake clock and feeds the next scripted input, or on the fake
// clock without a hook a wait that simply moves the clock on to its deadline.
#pragma once

#include <cstdint>

// Output to the sysop's terminal and to the caller is buffered; this flushes
// both, then tells the watchers.  Called before every wait, delay and end.
void flush_pending_output();

// Waits ms milliseconds, output flushed first (the PC's delay).  On the test
// clock the time simply moves on.
void wait_delay(int ms);

// The keyboard names its input descriptor here (`fd` gives it, -1 when there
// is none; nullptr: no keyboard), so the one wait polls it beside the line.
void wait_set_keyboard_fd(int (*fd)());

// Waits up to max_ms, returning early on input.  Output is flushed first.
void idle_wait(int max_ms);
// True once after a wait that ended because input arrived.
bool idle_wait_saw_input();
// The monotonic time at which the last real wait ended with no input on the
// keyboard or the wire: until the clock moves on, nobody needs to look again.
int64_t idle_wait_quiet_at();

// ---- the one blocking wait ------------------------------------------------

// Blocks until input on the keyboard or the caller's line (or a hang-up),
// or until the monotonic time deadline_ms (clock_monotonic_ms()).  Ready
// extra sources are served on the way.  True when input arrived.
bool wait_until(int64_t deadline_ms);

// While the door sits idle in a key wait it names the time it must look
// again; a release of the processor to the multitasker (int 28h, int 2Fh
// 1680h, the DESQview pause) then blocks until that time or input.  With no
// idle deadline (-1) a release is a yield that costs no wall time.
void wait_set_idle_deadline(int64_t deadline_ms);
// The multitasker stand-in's release: `pc_ms` is what the PC gave away; on
// the test clock exactly that passes.
void wait_release_slice(int pc_ms);

// Extra descriptors served inside every real wait.
using WaitServe = void (*)(int fd, short revents);
void wait_add_source(int fd, short events, WaitServe serve);
void wait_remove_source(int fd);

// ---- the door's waits that the PC made as polling loops --------------------

// The door's wait for a key when it asked again `asked_again_soon` after a
// "no": until `deadline()` or a key; otherwise a pause of pause_ms.
void wait_pause(int pause_ms, int64_t (*deadline)(), bool asked_again_soon);
// The key wait's time slice: `give` runs with the wait's idle deadline set
// to `deadline()` (a release then blocks until it or input).  True when the
// deadline has passed.
bool wait_give_slice_until(int64_t (*deadline)(), void (*give)());

// A PC loop of `polls` looks `gap_ms` apart, giving a time slice every
// `slice_every` empty look; `poll_once` looks once.  On Linux it is one
// blocking wait until the loop's end, ended early by kPollDone.
inline constexpr int kPollNothing = 0;
inline constexpr int kPollTook = 1;  // took a byte
inline constexpr int kPollDone = 2;  // took the last byte it needs
struct PolledWait {
    int polls;
    int gap_ms;
    int slice_every;
    int (*poll_once)();
    void (*slice)();
};
void wait_polled(const PolledWait& wait);

// ---- the wait's source ------------------------------------------------------

// What the waits do: `until` and `idle` once wait_until and idle_wait have
// checked for termination and flushed the output, the others whole.  The
// real wait blocks in poll(); the test wait (test_wait.h) moves the test
// clock or calls the test's hook.
struct WaitSource {
    bool (*until)(int64_t left_ms, bool input_read);  // wait_until
    void (*idle)(int max_ms);                         // idle_wait
    void (*release_slice)(int pc_ms);
    void (*pause)(int pause_ms, int64_t (*deadline)(), bool asked_again_soon);
    bool (*give_slice_until)(int64_t (*deadline)(), void (*give)());
    void (*polled)(const PolledWait& wait);
};
void wait_set_source(const WaitSource* source);  // nullptr: the real wait
