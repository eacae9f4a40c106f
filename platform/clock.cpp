// Clock stand-in: local time on Linux, or a settable clock for tests.
#include "platform/clock.h"

#include <time.h>

#include <ctime>

namespace {

// Gives date, time of day, a monotonic count and sleep from the system's clocks, or from one
// settable millisecond count while the fake is on. Sleeping or advancing the fake moves all its
// readings together. A wall step is kept in a separate field that only the date and time of day
// add in, so measured intervals are unaffected.
struct FakeClock {
    bool on = false;
    int64_t ms = 0;            // milliseconds since 1970-01-01 00:00 of the fake local time
    int64_t wall_step_ms = 0;  // the wall clock's steps since it was set
};
FakeClock fake;

std::tm local_now(int* hundredths) {
    std::tm tm{};
    if (fake.on) {
        const int64_t wall = fake.ms + fake.wall_step_ms;
        const time_t secs = static_cast<time_t>(wall / 1000);
        // The fake count already stands for local time, so it is split as UTC; localtime_r would
        // shift it by the machine's time zone.
        gmtime_r(&secs, &tm);
        *hundredths = static_cast<int>((wall % 1000) / 10);
        return tm;
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    localtime_r(&ts.tv_sec, &tm);
    *hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    return tm;
}

}  // namespace

DosDate clock_date() {
    int h = 0;
    const std::tm tm = local_now(&h);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

DosTime clock_time() {
    int h = 0;
    const std::tm tm = local_now(&h);
    return {tm.tm_hour, tm.tm_min, tm.tm_sec, h};
}

void clock_sleep_ms(int ms) {
    if (ms <= 0) return;
    if (fake.on) {
        fake.ms += ms;
        return;
    }
    // For example, 1500 ms becomes 1 s and 500000000 ns.
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep writes the time left back into ts, so the loop sleeps only the
    // remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

int64_t clock_monotonic_ms() {
    if (fake.on) return fake.ms;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void clock_use_fake(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    fake.on = true;
    fake.ms = static_cast<int64_t>(timegm(&tm)) * 1000;
    fake.wall_step_ms = 0;
}

void clock_step_wall_ms(int64_t ms) {
    fake.wall_step_ms += ms;
}

void clock_advance_ms(int64_t ms) {
    fake.ms += ms;
}
void clock_use_real() {
    fake.on = false;
}
bool clock_is_fake() {
    return fake.on;
}
