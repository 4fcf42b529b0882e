// Timer and speaker operations of the kit.
#pragma once
#include "pc/machine.h"

namespace screen {

// Waits that many timer ticks; returns the ticks waited.
int wait_ticks(pc::machine& m, int ticks);
// Starts a continuous tone (0 = silence); returns at once.
void set_tone(pc::machine& m, int hz);

}  // namespace screen
