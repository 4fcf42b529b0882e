// The option text of kliv: the pre-scan, the walk that collects each switch's
// value for its setter, the prompt text's trim.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace kliv {

// The words that act at once ("/DOS", the help and version screens, which end
// the run with 0), quiet mode and batch abort; then the option text: the KLIV
// variable in front of the command tail (unless "/I"), in the Temporary Buffer.
void prescan_options(pc::machine& m);
// Reads the option text: each "/" goes to parse_switch, all else is prompt
// text; the command line's files and commands are set in their places, its
// text after "--" is appended as it is, and a --default key is checked
// against the key list (a usage error when the list lacks it).
void walk_options(pc::machine& m);
// One switch: pos (in the Temporary Buffer) is at the character after the
// "/"; on return it is at the first character the switch did not consume.
void parse_switch(pc::machine& m, uint16_t& pos);
// Trims the collected prompt text, sets custom_prompt and has it expanded.
void finish_prompt_text(pc::machine& m);


}  // namespace kliv
