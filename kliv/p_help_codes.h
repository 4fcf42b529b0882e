// The colour help ("/C?") and the key-code help ("/K??") of the p_help module:
// two self-contained screens that show the numbers the colour switches and the
// key handling use. Both end the program with 0; the pre-scan calls them.
#pragma once
#include "pc/machine.h"

namespace kliv {

// Pages through the attributes 0-254, each as its /C value beside a sample in
// that attribute; Escape at a footer stops early. Never returns.
[[noreturn]] void color_help(pc::machine& m);

// Reports the code of every key pressed, one line each, until Return. Never returns.
[[noreturn]] void key_code_help(pc::machine& m);

// How every pre-scan screen ends: the cursor shape saved at start back,
// the cursor at column 0 of the row, exit code 0. Never returns.
[[noreturn]] void end_help_screen(pc::machine& m, int row);

}  // namespace kliv
