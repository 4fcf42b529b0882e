// The command line of kliv: the option sources, the walk over the option text
// that hands each switch to parse_switch, the prompt text's trim, the key list.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace kliv {

// The command tail into the Temporary Buffer as the option text; hides the cursor.
void prescan_options(pc::machine& m);
// Reads the option text: each "/" goes to parse_switch, all else is prompt text.
void walk_options(pc::machine& m);
// One switch: pos (in the Temporary Buffer) is at the character after the
// "/"; on return it is at the first character the switch did not consume.
void parse_switch(pc::machine& m, uint16_t& pos);
// Trims the collected prompt text, sets custom_prompt and has it expanded.
void finish_prompt_text(pc::machine& m);
// A one-line red warning for a value out of range; waits up to 100 ticks for a key.
void range_warning(pc::machine& m, const char* name, uint16_t value);

// The exit code of a key just read when the key list accepts it, else -1.
constexpr int no_match = -1;
int match_listed_key(int ch, int scan);

}  // namespace kliv
