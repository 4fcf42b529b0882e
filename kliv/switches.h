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

// Whether a value of that length was more than the Hold Buffer keeps.
bool too_long_for_hold(uint16_t length);

}  // namespace kliv
