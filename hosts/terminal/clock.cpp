// The terminal host's clock.
#include "hosts/terminal/clock.h"

#include <ctime>

#include "hosts/common/timer.h"

namespace terminal {

using hosts::pit_hz;

// Two clock readings taken together at construction tie the monotonic clock to local time. settle
// turns the wall-clock one into timer counts since midnight, once, and counts_now adds the
// monotonic time elapsed since then. The date and time functions read the wall clock afresh, so
// setting the system clock shows in them but not in the counts.
host_clock::host_clock()
{
    struct timespec mono, real;
    clock_gettime(CLOCK_MONOTONIC, &mono);
    clock_gettime(CLOCK_REALTIME, &real);
    start_mono_ns_ = int64_t(mono.tv_sec) * ns_per_s + mono.tv_nsec;
    start_real_s_ = int64_t(real.tv_sec);
    start_real_ns_ = real.tv_nsec;
}

void host_clock::settle() const
{
    if (settled_)
        return;
    struct tm lt;
    time_t secs = time_t(start_real_s_);
    localtime_r(&secs, &lt);
    uint64_t sec_of_day = uint64_t(lt.tm_hour) * 3600 + uint64_t(lt.tm_min) * 60 + uint64_t(lt.tm_sec);
    start_counts_of_day_ = sec_of_day * pit_hz + uint64_t(start_real_ns_) / 1000 * pit_hz / 1000000;
    settled_ = true;
}

int64_t host_clock::now_ns() const
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * ns_per_s + t.tv_nsec;
}

uint64_t host_clock::counts_now() const
{
    settle();
    uint64_t us = uint64_t(now_ns() - start_mono_ns_) / 1000;
    // Whole seconds and leftover microseconds are scaled apart to keep the products small: 2500000
    // us give 2 * pit_hz + 500000 * pit_hz / 1000000. Nothing wraps at midnight.
    return start_counts_of_day_ + us / 1000000 * pit_hz + us % 1000000 * pit_hz / 1000000;
}

pc::dos_date host_clock::date()
{
    time_t t = std::time(nullptr);
    struct tm lt;
    localtime_r(&t, &lt);
    return {uint16_t(lt.tm_year + 1900), uint8_t(lt.tm_mon + 1), uint8_t(lt.tm_mday),
            uint8_t(lt.tm_wday)};
}

pc::dos_time host_clock::time_of_day()
{
    struct timespec real;
    clock_gettime(CLOCK_REALTIME, &real);
    time_t t = real.tv_sec;
    struct tm lt;
    localtime_r(&t, &lt);
    // Nanoseconds become hundredths, rounded down: 987654321 gives 98.
    return {uint8_t(lt.tm_hour), uint8_t(lt.tm_min), uint8_t(lt.tm_sec),
            uint8_t(real.tv_nsec / 10000000)};
}

int64_t host_clock::calendar_seconds()
{
    return int64_t(std::time(nullptr));
}

}  // namespace terminal
