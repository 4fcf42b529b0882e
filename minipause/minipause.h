// The minimal pause program: its command tail typed into a row of dots and out
// again until a key is pressed.
#pragma once
#include "pc/machine.h"

namespace minipause {

// The text of --help.
extern const char usage[];

// Runs the program on the machine; it ends through the machine's exit.
void run(pc::machine& m);

// Types the text into columns col .. col + len - 1 of the row and out again,
// over and over; returns non-zero as soon as a key is waiting (not read).
int animate_prompt(pc::machine& m, const char* text, int row, int len, int col);

}  // namespace minipause
