// The time of a wait: the time-out on the timer, the wait-until hour on the
// clock, the countdown, and when a standing wait looks again.
#include "kliv/wait_time.h"

#include "kliv/settings.h"
#include "screen/kit.h"

namespace kliv {

namespace {

// The time-out counts from the start of the wait; a countdown expanded
// before it (for the layout) shows the whole time-out.
bool timeout_counting = false;

// The timer counts in h hundredths of a second (up to a minute), rounded up:
// 1193180 / 100 is 119318 / 10, so 32 bits serve and a 16-bit PC needs no
// 64-bit division.
uint32_t counts_in_hundredths(uint32_t h)
{
    return (h * uint32_t(timer_counts_per_second / 10) + 9) / 10;
}

// The tick in which the clock's second turns next (the time of day moves
// with the ticks).
uint64_t second_turn(pc::machine& m)
{
    pc::dos_time t = m.time_of_day();
    uint64_t turn = m.timer_counts() + counts_in_hundredths(100u - t.hundredths);
    constexpr uint64_t counts_per_tick = 65536;
    return (turn + counts_per_tick - 1) / counts_per_tick * counts_per_tick;
}

// Seconds to the wait-until time: the first minute ahead that matches it
// (today or after midnight), less the seconds of this minute gone; 0 in a
// matching minute, where the wait ends.
long seconds_to_hour(pc::machine& m)
{
    pc::dos_time t = m.time_of_day();
    constexpr int minutes_a_day = 24 * 60;
    int now = t.hour * 60 + t.minute;
    for (int ahead = 0; ahead <= minutes_a_day; ++ahead) {
        int at = (now + ahead) % minutes_a_day;
        if ((settings.wait_hour == 99 || settings.wait_hour == at / 60) &&
            (settings.wait_minute == 99 || settings.wait_minute == at % 60))
            return ahead == 0 ? 0 : ahead * 60L - t.second;
    }
    return -1;
}

}  // namespace

void reset_wait_time() { timeout_counting = false; }

void start_timeout(pc::machine& m)
{
    if (settings.timeout_seconds != 0)
        settings.start_counts = m.timer_counts();
    timeout_counting = true;
}

bool timeout_running()
{
    return settings.timeout_seconds != 0 && !settings.wait_clock_shown;
}

// Kept out of line: each copy of a 64-bit sum is long code on a 16-bit PC.
[[gnu::noinline]] uint64_t timeout_deadline()
{
    return settings.start_counts + uint64_t(settings.timeout_seconds) * timer_counts_per_second;
}

bool timed_out(pc::machine& m)
{
    return timeout_running() && m.timer_counts() >= timeout_deadline();
}

int hour_reached(pc::machine& m)
{
    pc::dos_time now = m.time_of_day();
    bool hour = settings.wait_hour == 99 || settings.wait_hour == now.hour;
    bool minute = settings.wait_minute == 99 || settings.wait_minute == now.minute;
    return hour && minute ? 1 : 0;
}

long countdown_seconds(pc::machine& m)
{
    long left = -1;
    if (timeout_running()) {
        left = settings.timeout_seconds;
        uint64_t now = m.timer_counts(), end = timeout_deadline();
        if (timeout_counting)
            left = now >= end ? 0
                              : long((end - now + timer_counts_per_second - 1) /
                                     timer_counts_per_second);
    }
    if (settings.wait_until_enabled) {
        long to_hour = seconds_to_hour(m);
        if (left < 0 || (to_hour >= 0 && to_hour < left))
            left = to_hour;
    }
    // The wait ends as it reaches 0 (at its next look), so no text shows 0.
    return left == 0 ? 1 : left;
}

uint64_t countdown_turn(pc::machine& m)
{
    uint64_t turn = UINT64_MAX;
    if (timeout_running() && timeout_counting) {
        uint64_t now = m.timer_counts(), end = timeout_deadline();
        // The whole seconds left drop by one when the rest is a whole number.
        if (now < end)
            turn = end - (end - now - 1) / timer_counts_per_second * timer_counts_per_second;
    }
    if (settings.wait_until_enabled) {
        uint64_t next = second_turn(m);
        if (next < turn)
            turn = next;
    }
    return turn;
}

uint64_t next_wait_moment(pc::machine& m, int looks)
{
    uint64_t until = UINT64_MAX;
    if (timeout_running())
        until = timeout_deadline();
    // The tune plays a note per character written, at every tick; the
    // variables change with the second at most (the time, the date, the free
    // space), so the text is looked at in the tick the second turns; the
    // countdown as its own second turns, counted from the start of the wait.
    uint64_t next = UINT64_MAX;
    if (looks & looks_each_tick) {
        next = screen::tick_boundary(m, 1);
    } else {
        if (looks & looks_each_second)
            next = second_turn(m);
        if (looks & looks_at_countdown) {
            uint64_t turn = countdown_turn(m);
            if (turn < next)
                next = turn;
        }
    }
    if (next < until)
        until = next;
    if (settings.wait_until_enabled) {
        // The hour can only be reached when the minute turns.
        pc::dos_time t = m.time_of_day();
        uint32_t left = 6000u - (t.second * 100u + t.hundredths);
        uint64_t minute = m.timer_counts() + counts_in_hundredths(left);
        if (minute < until)
            until = minute;
    }
    return until;
}

}  // namespace kliv
