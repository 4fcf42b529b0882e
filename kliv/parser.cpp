// The option text: the pre-scan of the command tail and the KLIV variable,
// the walk that hands switches to parse_switch and collects the prompt text
// (with the command line's long options that no switch carries, in their
// places, and its literal text after "--"),
// every switch with its argument, the range warning, the prompt text's trim.
// The key list's tokens and matching live in parser_keys.
#include "kliv/parser.h"

#include <cstdio>
#include <cstring>

#include "kliv/command_line.h"
#include "kliv/dollar.h"
#include "kliv/p_error.h"
#include "kliv/p_help.h"
#include "kliv/p_help_codes.h"
#include "kliv/settings.h"
#include "kliv/version.h"
#include "pc/dos.h"
#include "pc/script_text.h"
#include "screen/kit.h"

namespace kliv {

namespace {

constexpr int hold_cleared = 250;  // bytes of the Hold Buffer cleared for each switch
constexpr int warning_wait_ticks = 100;
constexpr int warning_size = 128;  // the longest warning, with the longest name, is 77
constexpr int star_colour = 3;     // the hour-wait marker, cyan

// Where the command line's own text starts in the option text (after the
// KLIV variable's value): the places of the command line's pieces count from it.
uint16_t tail_start = 0;

// The long option each switch letter was last given by (nothing: its DOS
// form), so that a warning names the option as the user typed it.
struct letter_spelling {
    const char* spelled;
    const char* value;
};
letter_spelling spelled_as[26];

letter_spelling* spelling_of(int letter)
{
    return letter >= 'A' && letter <= 'Z' ? &spelled_as[letter - 'A'] : nullptr;
}

// The warnings drawn, so that what they covered is given back at the end
// wherever the screen still shows them.
constexpr int kept_warnings = 6;
struct drawn_warning {
    int16_t row, left, right;
    uint8_t under[2 * warning_size], over[2 * warning_size];
};
drawn_warning drawn[kept_warnings];
int drawn_count = 0;

// What a value of the switch must be, for the warning of its long option.
struct expectation {
    const char* name;
    const char* expected;
};
constexpr expectation expectations[] = {
    {"/B", "0-255, -1 or -2"},
    {"/C", "0-255 or -1"},
    {"/W", "0-255 or -1"},
    {"/D", "0-20"},
    {"/G", "0-65535"},
    {"/S", "19-15000 or 0"},
    {"/T", "0-43200 seconds"},
    {"/Z", "1-255"},
    {"/O", "0-16"},
    {"/H", "HH:MM"},
    {"/H(hour)", "an hour 0-23 or 99"},
    {"/H(min)", "a minute 0-59 or 99"},
    {"/L", "ROW,COL"},
    {"/L(col)", "a column that leaves room for the text"},
};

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

// --- arguments -------------------------------------------------------------------

enum class arg_class : uint8_t { digits, signed_digits, time, place, name, dot };

bool belongs(arg_class c, uint8_t ch)
{
    bool digit = ch >= '0' && ch <= '9';
    switch (c) {
    case arg_class::digits:
        return digit;
    case arg_class::signed_digits:
        return digit || ch == '-';
    case arg_class::time:
        return digit || ch == ':' || ch == '*';
    case arg_class::place:
        return digit || ch == ',';
    case arg_class::name:
        return ch >= '!' && ch <= '~' && ch != '/';
    case arg_class::dot:
        return ch != 0 && ch != ' ' && ch != '\t' && ch != '\n';
    }
    return false;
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
uint16_t collect(uint16_t& pos, arg_class c)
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

bool too_long_for_hold(uint16_t length) { return length > settings.hold.size - 1; }

void show_warning(pc::machine& m, const char* name, int32_t value, bool cut);

// The warning for an argument cut to fit: the value is the length typed.
void warn_cut(pc::machine& m, const char* name, uint16_t length)
{
    if (!settings.quiet_errors)
        show_warning(m, name, length, true);
}

void warn(pc::machine& m, const char* name, int32_t value)
{
    if (!settings.quiet_errors)
        range_warning(m, name, value);
}

// A numeric switch: its argument collected and converted.
int32_t numeric_argument(pc::machine& m, uint16_t& pos, arg_class c, const char* name)
{
    uint16_t length = collect(pos, c);
    int32_t value = decimal_value(settings.hold.text);
    if (too_long_for_hold(length))
        warn_cut(m, name, length);
    return value;
}

// --- the switches ----------------------------------------------------------------

void attribute_switch(pc::machine& m, uint16_t& pos, int16_t& attribute, const char* name,
                      bool dots)
{
    int32_t v = numeric_argument(m, pos, arg_class::signed_digits, name);
    if (v >= 0 && v <= 255) {
        attribute = int16_t(v);
    } else if (v == -1) {
        attribute = current_colours();
    } else if (dots && v == -2) {
        settings.no_dots = 1;
        attribute = 0;
    } else {
        warn(m, name, v);
    }
}

void window_switch(pc::machine& m, uint16_t& pos)
{
    int32_t v = numeric_argument(m, pos, arg_class::signed_digits, "/W");
    if (v == -1)
        settings.window_attribute = current_colours();
    else if (v >= 0 && v <= 254)
        settings.window_attribute = int16_t(v);
    else if (v != 255)
        warn(m, "/W", v);
}

// The commands are stored one after the other; the first one runs. A
// command that does not fit whole is not stored: a cut command would do
// something else than the one typed.
void store_command(pc::machine& m, const char* command, size_t length)
{
    work_buffer& r = settings.run;
    if (r.pos + length + 1 > r.size) {
        if (!settings.quiet_errors)
            range_warning(m, "/E", uint16_t(length > 0xFFFF ? 0xFFFF : length));
        return;
    }
    std::memcpy(r.text + r.pos, command, length);
    r.text[r.pos + length] = 0;
    r.pos = uint16_t(r.pos + length + 1);
    settings.exec_enabled = 1;
}

// Runs to the first ")"; parentheses do not nest. Errors end the program
// through the fatal box, or with quiet mode drop the switch.
void exec_switch(pc::machine& m, uint16_t& pos)
{
    if (option_char(pos) != '(') {
        if (!settings.quiet_errors)
            error_box(m, 3, msg_exec_no_open);
        if (option_char(pos) != 0)
            ++pos;
        return;
    }
    ++pos;
    if (option_char(pos) == ')') {
        if (!settings.quiet_errors)
            error_box(m, 3, msg_exec_empty);
        ++pos;
        return;
    }
    uint16_t start = pos;
    while (option_char(pos) != 0 && option_char(pos) != ')')
        ++pos;
    if (option_char(pos) == 0) {
        if (!settings.quiet_errors)
            error_box(m, 3, msg_exec_no_close);
        return;  // nothing after the switch is parsed
    }
    uint16_t length = uint16_t(pos - start);
    ++pos;  // past the ")"
    store_command(m, settings.temporary.text + start, length);
}

// Copies text into a field of the given size when it fits whole.
bool copy_whole(char* field, size_t size, const char* text)
{
    size_t n = std::strlen(text);
    if (n >= size)
        return false;
    std::memcpy(field, text, n + 1);
    return true;
}

// Looks for the name in the current directory, then along PATH; the full
// path found is left in scratch_line.
bool search_path(pc::machine& m, const char* name)
{
    return pc::dos_search_path(m, name, settings.scratch_line, scratch_line_size);
}

// /F and /J: the name as given, or as found along the current directory and
// PATH; the result is 1 when a file was found (path_field then holds it).
int find_file(pc::machine& m, const char* text, size_t length, char* path_field, const char* name)
{
    if (length > size_t(path_size - 1) || length > size_t(settings.hold.size - 1)) {
        // A cut name could find some other file: no name is kept.
        path_field[0] = 0;
        warn_cut(m, name, uint16_t(length > 0xFFFF ? 0xFFFF : length));
        return 0;
    }
    copy_whole(path_field, path_size, text);
    if (path_field[0] && m.file_exists(path_field))
        return 1;
    if (search_path(m, path_field)) {
        copy_whole(path_field, path_size, settings.scratch_line);
        return 1;
    }
    return 0;
}

int file_switch(pc::machine& m, uint16_t& pos, char* path_field, const char* name)
{
    uint16_t length = collect(pos, arg_class::name);
    return find_file(m, settings.hold.text, length, path_field, name);
}

void set_display_file(int found)
{
    if (found)
        settings.display_file_enabled = 1;
}

void set_jingle(pc::machine& m, int found)
{
    if (found)
        settings.jingle_enabled = 1;
    // One tune plays: a file of an earlier /J is let go.
    if (text_file_is_open(settings.jingle_stream))
        text_file_close(m, settings.jingle_stream);
    if (!settings.jingle_file_path[0] ||
        !text_file_open(m, settings.jingle_stream, settings.jingle_file_path))
        settings.jingle_enabled = 0;
}

// The marker cell of a clock wait: the bottom-right corner.
void corner(int& row, int& col)
{
    row = settings.max_row - 1;
    col = settings.max_col - 1;
}

// Blanks the marker of a clock wait that is now off, which would otherwise
// stay behind after the run (the clean-up blanks it only for a clock wait).
void take_back_marker(pc::machine& m)
{
    int row = 0, col = 0, first = 0, last = 0;
    screen::get_cursor(m, row, col, first, last);
    int corner_row = 0, corner_col = 0;
    corner(corner_row, corner_col);
    screen::set_cursor(m, corner_row, corner_col);
    int fg = 0, bg = 0;
    if (screen::read_char_attr(m, fg, bg) == '*' && fg == star_colour &&
        bg == settings.current_background)
        screen::write_rect(m, corner_row, corner_col, corner_row, corner_col, " ", 0,
                           settings.current_foreground, settings.current_background, 0);
    screen::set_cursor(m, row, col);
}

void hour_switch(pc::machine& m, uint16_t& pos)
{
    bool clock_was_shown = settings.wait_clock_shown != 0;
    uint16_t length = collect(pos, arg_class::time);
    char* hour_text = settings.hold.text;
    char* minute_text = std::strchr(hour_text, ':');
    if (!minute_text) {
        warn(m, "/H", decimal_value(hour_text));
        settings.wait_until_enabled = 0;
        settings.wait_clock_shown = 0;
    } else {
        *minute_text++ = 0;
        char* third = std::strchr(minute_text, ':');
        if (third) {
            *third++ = 0;
            settings.wait_clock_shown = 1;
            clock_was_shown = true;
            if (third[0] == '*') {
                int row = 0, col = 0;
                corner(row, col);
                screen::write_rect(m, row, col, row, col, "*", 0, star_colour,
                                   settings.current_background, 0);
            }
        }
        // These two warn even in quiet mode: a wrong clock time is never silent.
        int32_t hour = decimal_value(hour_text);
        if ((hour >= 0 && hour <= 23) || hour == 99) {
            settings.wait_hour = int16_t(hour);
            settings.wait_until_enabled = 1;
        } else {
            range_warning(m, "/H(hour)", hour);
            settings.wait_until_enabled = 0;
            settings.wait_clock_shown = 0;
        }
        int32_t minute = decimal_value(minute_text);
        if ((minute >= 0 && minute <= 59) || minute == 99) {
            settings.wait_minute = int16_t(minute);
            settings.wait_until_enabled = 1;
        } else {
            range_warning(m, "/H(min)", minute);
            settings.wait_until_enabled = 0;
            settings.wait_clock_shown = 0;
        }
    }
    if (clock_was_shown && !settings.wait_clock_shown)
        take_back_marker(m);
    if (too_long_for_hold(length))
        warn_cut(m, "/H", length);
}

void key_switch(pc::machine& m, uint16_t& pos)
{
    uint16_t length = collect(pos, arg_class::name);
    work_buffer& k = settings.keys;
    size_t have = std::strlen(settings.hold.text);
    size_t room = size_t(k.size - 1 - k.pos);
    bool cut = too_long_for_hold(length) || have > room;
    if (have > room)
        have = room;
    std::memcpy(k.text + k.pos, settings.hold.text, have);
    k.pos = uint16_t(k.pos + have);
    k.text[k.pos] = 0;
    if (settings.key_list[0])
        settings.key_list_given = 1;
    int tokens = prepare_key_list(settings.key_list);
    // The list may have shrunk: a later /K joins it at its new end, and the
    // function keys accepted so far stay accepted.
    k.pos = uint16_t(std::strlen(settings.key_list));
    bool marked = false;
    for (char mark : settings.fkey_marks)
        marked = marked || mark;
    settings.key_count = int16_t(tokens != 0 || marked ? 1 : 0);
    if (settings.key_count)
        load_fkey_codes();
    if (cut)
        warn_cut(m, "/K", length);
}

void location_switch(pc::machine& m, uint16_t& pos)
{
    uint16_t length = collect(pos, arg_class::place);
    char* row_text = settings.hold.text;
    char* col_text = std::strchr(row_text, ',');
    if (!col_text) {
        warn(m, "/L", decimal_value(row_text));
    } else {
        *col_text++ = 0;
        int32_t row = decimal_value(row_text);
        // A further "," ends the column; a column past any screen is one
        // the layout finds too far right.
        int32_t col = decimal_value(col_text);
        settings.prompt_col = int16_t(col > decimal_column_most ? decimal_column_most : col);
        if (row > settings.max_row) {
            warn(m, "/L(row)", row);
            settings.prompt_row = settings.max_row;
        } else {
            settings.prompt_row = int16_t(row);
            settings.location_given = 1;
        }
    }
    if (too_long_for_hold(length))
        warn_cut(m, "/L", length);
}

void border_switch(pc::machine& m, uint16_t& pos)
{
    uint8_t first = option_char(pos);
    if (first == '0' && option_char(uint16_t(pos + 1)) != 0) {
        // /O0c: a border of the character c, whatever it is.
        settings.border_style = 0;
        settings.border_char = option_char(uint16_t(pos + 1));
        pos = uint16_t(pos + 2);
        return;
    }
    // The character after O always belongs to the argument.
    uint16_t length = 0;
    if (first != 0) {
        hold_append(first);
        ++pos;
        length = 1;
    }
    length = uint16_t(length + collect(pos, arg_class::signed_digits));
    int32_t v = decimal_value(settings.hold.text);
    if (v >= 0 && v <= 16)
        settings.border_style = int16_t(v);
    else
        warn(m, "/O", v);
    if (too_long_for_hold(length))
        warn_cut(m, "/O", length);
}

void dot_switch(pc::machine& m, uint16_t& pos)
{
    // The first character: of the argument, or the blank that ended it at once.
    uint8_t first = option_char(pos);
    uint16_t length = collect(pos, arg_class::dot);
    int32_t v = decimal_value(settings.hold.text);
    // The low 8 bits of a code are the character.
    settings.dot_char = v > 0 ? int16_t(uint16_t(v)) : int16_t(first);
    if (too_long_for_hold(length))
        warn_cut(m, "/Y", length);
}

}  // namespace

int32_t decimal_value(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int32_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = v > (decimal_most - 9) / 10 ? decimal_most : v * 10 + (*p - '0');
    return negative ? -v : v;
}

void parse_switch(pc::machine& m, uint16_t& pos)
{
    // Every switch starts with a fresh argument.
    std::memset(settings.hold.text, 0, hold_cleared);
    settings.hold.pos = 0;

    int letter = upper(option_char(pos));
    if (letter_spelling* own = spelling_of(letter)) {
        letter_spelling typed{};
        if (pos <= tail_start ||
            !spelling_at(run_command_line, pos - 1 - tail_start, typed.spelled, typed.value))
            typed = letter_spelling{};
        *own = typed;
    }
    switch (letter) {
    case 'A':
    case 'I':
    case 'Q':
        ++pos;  // the pre-scan has acted on them
        return;
    case 'M':
        ++pos;
        settings.message_mode = 1;
        return;
    case 'N':
        ++pos;
        settings.no_screen_output = 1;
        return;
    case 'P':
        ++pos;
        settings.pause_scrolling = 1;
        return;
    case 'B':
        ++pos;
        attribute_switch(m, pos, settings.dot_attribute, "/B", true);
        return;
    case 'C':
        ++pos;
        attribute_switch(m, pos, settings.text_attribute, "/C", false);
        return;
    case 'D': {
        ++pos;
        int32_t v = numeric_argument(m, pos, arg_class::digits, "/D");
        if (v >= 0 && v <= 20)
            settings.scroll_delay = int16_t(v);
        else
            warn(m, "/D", v);
        return;
    }
    case 'E':
        ++pos;
        exec_switch(m, pos);
        return;
    case 'F':
        ++pos;
        set_display_file(file_switch(m, pos, settings.display_file_path, "/F"));
        return;
    case 'G': {
        ++pos;
        int32_t v = numeric_argument(m, pos, arg_class::digits, "/G");
        if (v >= 0 && v <= 65535)
            settings.cycle_gap = uint16_t(v);
        else
            warn(m, "/G", v);
        return;
    }
    case 'H':
        ++pos;
        hour_switch(m, pos);
        return;
    case 'J':
        ++pos;
        set_jingle(m, file_switch(m, pos, settings.jingle_file_path, "/J"));
        return;
    case 'K':
        ++pos;
        key_switch(m, pos);
        return;
    case 'L':
        ++pos;
        location_switch(m, pos);
        return;
    case 'O':
        ++pos;
        border_switch(m, pos);
        return;
    case 'S': {
        ++pos;
        int32_t v = numeric_argument(m, pos, arg_class::digits, "/S");
        if (v == 0)
            settings.sound_frequency = 2000;
        else if (v >= 19 && v <= 15000)
            settings.sound_frequency = int16_t(v);
        else
            warn(m, "/S", v);
        return;
    }
    case 'T': {
        ++pos;
        int32_t v = numeric_argument(m, pos, arg_class::digits, "/T");
        if (v >= 0 && v <= 43200)
            settings.timeout_seconds = uint16_t(v);
        else
            warn(m, "/T", v);
        return;
    }
    case 'W':
        ++pos;
        window_switch(m, pos);
        return;
    case 'X': {
        ++pos;
        uint8_t next = option_char(pos);
        settings.clear_center_mode = next == '1' ? 2 : 1;
        if (next == '0' || next == '1')
            ++pos;
        return;
    }
    case 'Y':
        ++pos;
        dot_switch(m, pos);
        return;
    case 'Z': {
        ++pos;
        int32_t v = numeric_argument(m, pos, arg_class::digits, "/Z");
        if (v >= 1 && v <= 255) {
            settings.shadow_enabled = 1;
            settings.shadow_attribute = int16_t(v);
        } else {
            warn(m, "/Z", v);
        }
        return;
    }
    default:
        // No switch: the "/" is prompt text, and reading resumes at the
        // character itself, which the walk then takes as prompt text too.
        append_prompt_char('/');
        return;
    }
}

void prescan_options(pc::machine& m)
{
    drawn_count = 0;  // no warning of this run is shown yet
    work_buffer& t = settings.temporary;
    const char* tail = settings.hold.text;

    // The words are looked for in the command tail alone, in any case.
    copy_into_buffer(t, tail);
    for (char* p = t.text; *p; ++p)
        *p = char(upper(uint8_t(*p)));
    const char* words = t.text;

    if (std::strstr(words, "/DOS")) {
        // The interpreter's own pause, with the cursor still as we found it.
        m.run_command("pause");
        end_program(m, 0);
    }
    screen::set_cursor_shape(m, 1, 0, 13, 1);
    if (std::strstr(words, "/?"))
        show_help(m);  // the topic menu or the switch summary; ends the run
    if (std::strstr(words, "/Q"))
        settings.quiet_errors = 1;
    if (std::strstr(words, "/C?"))
        color_help(m);
    if (std::strstr(words, "/K??"))
        key_code_help(m);
    if (std::strstr(words, "/V"))
        version_screen(m);  // restores the cursor and stands on row 23
    if (std::strstr(words, "/A"))
        settings.abort_batch = 1;

    // The option text keeps the case it was typed in.
    copy_into_buffer(t, tail);
    t.pos = 0;
    tail_start = 0;
    if (std::strstr(tail, "/I") || std::strstr(tail, "/i"))
        return;
    const char* value = pc::dos_getenv(m, "KLIV");
    if (!value)
        return;
    // The variable goes in front; when both do not fit, the variable is cut,
    // never what was typed.
    size_t tail_length = std::strlen(tail);
    size_t value_length = std::strlen(value);
    size_t room = size_t(t.size - 1) - tail_length;
    if (value_length > room)
        value_length = room;
    std::memmove(t.text + value_length, tail, tail_length + 1);
    std::memcpy(t.text, value, value_length);
    tail_start = uint16_t(value_length);
}

namespace {

// A long option that no switch carries: a file as given, a whole command.
void apply_piece(pc::machine& m, const command_piece& p)
{
    size_t length = std::strlen(p.value);
    static constexpr char letters[] = "FJE";
    *spelling_of(letters[int(p.kind)]) = {p.spelled, p.value};
    switch (p.kind) {
    case piece_kind::display_file:
        set_display_file(find_file(m, p.value, length, settings.display_file_path, "/F"));
        break;
    case piece_kind::tune_file:
        set_jingle(m, find_file(m, p.value, length, settings.jingle_file_path, "/J"));
        break;
    case piece_kind::exec:
        store_command(m, p.value, length);
        break;
    }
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
    for (letter_spelling& l : spelled_as)
        l = letter_spelling{};
    while (t.pos < t.size) {
        // The pieces of the command line in their places, in order.
        while (next_piece < cl.piece_count && tail_start + cl.pieces[next_piece].at <= t.pos)
            apply_piece(m, cl.pieces[next_piece++]);
        char ch = t.text[t.pos++];
        if (ch == 0)
            break;
        if (ch == '/')
            parse_switch(m, t.pos);
        else
            append_prompt_char(ch);
    }
    while (next_piece < cl.piece_count)
        apply_piece(m, cl.pieces[next_piece++]);
    // After "--": text as it is, a "/" a slash.
    if (cl.literal_first >= 0) {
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

namespace {

// The text of a warning: with the name as the user typed the option, what
// was wrong and what is expected; the DOS form keeps its own words.
void compose_warning(char* text, size_t room, const char* name, int32_t value, bool cut)
{
    const letter_spelling* typed = name[0] == '/' ? spelling_of(upper(uint8_t(name[1]))) : nullptr;
    if (!typed || !typed->spelled) {
        // A negative value of 16 bits shows in its unsigned form, as it
        // always has (-3 is 65533); a number past 16 bits as it is.
        long shown = value < 0 && value >= -32768 ? long(value) + 65536 : long(value);
        std::snprintf(text, room, "   Value for %s is %ld.  This is out of range.  Resetting %s   ",
                      name, shown, name);
        return;
    }
    constexpr size_t value_shown = 12;
    char shown[4 * value_shown + 8] = "";
    const char* v = typed->value ? typed->value : "";
    size_t n = pc::escape_text(v, std::strlen(v), shown, value_shown + 1, false);
    if (v[n])
        std::memcpy(shown + std::strlen(shown), "...", 4);
    int name_length = spelled_name_length(typed->spelled);
    const char* equals = typed->value ? "=" : "";
    if (cut) {
        std::snprintf(text, room, " %.*s%s%s is too long: %ld characters ", name_length,
                      typed->spelled, equals, shown, long(value));
        return;
    }
    char expected[48] = "";
    for (const expectation& e : expectations)
        if (std::strcmp(e.name, name) == 0)
            std::snprintf(expected, sizeof expected, "%s", e.expected);
    if (std::strcmp(name, "/L(row)") == 0)
        std::snprintf(expected, sizeof expected, "a row 0-%d", int(settings.max_row));
    std::snprintf(text, room, " %.*s%s%s is out of range%s%s ", name_length, typed->spelled,
                  equals, shown, expected[0] ? ": expected " : "", expected);
}

void show_warning(pc::machine& m, const char* name, int32_t value, bool cut)
{
    // The text goes behind the argument in the Hold Buffer, where the switch
    // may still need what it holds (the minute after a wrong hour); when a
    // long argument leaves too little room there, into a line of its own, so
    // the warning is never cut and never runs past the buffer.
    work_buffer& h = settings.hold;
    char own[warning_size];
    compose_warning(own, sizeof own, name, value, cut);
    char* text = h.text + h.pos;
    size_t room = size_t(h.size - h.pos);
    if (std::strlen(own) < room)
        std::memcpy(text, own, std::strlen(own) + 1);
    else
        text = own;
    int len = int(std::strlen(text));
    int left = settings.max_col / 2 - len / 2;
    int row = settings.cursor_row;
    // What the line covers, kept to be given back.
    drawn_warning* kept = drawn_count < kept_warnings ? &drawn[drawn_count] : nullptr;
    int first = left < 0 ? 0 : left;
    int last = left + len - 1 < settings.max_col - 1 ? left + len - 1 : settings.max_col - 1;
    if (kept && first <= last) {
        *kept = drawn_warning{int16_t(row), int16_t(first), int16_t(last), {}, {}};
        screen::save_rect(m, row, first, row, last, kept->under, 0, screen::rect_pairs);
    }
    screen::write_rect(m, row, left, row, left + len - 1, text, 0, 15, 4, 0);
    if (kept && first <= last) {
        screen::save_rect(m, row, first, row, last, kept->over, 0, screen::rect_pairs);
        ++drawn_count;
    }
    if (!m.screen_seen()) {
        // Nobody sees the line: the script gets it on standard error.
        const char* from = text;
        while (*from == ' ')
            ++from;
        int n = int(std::strlen(from));
        while (n > 0 && from[n - 1] == ' ')
            --n;
        char line[warning_size + 8];
        std::snprintf(line, sizeof line, "kliv: %.*s\n", n, from);
        m.script_write(2, line, std::strlen(line));
    }
    for (int tick = 0; tick < warning_wait_ticks; ++tick) {
        if (pc::dos_key_waiting(m)) {
            // The key is gone whole: an extended key's second byte too, so it
            // cannot end the wait that follows.
            if (pc::dos_read_char(m, true) == 0 && m.dos.pending_scan >= 0)
                pc::dos_read_char(m, true);
            return;
        }
        screen::wait_ticks(m, 1);
    }
}

}  // namespace

void range_warning(pc::machine& m, const char* name, int32_t value)
{
    show_warning(m, name, value, false);
}

void warnings_scrolled(int rows)
{
    // The lines went up with the screen; one scrolled off is gone.
    int kept = 0;
    for (int i = 0; i < drawn_count; ++i) {
        drawn[i].row = int16_t(drawn[i].row - rows);
        if (drawn[i].row >= 0)
            drawn[kept++] = drawn[i];
    }
    drawn_count = kept;
}

void take_back_warnings(pc::machine& m)
{
    // The last first: each gives back what was under it, where the screen
    // still shows it (a prompt or message drawn over it stays).
    for (int i = drawn_count - 1; i >= 0; --i) {
        drawn_warning& w = drawn[i];
        uint8_t now[2 * warning_size];
        int cells = w.right - w.left + 1;
        screen::save_rect(m, w.row, w.left, w.row, w.right, now, 0, screen::rect_pairs);
        for (int c = 0; c < cells; ++c)
            if (now[2 * c] == w.over[2 * c] && now[2 * c + 1] == w.over[2 * c + 1]) {
                now[2 * c] = w.under[2 * c];
                now[2 * c + 1] = w.under[2 * c + 1];
            }
        screen::write_rect(m, w.row, w.left, w.row, w.right, now, 0, 0, 0, screen::rect_pairs);
    }
    drawn_count = 0;
}

}  // namespace kliv
