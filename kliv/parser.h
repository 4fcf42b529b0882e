// The command line of kliv: the option sources, the walk over the option text
// that hands each switch to parse_switch, the prompt text's trim, the key list.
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
// A one-line red warning for a value out of range; waits up to 100 ticks for a
// key. A switch given as a long option is named as typed, with what it expects.
void range_warning(pc::machine& m, const char* name, int32_t value);
// Gives back what the warnings covered, wherever the screen still shows them.
void take_back_warnings(pc::machine& m);
// The screen scrolled up by rows: the warnings drawn on it went with it.
void warnings_scrolled(int rows);

// The decimal value of a switch argument: blanks and tabs skipped, an optional
// sign, digits up to the first other character. However many digits there
// are, a value past decimal_most reads as decimal_most (never wrapped), so
// that every range check sees a number too big.
constexpr int32_t decimal_most = 999999999;
constexpr int32_t decimal_column_most = 32767;  // a column kept as a 16-bit number
int32_t decimal_value(const char* text);

// --- the key list ----------------------------------------------------------
// Takes the [F1]-[F12] tokens and the named keys ([Enter] [Esc] [Tab] [Space]
// [Bksp], in any case) out of the list (changed in place) and marks those
// keys accepted; 0 when the list held no "[" at all.
int prepare_key_list(char* list);
// The two codes the keyboard delivers for each of F1-F12.
void load_fkey_codes();
// The exit code of a key just read when the key list accepts it, else -1.
constexpr int no_match = -1;
int match_listed_key(int ch, int scan);
// The name of a named key's exit code (13 "Enter", 27 "Esc", 9 "Tab",
// 32 "Space", 8 "Bksp"), or nullptr.
const char* named_key_name(int code);

}  // namespace kliv
