// System variables of the prompt text ("$" followed by a letter).
#pragma once
#include "pc/machine.h"

namespace kliv {

// The prompt text of the Temporary Buffer, expanded, from the start of the
// System Variable Buffer; always terminated within the buffer.
void expand_prompt(pc::machine& m);

}  // namespace kliv
