// Waiting while idle: give the processor away for a few milliseconds, coming
// back at once when the sysop's keyboard or the caller's wire has input.
// Output is flushed first.  Tests replace the wait with a hook that moves
// the fake clock and feeds the next scripted input.
#pragma once

void idle_wait(int max_ms);
// True once after a wait that ended because input arrived.
bool idle_wait_saw_input();

using IdleHook = void (*)(int ms);
void set_idle_hook(IdleHook hook);  // nullptr: the real wait

// Called at every wait when SIGTERM or SIGHUP has arrived; never returns.
using TerminationHook = void (*)(int signal_number);
void set_termination_hook(TerminationHook hook);
void check_termination();
