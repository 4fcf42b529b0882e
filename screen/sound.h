// Timer and speaker operations of the kit.
#pragma once
#include "pc/machine.h"

namespace screen {

// Waits that many timer ticks; returns the ticks waited.
int wait_ticks(pc::machine& m, int ticks);
// The timer count (1193180 a second) at which n more tick boundaries have
// passed: where wait_ticks(n) would end.
uint64_t tick_boundary(pc::machine& m, int ticks);
// Sleeps until the timer count reaches `until` or input arrives (a key, a
// click, a break); true when input came first.
bool sleep_until(pc::machine& m, uint64_t until);
// Starts a continuous tone (0 = silence); returns at once.
void set_tone(pc::machine& m, int hz);

}  // namespace screen
