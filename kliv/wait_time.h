// The time of a wait: the time-out counted on the timer, the wait-until hour
// on the clock, the countdown that the prompt text shows, and the moment a
// standing wait must look again.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace kliv {

constexpr uint64_t timer_counts_per_second = 1193180;

// Before a run: the time-out not counting yet, so a countdown expanded for
// the layout shows the whole time-out.
void reset_wait_time();
// The time-out counts on the timer, which never jumps when someone sets the
// clock, from this very moment.
void start_timeout(pc::machine& m);

// The time-out counts unless a locked hour wait ignores it.
bool timeout_running();
// The timer count at which the time-out ends.
uint64_t timeout_deadline();
// The time-out is running and over.
bool timed_out(pc::machine& m);
// 1 when the time of day matches the wait-until hour and minute.
int hour_reached(pc::machine& m);

// The whole seconds left before the wait ends by itself (the time-out, or
// the wait-until time, whichever comes first), counted up: 1 in the last
// second, and never 0: the wait ends then. Before the wait begins, the whole
// time-out. -1 when nothing but the user ends the wait.
long countdown_seconds(pc::machine& m);
// The timer count at which countdown_seconds next changes (UINT64_MAX: never).
uint64_t countdown_turn(pc::machine& m);

// What the text of a standing wait changes with: the tune's notes (a note per
// character written, every tick), the clock's second, the countdown.
constexpr int looks_each_tick = 1, looks_each_second = 2, looks_at_countdown = 4;
// When a wait that has nothing to animate must look again: the time-out, the
// moment its text may change (as `looks` says), the next minute for a
// wait-until time.
uint64_t next_wait_moment(pc::machine& m, int looks);

}  // namespace kliv
