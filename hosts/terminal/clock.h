// The terminal host's clock: the monotonic clock the waits keep to, the PC's
// timer counts since midnight on it (as the start's local time says), and
// the date and time of day of the wall clock.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace terminal {

class host_clock {
public:
    static constexpr int64_t ns_per_s = 1000000000;

    // Started now: the timer's count at this moment is the local time's.
    host_clock();
    int64_t now_ns() const;
    uint64_t counts_now() const;
    // Works out the local time of the start (reading the time zone), when
    // there is time for it; the first count does it otherwise.
    void settle() const;

    static pc::dos_date date();
    static pc::dos_time time_of_day();
    static int64_t calendar_seconds();

private:
    int64_t start_mono_ns_ = 0;
    int64_t start_real_s_ = 0;
    long start_real_ns_ = 0;
    mutable bool settled_ = false;
    mutable uint64_t start_counts_of_day_ = 0;  // timer counts since midnight at start
};

}  // namespace terminal
