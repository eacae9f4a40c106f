// The PC's clock: date with weekday, time of day with hundredths, and the
// millisecond sleep.  Real runs read the local time; tests set another
// source behind the same calls (test_clock.h: a clock that only moves when
// told to or when the program waits).  The clock only tells time and
// sleeps: the delay that flushes output first is the wait's (wait_delay in
// platform/os/wait.h).
#pragma once

#include <cstdint>
#include <ctime>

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

// Sleeps ms milliseconds (nothing when ms <= 0).  On the test clock the time
// simply moves on.
void clock_sleep_ms(int64_t ms);

// Milliseconds from an arbitrary start, never going back.
int64_t clock_monotonic_ms();

// Where the time comes from: the real clock, or the test clock.
struct ClockSource {
    std::tm (*local_now)(int* hundredths);  // the local date and time of day
    int64_t (*monotonic_ms)();
    void (*sleep_ms)(int64_t ms);  // ms > 0
};
void clock_set_source(const ClockSource* source);  // nullptr: the real clock
