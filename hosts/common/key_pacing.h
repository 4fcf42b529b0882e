// How a host paces the programs' looks at the keyboard, the same on every
// host: a look that finds nothing lets a little time pass (more when the
// program polls again and again without waiting), the looks right after a
// sleep cost nothing (the sleep already waited for input; so does the look
// right after an empty look that let time pass), and a wait for
// input ends at the first input that came after the last one it saw.
#pragma once
#include <cstdint>

#include "hosts/common/timer.h"

namespace hosts {

class key_pacing {
public:
    static constexpr int64_t tick_ns = int64_t(tick_counts * 1000000000ull / pit_hz);  // about 54.9 ms

    // Input was taken in: a key, a click, a break.
    void arrived() { arrivals_++; }
    // Whether input came since the last time this said so.
    bool news()
    {
        if (arrivals_ == seen_)
            return false;
        seen_ = arrivals_;
        return true;
    }

    // A key was found or is read: the polling starts again from short sleeps.
    void key_found() { empty_polls_ = 0; }
    // A sleep begins (ticks pass, or a wait for input).
    void slept()
    {
        empty_polls_ = 0;
        free_polls_ = free_polls_after_sleep;
    }
    // An empty look at the keyboard that answers at once: true for the
    // end-of-wait checks right after a sleep.
    bool free_poll()
    {
        if (free_polls_ == 0)
            return false;
        free_polls_--;
        return true;
    }
    // How long any other empty look lets pass. The look after it answers
    // at once: a program that looks twice a step (the break, then a key)
    // sleeps once a step.
    int64_t empty_poll_ns()
    {
        empty_polls_++;
        if (free_polls_ == 0)
            free_polls_ = 1;
        return empty_polls_ > 3 ? tick_ns / 4 : tick_ns / 16;
    }

    // How long a wait for input sleeps at most from timer count `now` towards
    // `until` (later than now): far-off moments an hour at a time.
    static int64_t sleep_ns(uint64_t now, uint64_t until)
    {
        uint64_t left = until - now;
        constexpr uint64_t hour = pit_hz * 3600;
        return left > hour ? int64_t(3600) * 1000000000LL : int64_t(left * 1000000000ull / pit_hz) + 1;
    }

private:
    uint64_t arrivals_ = 0, seen_ = 0;
    int empty_polls_ = 0;  // empty looks since the last sleep or key
    // The end-of-wait checks after a step's sleep make up to four.
    static constexpr int free_polls_after_sleep = 4;
    int free_polls_ = 0;
};

}  // namespace hosts
