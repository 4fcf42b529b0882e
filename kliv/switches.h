// The switches' setters: each stores its value in the settings record, or
// warns and keeps the old one. The option table names one for every switch;
// the walk hands it the value of "/T30" and of "--timeout=30" alike.
#pragma once
#include <cstdint>

#include "kliv/option_table.h"
#include "pc/machine.h"

namespace kliv {

// Stores the value of the row's switch in the settings record, or warns and
// keeps the old one; the rows that the pre-scan acts on ("/Q", "/A", "/I",
// "/DOS", the screens) set nothing here. text is the value: in the Hold
// Buffer, which the time, the place and the key list cut up and read from
// there; a file or a command longer than that holds stays where it was
// typed. length is its whole length as typed.
void set_switch(pc::machine& m, const long_option& o, const char* text, uint16_t length);

// --- the warnings of the setters ---------------------------------------------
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
// Whether a value of that length was more than the Hold Buffer keeps.
bool too_long_for_hold(uint16_t length);

}  // namespace kliv
