// The end-of-wait test that every wait step makes: a key of the list (or any
// key), a click, the end of the script's input, the time-out, the
// wait-until hour.
#pragma once

#include "pc/machine.h"

namespace kliv {

// An exit code (>= 0) ends the wait; wait_goes_on lets it go on.
constexpr int wait_goes_on = -1;
// The whole test: the exit code that ends the wait, or wait_goes_on.
int check_wait_end(pc::machine& m);
// Its keys-and-mouse half, for input that arrives between the steps.
int check_input_end(pc::machine& m);

// --default: a time-out (exit code 1, which no key of a list gives) answers
// the default key instead.
bool default_answers();

}  // namespace kliv
