// Clock stand-in: local time on Linux, or the source a test set.
#include "platform/core/clock.h"

#include <time.h>

namespace {

std::tm real_local_now(int* hundredths) {
    std::tm tm{};
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    localtime_r(&ts.tv_sec, &tm);
    *hundredths = static_cast<int>(ts.tv_nsec / 10000000);
    return tm;
}

int64_t real_monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are widened to 64 bits before the multiplication; 12 s and 345678901 ns give 12345.
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void real_sleep_ms(int64_t ms) {
    timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep leaves the remaining time in ts, so each retry sleeps only the
    // rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

constexpr ClockSource kRealClock{real_local_now, real_monotonic_ms, real_sleep_ms};
// Never null, as clock_set_source turns nullptr into the real clock. Only the pointer is kept, so
// a test's source must outlive its use.
const ClockSource* source = &kRealClock;

}  // namespace

void clock_set_source(const ClockSource* new_source) {
    source = new_source ? new_source : &kRealClock;
}

DosDate clock_date() {
    int h = 0;
    const std::tm tm = source->local_now(&h);
    // std::tm counts years from 1900 and months from 0: 126 and 2 become 2026 and 3.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

DosTime clock_time() {
    int h = 0;
    const std::tm tm = source->local_now(&h);
    return {tm.tm_hour, tm.tm_min, tm.tm_sec, h};
}

void clock_sleep_ms(int64_t ms) {
    // A negative time would make nanosleep fail on every try and keep real_sleep_ms looping.
    if (ms <= 0) return;
    source->sleep_ms(ms);
}

int64_t clock_monotonic_ms() {
    return source->monotonic_ms();
}
