// The settable clock for tests, behind the clock's one seam (clock.h): a
// local date and time that only move when told to or when the program
// waits.  While it is on, the one wait moves it on instead of sleeping
// (test_wait.h).
#pragma once

#include <cstdint>

void clock_use_fake(int year, int month, int day, int hour, int minute, int second);
void clock_advance_ms(int64_t ms);
// Steps the fake wall clock (date and time of day) without moving the
// monotonic clock, as an NTP or sysop step of the time does.
void clock_step_wall_ms(int64_t ms);
void clock_use_real();
