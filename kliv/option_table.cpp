// The table of kliv's long options and the checks of a value against its
// class. What each option does is the command line's (command_line.cpp).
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
    {"timeout", nullptr, "/T", v::required, c::digits, a::switch_text, "SECONDS",
     "end the wait after SECONDS (0-43200): exit 1"},
    {"keys", nullptr, "/K", v::required, c::keys, a::switch_text, "KEYS",
     "only these keys end the wait: YN, [F1], [Esc]"},
    {"default", nullptr, nullptr, v::required, c::key, a::default_key, "KEY",
     "a time-out, Enter or the end of input: KEY"},
    {"print", nullptr, nullptr, v::none, c::none, a::print, nullptr,
     "print the key on standard output, exit 0"},
    {"until", nullptr, "/H", v::required, c::time, a::switch_text, "HH:MM",
     "end the wait at that time of day: exit 202"},
    {"file", nullptr, "/F", v::required, c::path, a::display_file, "PATH",
     "scroll the file's text instead of TEXT"},
    {"exec", nullptr, "/E()", v::required, c::command, a::exec, "COMMAND",
     "run COMMAND by the shell before the prompt"},
    {"static", nullptr, "/P", v::none, c::none, a::switch_text, nullptr,
     "the text stands still"},
    {"message", nullptr, "/M", v::none, c::none, a::switch_text, nullptr,
     "show the text and end at once (exit 0)"},
    {"silent", nullptr, "/N", v::none, c::none, a::switch_text, nullptr,
     "show nothing, only wait"},
    {"colour", "color", "/C", v::required, c::signed_digits, a::switch_text, "ATTR",
     "text colour 0-255 (-1: the colours found)"},
    {"dot-colour", "dot-color", "/B", v::required, c::signed_digits, a::switch_text, "ATTR",
     "dot colour 0-255 (-1: found, -2: no dots)"},
    {"dot", nullptr, "/Y", v::required, c::dot, a::switch_text, "CHAR",
     "the dot character, or its code (42 is *)"},
    {"window", nullptr, "/W", v::required, c::signed_digits, a::switch_text, "ATTR",
     "a framed window in that colour (-1: found)"},
    {"border", nullptr, "/O", v::required, c::signed_digits, a::border, "STYLE",
     "the window's frame style 1-16 (16: double; 0: blanks)"},
    {"border-char", nullptr, "/O0", v::required, c::one_char, a::switch_text, "CHAR",
     "a frame made of CHAR"},
    {"shadow", nullptr, "/Z", v::required, c::digits, a::switch_text, "ATTR",
     "the window casts a shadow of ATTR (1-255)"},
    {"at", nullptr, "/L", v::required, c::place, a::switch_text, "ROW,COL",
     "the prompt's place on the screen"},
    {"clear", nullptr, "/X", v::optional, c::clear_mode, a::switch_text, "1",
     "clear and centre (=1: restore the screen)"},
    {"delay", nullptr, "/D", v::required, c::digits, a::switch_text, "TICKS",
     "ticks (0-20) between two scrolling steps"},
    {"gap", nullptr, "/G", v::required, c::digits, a::switch_text, "STEPS",
     "steps of dots between two passes"},
    {"beep", nullptr, "/S", v::optional, c::digits, a::switch_text, "HZ",
     "beep after every pass (19-15000, 2000 Hz)"},
    {"tune", nullptr, "/J", v::required, c::path, a::tune_file, "PATH",
     "play the tune file while waiting"},
    {"quiet", nullptr, "/Q", v::none, c::none, a::switch_text, nullptr,
     "no warnings for values out of range"},
    {"abort-batch", nullptr, "/A", v::none, c::none, a::switch_text, nullptr,
     "Ctrl-C stops the calling script too"},
    {"ignore-env", nullptr, "/I", v::none, c::none, a::switch_text, nullptr,
     "leave the KLIV variable unused"},
    {"dos-pause", nullptr, "/DOS", v::none, c::none, a::switch_text, nullptr,
     "run the shell's own pause instead"},
    {"help-screen", nullptr, "/?", v::none, c::none, a::switch_text, nullptr,
     "the on-line help screens"},
    {"colour-help", "color-help", "/C?", v::none, c::none, a::switch_text, nullptr,
     "the colour chart"},
    {"key-help", nullptr, "/K??", v::none, c::none, a::switch_text, nullptr,
     "show the codes of the keys pressed"},
    {"version-screen", nullptr, "/V", v::none, c::none, a::switch_text, nullptr,
     "the version screen"},
    {"help", nullptr, nullptr, v::none, c::none, a::help, nullptr,
     "print this text and exit"},
    {"version", nullptr, nullptr, v::none, c::none, a::version, nullptr,
     "print the version and exit"},
};

const int long_option_count = int(sizeof long_options / sizeof long_options[0]);

const long_option* find_long_option(const char* name, int length)
{
    auto same = [&](const char* spelling) {
        return spelling && int(std::strlen(spelling)) == length &&
               std::strncmp(spelling, name, size_t(length)) == 0;
    };
    for (const long_option& o : long_options)
        if (same(o.name) || same(o.alias))
            return &o;
    return nullptr;
}

namespace {

bool all_of(const char* value, bool (*belongs)(unsigned char))
{
    if (!*value)
        return false;
    for (const char* p = value; *p; ++p)
        if (!belongs(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

bool digit(unsigned char ch) { return ch >= '0' && ch <= '9'; }

// One character: one byte, or one UTF-8 sequence (a lead byte and its
// continuation bytes), as a command line may still hold it.
bool one_character(const char* value)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(value);
    if (!p[0])
        return false;
    if (!p[1])
        return true;
    if (p[0] < 0xC0)
        return false;
    for (++p; *p; ++p)
        if ((*p & 0xC0) != 0x80)
            return false;
    return true;
}

// F1 to F12, in either case.
bool function_key_name(const char* value)
{
    if (value[0] != 'F' && value[0] != 'f')
        return false;
    const char* n = value + 1;
    if (!digit(static_cast<unsigned char>(n[0])))
        return false;
    if (n[1] == 0)
        return n[0] >= '1';
    return n[0] == '1' && n[1] >= '0' && n[1] <= '2' && n[2] == 0;
}

}  // namespace

bool value_fits(const long_option& o, const char* value)
{
    switch (o.cls) {
    case value_class::none:
        return false;
    case value_class::digits:
        return all_of(value, digit);
    case value_class::signed_digits:
        return all_of(value, [](unsigned char ch) { return digit(ch) || ch == '-'; });
    case value_class::time:
        return all_of(value, [](unsigned char ch) { return digit(ch) || ch == ':' || ch == '*'; });
    case value_class::place:
        return all_of(value, [](unsigned char ch) { return digit(ch) || ch == ','; });
    case value_class::keys:
        return all_of(value, [](unsigned char ch) { return ch >= '!' && ch <= '~' && ch != '/'; });
    case value_class::dot:
        return all_of(value, [](unsigned char ch) { return ch != ' ' && ch != '\t' && ch != '\n'; });
    case value_class::one_char:
        return one_character(value);
    case value_class::clear_mode:
        return (value[0] == '0' || value[0] == '1') && value[1] == 0;
    case value_class::path:
    case value_class::command:
        return value[0] != 0;
    case value_class::key:
        return function_key_name(value) ||
               (value[0] >= '!' && value[0] <= '~' && value[0] != '/' && value[1] == 0);
    }
    return false;
}

}  // namespace kliv
