// The key list of kliv: the [F1]-[F12] tokens and the named keys taken out
// of the list, and the test of a key read against it.
#pragma once

namespace kliv {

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
