// The test source of the one wait (platform/os/wait.h).  A test replaces the
// waiting with a hook that moves the fake clock and feeds the next scripted
// input; on the test clock without a hook a wait simply moves the clock on
// to its deadline, and the output wait only looks at the line.  The source
// stays set while either is on.
#pragma once

using IdleHook = void (*)(int ms);
void set_idle_hook(IdleHook hook);  // nullptr: none

// The test clock (test_clock.h) tells the wait when it goes on and off.
void test_wait_follow_clock(bool on);
