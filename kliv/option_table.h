// The long options of kliv: one table that the command line, --help, the man
// page's check and the tests all read. Each row is the long spelling of a
// switch (or of a word the pre-scan acts on), or one of the few options that
// exist only in the long form (--default, --print, --help, --version).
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
    keys,       // printable ASCII "!" to "~" but "/"
    dot,        // anything but blanks, tabs and line feeds
    one_char,   // exactly one character
    clear_mode, // "0" or "1"
    path,       // any text: a file, taken as given
    command,    // any text: a command for the command interpreter
    key,        // one character of the key list, or F1-F12
};

// What the option does once its value is known.
enum class option_action : uint8_t {
    switch_text,  // becomes the switch in the DOS text: prefix + value
    border,       // "/O" + the style, leading zeros dropped
    display_file, // --file: the display file, the path as given
    tune_file,    // --tune
    exec,         // --exec: the command, whole
    default_key,  // --default
    print,        // --print
    help,         // --help: the usage text on standard output
    version,      // --version: one line on standard output
};

struct long_option {
    const char* name;         // without the leading "--"
    const char* alias;        // a second spelling (or nullptr)
    // The switch it stands for: "/T" (nullptr: none). For the files and the
    // command only a name to show: their values go round the switch.
    const char* dos_form;
    option_value value;
    value_class cls;
    option_action action;
    const char* placeholder;  // the value's name in the usage text (or nullptr)
    const char* help;         // one line for the usage text and the man page
};

extern const long_option long_options[];
extern const int long_option_count;

// The row whose name or alias is `name` (the text after "--" up to "=" or its
// end, of `length` characters); nullptr when there is none.
const long_option* find_long_option(const char* name, int length);

// True when the whole value belongs to the option's value class.
bool value_fits(const long_option& o, const char* value);

}  // namespace kliv
