// The test clock: a fake local time in milliseconds that moves only when a
// test or a wait moves it.
#include "platform/os/test_clock.h"

#include <time.h>

#include <ctime>

#include "platform/core/clock.h"
#include "platform/os/test_wait.h"

namespace {

struct FakeClock {
    int64_t ms = 0;            // milliseconds since 1970-01-01 00:00 of the fake local time
    int64_t wall_step_ms = 0;  // the wall clock's steps since it was set
};
FakeClock fake;

std::tm fake_local_now(int* hundredths) {
    std::tm tm{};
    const int64_t wall = fake.ms + fake.wall_step_ms;
    const time_t secs = static_cast<time_t>(wall / 1000);
    gmtime_r(&secs, &tm);
    *hundredths = static_cast<int>((wall % 1000) / 10);
    return tm;
}

int64_t fake_monotonic_ms() {
    return fake.ms;
}

// A sleep on the test clock: the time simply moves on.
void fake_sleep_ms(int64_t ms) {
    fake.ms += ms;
}

constexpr ClockSource kTestClock{fake_local_now, fake_monotonic_ms, fake_sleep_ms};

}  // namespace

void clock_use_fake(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    fake.ms = static_cast<int64_t>(timegm(&tm)) * 1000;
    fake.wall_step_ms = 0;
    clock_set_source(&kTestClock);
    test_wait_follow_clock(true);
}

void clock_step_wall_ms(int64_t ms) {
    fake.wall_step_ms += ms;
}

void clock_advance_ms(int64_t ms) {
    fake.ms += ms;
}
void clock_use_real() {
    clock_set_source(nullptr);
    test_wait_follow_clock(false);
}
