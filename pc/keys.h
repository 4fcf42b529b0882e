// The BIOS key table: every key the programs meet, by name, with the character
// and scan codes that the IBM BIOS keyboard services give for it, with the
// enhanced services (int 16h, 10h/11h) and with the standard ones (00h/01h).
#pragma once
#include <cstdint>

namespace pc {

struct key_code {
    uint8_t ch = 0;
    uint8_t scan = 0;
    friend bool operator==(const key_code&, const key_code&) = default;
};

struct key_entry {
    const char* name;   // "a", "A", "Enter", "F1", "Up", "KpUp", "C-Left", "A-x", "C-c" ...
    key_code enhanced;  // as the enhanced services give it
};

// The whole table, in a fixed order; key_table_size entries.
extern const key_entry key_table[];
extern const int key_table_size;

// Finds a key by its name (exact, case-sensitive for single characters).
const key_entry* key_find(const char* name);

// Finds the name of a key by its enhanced codes; nullptr when not in the table.
const key_entry* key_find_code(key_code enhanced);

// The key as the standard services deliver it: the separate cursor block's
// E0h becomes 00h, the keypad's E0h scan becomes its plain scan, and keys the
// standard services do not know (F11, F12 and their shifted forms, Ctrl+Up/Down
// and the like) are not delivered at all (false).
bool key_standard_form(key_code enhanced, key_code& standard);

// Scan code of the key that types the ASCII character (letters, digits,
// punctuation, with or without Shift); 0 when there is none.
uint8_t key_scan_for_char(uint8_t ch);

// Enhanced codes of named extended keys used by hosts when decoding input.
namespace keys {
constexpr key_code enter{0x0D, 0x1C}, esc{0x1B, 0x01}, backspace{0x08, 0x0E}, tab{0x09, 0x0F},
    shift_tab{0x00, 0x0F}, space{0x20, 0x39};
constexpr key_code up{0xE0, 0x48}, down{0xE0, 0x50}, left{0xE0, 0x4B}, right{0xE0, 0x4D},
    home{0xE0, 0x47}, end{0xE0, 0x4F}, pgup{0xE0, 0x49}, pgdn{0xE0, 0x51}, ins{0xE0, 0x52},
    del{0xE0, 0x53};
constexpr key_code kp_up{0, 0x48}, kp_down{0, 0x50}, kp_left{0, 0x4B}, kp_right{0, 0x4D},
    kp_home{0, 0x47}, kp_end{0, 0x4F}, kp_pgup{0, 0x49}, kp_pgdn{0, 0x51};
// Function key n (1-12), plain, with Shift, Ctrl or Alt.
key_code fkey(int n);
key_code shift_fkey(int n);
key_code ctrl_fkey(int n);
key_code alt_fkey(int n);
// Ctrl or Alt with a letter (a-z, either case).
key_code ctrl_letter(char letter);
key_code alt_letter(char letter);
}  // namespace keys

}  // namespace pc
