// The warnings of the switches: a red line for a value out of range or cut
// to fit, naming the switch as the user typed it; what the lines covered is
// given back at the end.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace kliv {

// A one-line red warning for a value out of range; waits up to 100 ticks for a
// key. A switch given as a long option is named as typed, with what it expects.
void range_warning(pc::machine& m, const char* name, int32_t value);
// Gives back what the warnings covered, wherever the screen still shows them.
void take_back_warnings(pc::machine& m);
// The screen scrolled up by rows: the warnings drawn on it went with it.
void warnings_scrolled(int rows);

// The switch of this letter was given as the long option spelled ("--at" or
// "--at=5", its value apart or nullptr), or in its DOS form (spelled
// nullptr): a warning about it names it as the user typed it.
void switch_typed_as(int letter, const char* spelled, const char* value);
void forget_typed_switches();
// The warning for a value out of range, unless quiet mode is on.
void warn(pc::machine& m, const char* name, int32_t value);
// The warning for a value cut to fit its buffer, unless quiet mode is on:
// the value is the length typed.
void warn_cut(pc::machine& m, const char* name, uint16_t length);
// No warning of this run is drawn yet.
void forget_drawn_warnings();

}  // namespace kliv
