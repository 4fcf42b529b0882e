// The options of kliv: one table that the command line, the walk over the
// DOS switches, --help, the completions and the tests all read. Each row is a
// switch with its long spelling (or a word the pre-scan acts on), or one of
// the few options that exist only in the long form (--default, --print,
// --help, --version). A switch typed as "/T30" and as "--timeout=30" meet in
// its row: the same value class, the same setter, the same warning.
#pragma once
#include <cstdint>

namespace kliv {

// What may follow the option's name.
enum class option_value : uint8_t {
    none,      // nothing: "--static"
    required,  // "--timeout=30" or "--timeout 30"
    optional,  // only after "=": "--beep" or "--beep=800"
};

// The characters a value must consist of, whole; a value with any other
// character is a usage error, so a switch never reads less than was typed.
enum class value_class : uint8_t {
    none,
    digits,     // 0-9
    signed_digits,  // 0-9 and "-"
    time,       // 0-9, ":" and "*"
    place,      // 0-9 and ","
    keys,       // printable ASCII "!" to "~" but "/" (a DOS file name too)
    dot,        // anything but blanks, tabs and line feeds
    one_char,   // exactly one character
    clear_mode, // "0" or "1"
    path,       // any text: a file, taken as given
    command,    // any text: a command for the command interpreter
    key,        // one character of the key list, or F1-F12
};

// Whether the character belongs to a value of the class, for the classes
// whose values are runs of such characters (digits to dot).
bool belongs(value_class c, unsigned char ch);

// What the option does once its value is known.
enum class option_action : uint8_t {
    set,          // a switch: its setter, in its place among the other switches
    default_key,  // --default
    print,        // --print
    help,         // --help: the usage text on standard output
    version,      // --version: one line on standard output
};


struct long_option {
    const char* name;         // without the leading "--"
    const char* alias;        // a second spelling (or nullptr)
    const char* dos_form;     // the switch as DOS users type it: "/T" (nullptr: none)
    // The switch's letter in the option text ('T'); 0 for the words that only
    // the pre-scan acts on and for the options of the long form alone.
    char letter;
    option_value value;
    value_class cls;
    option_action action;
    const char* placeholder;  // the value's name in the usage text (or nullptr)
    const char* help;         // one line for the usage text and the man page
    // What a value must be, as a warning for one out of range says it
    // ("0-43200 seconds"; nullptr: the switch has no such warning).
    const char* expected;
    // What the switch does is its setter's, reached by the row's letter
    // (switches.h: set_switch), so that a program that only reads the table
    // (the completions, the information screens) links none of them.
};

extern const long_option long_options[];
extern const int long_option_count;

// The row whose name or alias is `name` (the text after "--" up to "=" or its
// end, of `length` characters); nullptr when there is none.
const long_option* find_long_option(const char* name, int length);

// True when the whole value belongs to the option's value class.
bool value_fits(const long_option& o, const char* value);

// The row of the switch "/" letter in the option text (a capital letter);
// border_char: "/O0c", the frame of a character, rather than a style.
// nullptr when the letter is no switch.
const long_option* switch_of(int letter, bool border_char);

}  // namespace kliv
