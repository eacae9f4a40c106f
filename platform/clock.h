// The PC's clock: date with weekday, time of day with hundredths, and the
// millisecond sleep.  Real runs read the local time; tests set a fake clock
// that only moves when told to or when the program waits.  The clock only
// tells time and sleeps: the delay that flushes output first is the wait's
// (wait_delay in idle_wait.h).
#pragma once

#include <cstdint>

struct DosDate {
    int year;
    int month;    // 1-12
    int day;      // 1-31
    int weekday;  // 0 Sunday .. 6 Saturday
};

struct DosTime {
    int hour;
    int minute;
    int second;
    int hundredths;
};

DosDate clock_date();
DosTime clock_time();

// Sleeps ms milliseconds.  On the fake clock the time simply moves on.
void clock_sleep_ms(int ms);

// Milliseconds from an arbitrary start, never going back.  Follows the fake
// clock when it is on.
int64_t clock_monotonic_ms();

// ---- the settable clock, for tests --------------------------------------
void clock_use_fake(int year, int month, int day, int hour, int minute, int second);
void clock_advance_ms(int64_t ms);
// Steps the fake wall clock (date and time of day) without moving the
// monotonic clock, as an NTP or sysop step of the time does.
void clock_step_wall_ms(int64_t ms);
void clock_use_real();
bool clock_is_fake();
