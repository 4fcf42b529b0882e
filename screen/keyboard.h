// Keyboard operations of the kit (BIOS int 16h).
#pragma once
#include "pc/machine.h"

namespace screen {

// Waits for a key and removes it; returns its character code, scan code out.
int read_key(pc::machine& m, int& scan);
// A key is waiting (it stays queued); its codes out. at_once: no time passes
// (the last look before an exit).
bool key_waiting(pc::machine& m, int& ch, int& scan, bool at_once = false);
// 1 makes key reads use the enhanced services; returns the previous setting,
// or -1 when no enhanced keyboard is present.
int set_extended_keyboard(pc::machine& m, int on);

}  // namespace screen
