// The on-line help of kliv ("/?"): the command-line summary, the help menu
// and the library screens GENERAL, COMMAND and SYSTEM.
#pragma once
#include "pc/machine.h"

namespace kliv {

// Shows the help and ends the program. Never returns.
[[noreturn]] void show_help(pc::machine& m);

}  // namespace kliv
