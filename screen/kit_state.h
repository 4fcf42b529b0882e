// What the kit keeps for the machine it runs on: the current window, the
// stack of shown windows, the keyboard services in use, the mouse hook and
// its recorded event, the help library's directory in memory. The machine
// knows nothing of it; kit_of finds it.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace screen {

struct window;
struct library_directory;

struct kit_state {
    bool enhanced_keyboard = false;
    window* current_window = nullptr;
    window* shown_top = nullptr;  // the stack of shown windows, topmost first
    bool mouse_hooked = false;
    uint32_t mouse_record = 0;  // recorded event word (0: none)
    int16_t mouse_row = 0, mouse_col = 0;
    library_directory* library = nullptr;  // the help library's directory in memory
};

#if __STDC_HOSTED__
// The kit's state for the machine; a machine it has not seen (a new one,
// at whatever address) starts from a fresh state. Up to eight machines in use
// side by side keep theirs; each thread keeps its own.
kit_state& kit_of(pc::machine& m);
#else
// A DOS program runs on one machine: its state is the program's, found at no cost.
extern kit_state dos_kit;
inline kit_state& kit_of(pc::machine&) { return dos_kit; }
#endif

}  // namespace screen
