// The table of kliv's options and the checks of a value against its class.
// What each switch does is its setter's (switches.cpp, by the row's letter);
// where its value comes from, the command line's (command_line.cpp) or the
// walk's (parser.cpp).
#include "kliv/option_table.h"

#include <cstring>

namespace kliv {

namespace {
using v = option_value;
using c = value_class;
using a = option_action;
}  // namespace

// In the order of the usage text: the wait, the text, the looks, the sound,
// the screens, the shell interface.
const long_option long_options[] = {
    {"timeout", nullptr, "/T", 'T', v::required, c::digits, a::set, "SECONDS",
     "end the wait after SECONDS (0-43200): exit 1", "0-43200 seconds"},
    {"keys", nullptr, "/K", 'K', v::required, c::keys, a::set, "KEYS",
     "only these keys end the wait: YN, [F1], [Esc]", nullptr},
    {"default", nullptr, nullptr, 0, v::required, c::key, a::default_key, "KEY",
     "a time-out, Enter or the end of input: KEY", nullptr},
    {"print", nullptr, nullptr, 0, v::none, c::none, a::print, nullptr,
     "print the key on standard output, exit 0", nullptr},
    {"until", nullptr, "/H", 'H', v::required, c::time, a::set, "HH:MM",
     "end the wait at that time of day: exit 202", "HH:MM"},
    {"file", nullptr, "/F", 'F', v::required, c::path, a::set, "PATH",
     "scroll the file's text instead of TEXT", nullptr},
    {"exec", nullptr, "/E()", 'E', v::required, c::command, a::set, "COMMAND",
     "run COMMAND by the shell before the prompt", nullptr},
    {"static", nullptr, "/P", 'P', v::none, c::none, a::set, nullptr,
     "the text stands still", nullptr},
    {"message", nullptr, "/M", 'M', v::none, c::none, a::set, nullptr,
     "show the text and end at once (exit 0)", nullptr},
    {"silent", nullptr, "/N", 'N', v::none, c::none, a::set, nullptr,
     "show nothing, only wait", nullptr},
    {"colour", "color", "/C", 'C', v::required, c::signed_digits, a::set, "ATTR",
     "text colour 0-255 (-1: the colours found)", "0-255 or -1"},
    {"dot-colour", "dot-color", "/B", 'B', v::required, c::signed_digits, a::set, "ATTR",
     "dot colour 0-255 (-1: found, -2: no dots)", "0-255, -1 or -2"},
    {"dot", nullptr, "/Y", 'Y', v::required, c::dot, a::set, "CHAR",
     "the dot character, or its code (42 is *)", nullptr},
    {"window", nullptr, "/W", 'W', v::required, c::signed_digits, a::set, "ATTR",
     "a framed window in that colour (-1: found)", "0-255 or -1"},
    {"border", nullptr, "/O", 'O', v::required, c::signed_digits, a::set, "STYLE",
     "the window's frame style 1-16 (16: double; 0: blanks)", "0-16"},
    {"border-char", nullptr, "/O0", 'O', v::required, c::one_char, a::set, "CHAR",
     "a frame made of CHAR", nullptr},
    {"shadow", nullptr, "/Z", 'Z', v::required, c::digits, a::set, "ATTR",
     "the window casts a shadow of ATTR (1-255)", "1-255"},
    {"at", nullptr, "/L", 'L', v::required, c::place, a::set, "ROW,COL",
     "the prompt's place on the screen", "ROW,COL"},
    {"clear", nullptr, "/X", 'X', v::optional, c::clear_mode, a::set, "1",
     "clear and centre (=1: restore the screen)", nullptr},
    {"delay", nullptr, "/D", 'D', v::required, c::digits, a::set, "TICKS",
     "ticks (0-20) between two scrolling steps", "0-20"},
    {"gap", nullptr, "/G", 'G', v::required, c::digits, a::set, "STEPS",
     "steps of dots between two passes", "0-65535"},
    {"beep", nullptr, "/S", 'S', v::optional, c::digits, a::set, "HZ",
     "beep after every pass (19-15000, 2000 Hz)", "19-15000 or 0"},
    {"tune", nullptr, "/J", 'J', v::required, c::path, a::set, "PATH",
     "play the tune file while waiting", nullptr},
    {"quiet", nullptr, "/Q", 'Q', v::none, c::none, a::set, nullptr,
     "no warnings for values out of range", nullptr},
    {"abort-batch", nullptr, "/A", 'A', v::none, c::none, a::set, nullptr,
     "Ctrl-C stops the calling script too", nullptr},
    {"ignore-env", nullptr, "/I", 'I', v::none, c::none, a::set, nullptr,
     "leave the KLIV variable unused", nullptr},
    {"dos-pause", nullptr, "/DOS", 0, v::none, c::none, a::set, nullptr,
     "run the shell's own pause instead", nullptr},
    {"help-screen", nullptr, "/?", 0, v::none, c::none, a::set, nullptr,
     "the on-line help screens", nullptr},
    {"colour-help", "color-help", "/C?", 0, v::none, c::none, a::set, nullptr,
     "the colour chart", nullptr},
    {"key-help", nullptr, "/K??", 0, v::none, c::none, a::set, nullptr,
     "show the codes of the keys pressed", nullptr},
    {"version-screen", nullptr, "/V", 0, v::none, c::none, a::set, nullptr,
     "the version screen", nullptr},
    {"help", nullptr, nullptr, 0, v::none, c::none, a::help, nullptr,
     "print this text and exit", nullptr},
    {"version", nullptr, nullptr, 0, v::none, c::none, a::version, nullptr,
     "print the version and exit", nullptr},
};

// The header declares the array without a bound, so sizeof works only here, where the rows are
// visible; other code has to take the count from this constant. A row added above is counted
// without a change here.
const int long_option_count = int(sizeof long_options / sizeof long_options[0]);

// Looks for the exact spelling, case included, in one pass over names and aliases; an abbreviation
// finds nothing. The text may run on past length: "timeout=30" with length 7 finds the timeout
// row. The result points into the static table, so the caller has nothing to release.
const long_option* find_long_option(const char* name, int length)
{
    // The null test comes first because rows without an alias hold nullptr, which strlen must not
    // get. The length test keeps a prefix from matching: "dot" (3) would agree with the first 3
    // characters of "dot-colour" (10) under strncmp alone.
    auto same = [&](const char* spelling) {
        return spelling && int(std::strlen(spelling)) == length &&
               std::strncmp(spelling, name, size_t(length)) == 0;
    };
    // The first match wins, so a spelling repeated in a later row could not be reached.
    for (const long_option& o : long_options)
        if (same(o.name) || same(o.alias))
            return &o;
    return nullptr;
}

// Only 'O' has two rows, and border_char chooses between them; for other letters the flag has no
// effect. The comparison is by exact character, so a small 't' finds no row.
const long_option* switch_of(int letter, bool border_char)
{
    // Testing o.letter first keeps a search for 0 from returning a row that has no letter. For 'O'
    // the two truth values must agree: true picks the one_char row, false the signed_digits row.
    for (const long_option& o : long_options)
        if (o.letter && o.letter == letter &&
            (o.letter != 'O' || (o.cls == value_class::one_char) == border_char))
            return &o;
    return nullptr;
}

// Judges one character without regard to its position: '-' belongs to signed_digits wherever it
// stands. Order and range are outside this test.
bool belongs(value_class c, unsigned char ch)
{
    bool digit = ch >= '0' && ch <= '9';
    switch (c) {
    case value_class::digits:
        return digit;
    case value_class::signed_digits:
        return digit || ch == '-';
    case value_class::time:
        return digit || ch == ':' || ch == '*';
    case value_class::place:
        return digit || ch == ',';
    case value_class::keys:
        // The range leaves out the blank just below '!' and everything above '~'; brackets,
        // letters and digits are inside it, so "[F1]" passes as a run of keys.
        return ch >= '!' && ch <= '~' && ch != '/';
    case value_class::dot:
        return ch != 0 && ch != ' ' && ch != '\t' && ch != '\n';
    // Classes judged as whole values end here. A new class made of runs of characters needs its
    // own case above, or value_fits refuses all its values.
    default:
        return false;
    }
}

namespace {

bool digit(unsigned char ch) { return ch >= '0' && ch <= '9'; }

// One character: one byte, or one UTF-8 sequence (a lead byte and its
// continuation bytes), as a command line may still hold it.
bool one_character(const char* value)
{
    // Read as unsigned because, where char is signed, bytes from 80h up would be negative and the
    // lead byte test below would refuse every multi-byte sequence.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(value);
    if (!p[0])
        return false;
    // A single byte passes whatever its value, so one character of a DOS code page, such as C4h,
    // is accepted without being valid UTF-8.
    if (!p[1])
        return true;
    // A longer value must open with a lead byte: "ab" fails here, since 'a' is 61h.
    if (p[0] < 0xC0)
        return false;
    // Continuation bytes have 10 as their top two bits. E2 94 80 passes, as 94h and 80h both mask
    // to 80h; C3 A9 41 fails, as 41h masks to 40h.
    for (++p; *p; ++p)
        if ((*p & 0xC0) != 0x80)
            return false;
    return true;
}

// F1 to F12, in either case.
bool function_key_name(const char* value)
{
    // An empty value fails here, before the byte after its NUL could be read.
    if (value[0] != 'F' && value[0] != 'f')
        return false;
    const char* n = value + 1;
    // A bare "F" stops here and is left for value_fits to accept as an ordinary one-character key.
    if (!digit(static_cast<unsigned char>(n[0])))
        return false;
    // One digit: F1 to F9 pass, F0 does not.
    if (n[1] == 0)
        return n[0] >= '1';
    // The tests run left to right, so n[2] is read only once n[1] is known not to be the NUL. F12
    // passes, F13 fails on its second digit, F120 on the missing end.
    return n[0] == '1' && n[1] >= '0' && n[1] <= '2' && n[2] == 0;
}

}  // namespace

// Checks the form alone: "99999" fits the digits class of timeout although its row names 0-43200.
// The value must be a NUL-terminated string for every class but none, which does not look at it.
bool value_fits(const long_option& o, const char* value)
{
    switch (o.cls) {
    case value_class::none:
        return false;
    case value_class::one_char:
        return one_character(value);
    case value_class::clear_mode:
        // The second character is read only after the first matched, so an empty value is not
        // overrun; "10" is refused.
        return (value[0] == '0' || value[0] == '1') && value[1] == 0;
    case value_class::path:
    case value_class::command:
        return value[0] != 0;
    case value_class::key:
        // The two forms do not overlap: "F1" is taken by name, while "F" fails as a name and
        // passes as a single character. A blank and '/' are refused, as in the keys class.
        return function_key_name(value) ||
               (value[0] >= '!' && value[0] <= '~' && value[0] != '/' && value[1] == 0);
    default:
        // A run of the class's characters, and nothing else.
        if (!*value)
            return false;
        // One foreign character refuses the whole value: for digits "30" fits, "30s" fails at the
        // 's'.
        for (const char* p = value; *p; ++p)
            if (!belongs(o.cls, static_cast<unsigned char>(*p)))
                return false;
        return true;
    }
}

}  // namespace kliv
