// The option text of kliv: the pre-scan, the walk that collects each switch's
// value for its setter, the prompt text's trim; the key list (parser_keys).
#pragma once
#include <cstdint>

#include "kliv/warnings.h"  // the switches' warnings, which the run gives back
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
