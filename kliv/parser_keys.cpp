// The key list of /K: its tokens for the function keys and the named keys
// ([Enter], [Esc], [Tab], [Space], [Bksp]), the codes the keyboard gives for
// F1-F12, and the match of a key pressed during the wait. The switch itself
// (collecting the list) is parse_switch's.
#include <cstring>

#include "kliv/parser_keys.h"
#include "kliv/settings.h"
#include "kliv/decimal.h"

namespace kliv {

namespace {

constexpr int function_keys = 12;
constexpr int max_token_rounds = 13;
constexpr int fkey_exit_base = 150;

// F1-F10 give 0 and the scan codes 3Bh-44h; F11 and F12 (enhanced keyboard
// services only) give 0 with 85h and 86h.
constexpr fkey_code fkey_table[function_keys] = {
    {0, 0x3B}, {0, 0x3C}, {0, 0x3D}, {0, 0x3E}, {0, 0x3F}, {0, 0x40},
    {0, 0x41}, {0, 0x42}, {0, 0x43}, {0, 0x44}, {0, 0x85}, {0, 0x86},
};

int upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

// The keys that have a name in a list: the token, and the character code the
// keyboard gives (the exit code when the key is accepted).
struct named_key {
    const char* name;
    uint8_t code;
};
constexpr named_key named_keys[] = {
    {"Enter", '\r'}, {"Esc", 27}, {"Tab", '\t'}, {"Space", ' '}, {"Bksp", 8},
};
constexpr int named_key_count = int(sizeof named_keys / sizeof named_keys[0]);

// The named key whose token starts the text after a "[" (its name in any
// case, then "]"): its index, and the token's length with both brackets.
int named_token(const char* after_open, size_t& length)
{
    for (int n = 0; n < named_key_count; ++n) {
        const char* name = named_keys[n].name;
        size_t i = 0;
        while (name[i] && upper(uint8_t(after_open[i])) == upper(uint8_t(name[i])))
            ++i;
        if (!name[i] && after_open[i] == ']') {
            length = i + 2;
            return n;
        }
    }
    return -1;
}

}  // namespace

int prepare_key_list(char* list)
{
    int found = 0;
    for (int round = 0; round < max_token_rounds; ++round) {
        char* open = std::strchr(list, '[');
        if (!open)
            break;
        found = 1;
        size_t rest = std::strlen(open);
        size_t named_length = 0;
        int named = named_token(open + 1, named_length);
        if (named >= 0) {
            settings.named_key_marks[named] = 1;
            std::memmove(open, open + named_length, rest - named_length + 1);
            continue;
        }
        // Only a capital F starts a function-key token; this "[" and the rest
        // stay keys.
        if (open[1] != 'F')
            break;
        size_t digits = rest > 3 && open[3] == ']' ? 1 : 2;
        size_t length = digits == 1 ? 4 : 5;
        if (length > rest)
            length = rest;  // the list ends inside the token
        size_t have = rest - 2 < digits ? rest - 2 : digits;
        char* number = settings.scratch_line;
        std::memcpy(number, open + 2, have);
        number[have] = 0;
        int n = decimal_value(number);
        if (n >= 1 && n <= function_keys)
            settings.fkey_marks[n - 1] = 1;
        std::memmove(open, open + length, rest - length + 1);
    }
    return found;
}

void load_fkey_codes()
{
    for (int n = 0; n < function_keys; ++n)
        settings.fkey_codes[n] = fkey_table[n];
}

int match_listed_key(int ch, int scan)
{
    int pressed = upper(ch);
    for (const char* k = settings.key_list; k && *k; ++k)
        if (upper(uint8_t(*k)) == pressed)
            return pressed;
    // A named key by its character code, whichever key of the keyboard gave
    // it (the Enter of the keypad too).
    for (int n = 0; n < named_key_count; ++n)
        if (settings.named_key_marks[n] && named_keys[n].code == ch)
            return ch;
    if (settings.key_count != 0)
        for (int n = 0; n < function_keys; ++n)
            if (settings.fkey_codes[n].ch == ch && settings.fkey_codes[n].scan == scan &&
                settings.fkey_marks[n])
                return fkey_exit_base + n + 1;
    return no_match;
}

const char* named_key_name(int code)
{
    for (const named_key& k : named_keys)
        if (k.code == code)
            return k.name;
    return nullptr;
}

}  // namespace kliv
