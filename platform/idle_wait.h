// Waiting while idle: give the processor away for a few milliseconds, coming
// back at once when the sysop's keyboard or the caller's wire has input.
// Output is flushed first.  Tests replace the wait with a hook that moves
// the fake clock and feeds the next scripted input.
#pragma once

#include <cstdint>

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
