// Time on the console host: BIOS ticks from the performance counter, counted
// from the local time of day at start; the date, time of day, calendar and
// time zone from Windows, not from the C library's TZ rules.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace win32 {

// The program's own clock: the performance counter from the moment of start.
class console_clock {
public:
    // The counter and the time of day read now.
    void start();
    // Nanoseconds since start.
    int64_t now_ns() const;
    // The timer's counts (pit_hz a second) since midnight.
    uint64_t counts_now() const;

private:
    int64_t counter_hz_ = 1;
    int64_t start_counter_ = 0;
    uint64_t start_counts_of_day_ = 0;
};

// The local date and time of day as DOS gives them.
pc::dos_date local_date();
pc::dos_time local_time_of_day();
// Seconds since 1970-01-01 UTC, now and of a local date and time (-1 when
// the system cannot say).
int64_t calendar_seconds_now();
int64_t calendar_seconds_of_local(const pc::dos_date& d, const pc::dos_time& t);

}  // namespace win32
