// The option text: the pre-scan of the command tail and the KLIV variable,
// and the walk that collects each switch's value for its setter and the
// prompt text between them (with the command line's long options in their
// places, and its literal text after "--"); the prompt text's trim.
// What each switch does is in switches.cpp, its warning in warnings.cpp, the
// key list's tokens and matching in parser_keys.cpp.
#include "kliv/parser.h"
#include "kliv/parser_keys.h"

#include <cstdio>
#include <cstring>

#include "kliv/command_line.h"
#include "kliv/decimal.h"
#include "kliv/dollar.h"
#include "kliv/option_table.h"
#include "kliv/p_error.h"
#include "kliv/p_help.h"
#include "kliv/p_help_codes.h"
#include "kliv/settings.h"
#include "kliv/switches.h"
#include "kliv/version.h"
#include "kliv/warnings.h"
#include "pc/dos.h"
#include "screen/kit.h"

namespace kliv {

namespace {

constexpr int hold_cleared = 250;  // bytes of the Hold Buffer cleared for each switch

// Where the command line's own text starts in the option text (after the
// KLIV variable's value): the places of the command line's pieces count from it.
uint16_t tail_start = 0;

int upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

// The character at a read position of the option text; beyond the buffer
// is the end of the text.
uint8_t option_char(uint16_t pos)
{
    const work_buffer& t = settings.temporary;
    return pos < t.size ? uint8_t(t.text[pos]) : 0;
}

// Appends one character of prompt text; a full buffer keeps its end.
void append_prompt_char(char ch)
{
    work_buffer& b = settings.system_variable;
    if (b.pos + 1 < b.size) {
        b.text[b.pos++] = ch;
        b.text[b.pos] = 0;
    }
}

// Every switch starts with a fresh argument.
void clear_hold()
{
    std::memset(settings.hold.text, 0, hold_cleared);
    settings.hold.pos = 0;
}

// Appends one argument character to the Hold Buffer; a full buffer keeps
// its end (the caller learns the whole length and warns).
void hold_append(uint8_t ch)
{
    work_buffer& h = settings.hold;
    if (h.pos + 1 < h.size) {
        h.text[h.pos++] = char(ch);
        h.text[h.pos] = 0;
    }
}

// Collects the argument of the class from pos into the Hold Buffer; pos is
// left at the character that ended it. The result is the argument's whole
// length, which is more than the Hold Buffer kept when it was too long.
uint16_t collect(uint16_t& pos, value_class c)
{
    uint16_t length = 0;
    for (;;) {
        uint8_t ch = option_char(pos);
        if (ch == 0 || !belongs(c, ch))
            return length;
        hold_append(ch);
        ++pos;
        ++length;
    }
}

// "/E(command)": runs to the first ")"; parentheses do not nest. Errors end
// the program through the fatal box, or with quiet mode drop the switch.
// True with the command's place and length when there is one.
bool exec_argument(pc::machine& m, uint16_t& pos, uint16_t& start, uint16_t& length)
{
    if (option_char(pos) != '(') {
        if (!settings.quiet_errors)
            error_box(m, 3, msg_exec_no_open);
        if (option_char(pos) != 0)
            ++pos;
        return false;
    }
    ++pos;
    if (option_char(pos) == ')') {
        if (!settings.quiet_errors)
            error_box(m, 3, msg_exec_empty);
        ++pos;
        return false;
    }
    start = pos;
    while (option_char(pos) != 0 && option_char(pos) != ')')
        ++pos;
    if (option_char(pos) == 0) {
        if (!settings.quiet_errors)
            error_box(m, 3, msg_exec_no_close);
        return false;  // nothing after the switch is parsed
    }
    length = uint16_t(pos - start);
    ++pos;  // past the ")"
    return true;
}

}  // namespace

void parse_switch(pc::machine& m, uint16_t& pos)
{
    clear_hold();
    int letter = upper(option_char(pos));
    // "/O0c" is the frame of the character c; any other "/O" a style.
    bool border_char = letter == 'O' && option_char(uint16_t(pos + 1)) == '0' &&
                       option_char(uint16_t(pos + 2)) != 0;
    const long_option* o = switch_of(letter, border_char);
    if (!o) {
        // No switch: the "/" is prompt text, and reading resumes at the
        // character itself, which the walk then takes as prompt text too.
        append_prompt_char('/');
        return;
    }
    switch_typed_as(letter, nullptr, nullptr);
    ++pos;
    const char* text = settings.hold.text;
    uint16_t length = 0;
    switch (o->cls) {
    case value_class::none:
        break;
    case value_class::command: {
        uint16_t start = 0;
        if (!exec_argument(m, pos, start, length))
            return;
        text = settings.temporary.text + start;
        break;
    }
    case value_class::clear_mode: {
        uint8_t next = option_char(pos);
        if (next == '0' || next == '1') {
            hold_append(next);
            ++pos;
            length = 1;
        }
        break;
    }
    case value_class::one_char:
        hold_append(option_char(uint16_t(pos + 1)));
        pos = uint16_t(pos + 2);
        length = 1;
        break;
    default: {
        uint8_t first = option_char(pos);
        if (letter == 'O' && first != 0) {
            // The character after O always belongs to the argument.
            hold_append(first);
            ++pos;
            length = 1;
        }
        // A DOS file name runs to the next blank or switch.
        value_class c = o->cls == value_class::path ? value_class::keys : o->cls;
        length = uint16_t(length + collect(pos, c));
        if (o->cls == value_class::dot && length == 0 && first != 0)
            hold_append(first);  // "/Y " is the blank itself, which ends it
        break;
    }
    }
    set_switch(m, *o, text, length);
}

void prescan_options(pc::machine& m)
{
    forget_drawn_warnings();
    work_buffer& t = settings.temporary;
    const char* tail = settings.hold.text;

    // The words are looked for in the command tail alone, in any case.
    copy_into_buffer(t, tail);
    for (char* p = t.text; *p; ++p)
        *p = char(upper(uint8_t(*p)));
    const char* words = t.text;
    // A word counts typed in the tail or given as its long option.
    auto given = [&](const char* word) {
        return std::strstr(words, word) || option_given(run_command_line, word);
    };

    if (given("/DOS")) {
        // The interpreter's own pause, with the cursor still as we found it.
        m.run_command("pause");
        end_program(m, 0);
    }
    screen::set_cursor_shape(m, 1, 0, 13, 1);
    if (given("/?"))
        show_help(m);  // the topic menu or the switch summary; ends the run
    if (given("/Q"))
        settings.quiet_errors = 1;
    if (given("/C?"))
        color_help(m);
    if (given("/K??"))
        key_code_help(m);
    if (given("/V"))
        version_screen(m);  // restores the cursor and stands on row 23
    if (given("/A"))
        settings.abort_batch = 1;

    // The option text keeps the case it was typed in.
    copy_into_buffer(t, tail);
    t.pos = 0;
    tail_start = 0;
    if (std::strstr(tail, "/I") || std::strstr(tail, "/i") ||
        option_given(run_command_line, "/I"))
        return;
    const char* value = pc::dos_getenv(m, "KLIV");
    if (!value)
        return;
    // The variable goes in front; when both do not fit, the variable is cut,
    // never what was typed (the long options' switches counted as typed).
    size_t tail_length = std::strlen(tail);
    size_t value_length = std::strlen(value);
    size_t room = size_t(t.size - 1) - tail_length - run_command_line.switch_room;
    if (value_length > room)
        value_length = room;
    std::memmove(t.text + value_length, tail, tail_length + 1);
    std::memcpy(t.text, value, value_length);
    tail_start = uint16_t(value_length);
}

namespace {

// A long option in its place: its value goes to the setter of its row as a
// switch's argument does, and a warning about it names it as typed.
void apply_piece(pc::machine& m, const command_line& cl, const command_piece& p)
{
    const long_option& o = long_options[p.option];
    switch_typed_as(o.letter, cl.argv[p.argument], p.value);
    clear_hold();
    const char* text = p.value ? p.value : "";
    size_t length = std::strlen(text);
    if (length < size_t(settings.hold.size)) {
        std::memcpy(settings.hold.text, text, length + 1);
        settings.hold.pos = uint16_t(length);
        text = settings.hold.text;
    }
    set_switch(m, o, text, uint16_t(length > 0xFFFF ? 0xFFFF : length));
}

// --default: the exit code of its key, which the key list must accept.
void resolve_default_key(pc::machine& m)
{
    const char* key = run_command_line.default_key;
    if (!key)
        return;
    int code = no_match;
    if (settings.key_list_given) {
        if (key[1] != 0) {
            int n = decimal_value(key + 1);
            if (settings.key_count && n >= 1 && n <= 12 && settings.fkey_marks[n - 1])
                code = 150 + n;
        } else {
            code = match_listed_key(uint8_t(key[0]), 0);
        }
    }
    if (code == no_match) {
        char line[80];
        std::snprintf(line, sizeof line, "'--default=%s' is not a key of the key list", key);
        usage_error(m, line);
    }
    settings.default_code = int16_t(code);
}

}  // namespace

void walk_options(pc::machine& m)
{
    work_buffer& t = settings.temporary;
    const command_line& cl = run_command_line;
    int next_piece = 0;
    t.pos = 0;
    forget_typed_switches();
    // A terminal that cannot move the cursor shows the text standing still.
    if (cl.text_stands_still)
        settings.pause_scrolling = 1;
    while (t.pos < t.size) {
        // The pieces of the command line in their places, in order.
        while (next_piece < cl.piece_count && tail_start + cl.pieces[next_piece].at <= t.pos)
            apply_piece(m, cl, cl.pieces[next_piece++]);
        char ch = t.text[t.pos++];
        if (ch == 0)
            break;
        if (ch == '/')
            parse_switch(m, t.pos);
        else
            append_prompt_char(ch);
    }
    while (next_piece < cl.piece_count)
        apply_piece(m, cl, cl.pieces[next_piece++]);
    // After "--": text as it is, a "/" a slash.
    if (cl.literal_first > 0) {
        for (int i = cl.literal_first; i < cl.argc; ++i) {
            append_prompt_char(' ');
            for (const char* p = cl.argv[i]; *p; ++p)
                append_prompt_char(*p);
        }
    }
    resolve_default_key(m);
}

void finish_prompt_text(pc::machine& m)
{
    screen::squeeze_string(settings.system_variable.text,
                           screen::squeeze_leading | screen::squeeze_trailing);
    settings.custom_prompt = settings.system_variable.text[0] != 0;
    copy_into_buffer(settings.temporary, settings.system_variable.text);
    expand_prompt(m);
}

}  // namespace kliv
