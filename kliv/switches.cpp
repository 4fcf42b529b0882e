// What each switch does with its value: the colours, the waits, the key
// list, the place, the frame, the files and the command. The value comes in
// whole, from the option text or from a long option; where it came from
// matters only to the warning, which names it as typed.
#include "kliv/switches.h"

#include <cstring>

#include "kliv/decimal.h"
#include "kliv/parser_keys.h"
#include "kliv/settings.h"
#include "kliv/text_file.h"
#include "kliv/warnings.h"
#include "pc/dos.h"
#include "screen/kit.h"

namespace kliv {

bool too_long_for_hold(uint16_t length) { return length > settings.hold.size - 1; }

namespace {

constexpr int star_colour = 3;  // the hour-wait marker, cyan

// A numeric value: converted, with the warning for one cut to fit.
int32_t number(pc::machine& m, const char* text, uint16_t length, const char* name)
{
    int32_t value = decimal_value(text);
    if (too_long_for_hold(length))
        warn_cut(m, name, length);
    return value;
}

void attribute(pc::machine& m, const char* text, uint16_t length, int16_t& field,
               const char* name, bool dots)
{
    int32_t v = number(m, text, length, name);
    if (v >= 0 && v <= 255) {
        field = int16_t(v);
    } else if (v == -1) {
        field = current_colours();
    } else if (dots && v == -2) {
        settings.no_dots = 1;
        field = 0;
    } else {
        warn(m, name, v);
    }
}

// Copies text into a field of the given size when it fits whole.
bool copy_whole(char* field, size_t size, const char* text, size_t n)
{
    if (n >= size)
        return false;
    std::memcpy(field, text, n);
    field[n] = 0;
    return true;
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
    copy_whole(path_field, path_size, text, length);
    if (path_field[0] && m.file_exists(path_field))
        return 1;
    // Looked for in the current directory, then along PATH.
    if (pc::dos_search_path(m, path_field, settings.scratch_line, scratch_line_size)) {
        const char* found = settings.scratch_line;
        copy_whole(path_field, path_size, found, std::strlen(found));
        return 1;
    }
    return 0;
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

// --- the setters: the value in text (the Hold Buffer for all but the files and
// the command, which the time, the place and the key list read from there)


void set_keys(pc::machine& m, uint16_t length)
{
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

void set_until(pc::machine& m, uint16_t length)
{
    bool clock_was_shown = settings.wait_clock_shown != 0;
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

void set_display_file(pc::machine& m, const char* text, uint16_t length)
{
    if (find_file(m, text, length, settings.display_file_path, "/F"))
        settings.display_file_enabled = 1;
}

// The commands are stored one after the other; the first one runs. A
// command that does not fit whole is not stored: a cut command would do
// something else than the one typed.
void set_exec(pc::machine& m, const char* text, uint16_t length)
{
    work_buffer& r = settings.run;
    if (r.pos + length + 1 > r.size) {
        if (!settings.quiet_errors)
            range_warning(m, "/E", length);
        return;
    }
    std::memcpy(r.text + r.pos, text, length);
    r.text[r.pos + length] = 0;
    r.pos = uint16_t(r.pos + length + 1);
    settings.exec_enabled = 1;
}


void set_text_colour(pc::machine& m, const char* text, uint16_t length)
{
    attribute(m, text, length, settings.text_attribute, "/C", false);
}

void set_dot_colour(pc::machine& m, const char* text, uint16_t length)
{
    attribute(m, text, length, settings.dot_attribute, "/B", true);
}

void set_dot(pc::machine& m, const char* text, uint16_t length)
{
    // A code, or the character itself (the blank that ended the switch at once).
    int32_t v = decimal_value(text);
    // The low 8 bits of a code are the character.
    settings.dot_char = v > 0 ? int16_t(uint16_t(v)) : int16_t(uint8_t(text[0]));
    if (too_long_for_hold(length))
        warn_cut(m, "/Y", length);
}

void set_window(pc::machine& m, const char* text, uint16_t length)
{
    int32_t v = number(m, text, length, "/W");
    if (v == -1)
        settings.window_attribute = current_colours();
    else if (v >= 0 && v <= 254)
        settings.window_attribute = int16_t(v);
    else if (v != 255)
        warn(m, "/W", v);
}

void set_border(pc::machine& m, const char* text, uint16_t length)
{
    int32_t v = decimal_value(text);
    if (v >= 0 && v <= 16)
        settings.border_style = int16_t(v);
    else
        warn(m, "/O", v);
    if (too_long_for_hold(length))
        warn_cut(m, "/O", length);
}

void set_shadow(pc::machine& m, const char* text, uint16_t length)
{
    int32_t v = number(m, text, length, "/Z");
    if (v >= 1 && v <= 255) {
        settings.shadow_enabled = 1;
        settings.shadow_attribute = int16_t(v);
    } else {
        warn(m, "/Z", v);
    }
}

void set_place(pc::machine& m, uint16_t length)
{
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

void set_beep(pc::machine& m, const char* text, uint16_t length)
{
    int32_t v = number(m, text, length, "/S");
    if (v == 0)
        settings.sound_frequency = 2000;
    else if (v >= 19 && v <= 15000)
        settings.sound_frequency = int16_t(v);
    else
        warn(m, "/S", v);
}

void set_tune(pc::machine& m, const char* text, uint16_t length)
{
    if (find_file(m, text, length, settings.jingle_file_path, "/J"))
        settings.jingle_enabled = 1;
    // One tune plays: a file of an earlier /J is let go.
    if (text_file_is_open(settings.jingle_stream))
        text_file_close(m, settings.jingle_stream);
    if (!settings.jingle_file_path[0] ||
        !text_file_open(m, settings.jingle_stream, settings.jingle_file_path))
        settings.jingle_enabled = 0;
}

// A number in a range, stored as it is: the time-out, the delay, the gap.
void set_count(pc::machine& m, const char* text, uint16_t length, const char* name, int32_t most,
               uint16_t& field)
{
    int32_t v = number(m, text, length, name);
    if (v >= 0 && v <= most)
        field = uint16_t(v);
    else
        warn(m, name, v);
}

}  // namespace

void set_switch(pc::machine& m, const long_option& o, const char* text, uint16_t length)
{
    switch (o.letter) {
    case 'B': set_dot_colour(m, text, length); break;
    case 'C': set_text_colour(m, text, length); break;
    case 'D':
        set_count(m, text, length, "/D", 20, reinterpret_cast<uint16_t&>(settings.scroll_delay));
        break;
    case 'E': set_exec(m, text, length); break;
    case 'F': set_display_file(m, text, length); break;
    case 'G': set_count(m, text, length, "/G", 65535, settings.cycle_gap); break;
    case 'H': set_until(m, length); break;
    case 'J': set_tune(m, text, length); break;
    case 'K': set_keys(m, length); break;
    case 'L': set_place(m, length); break;
    case 'M': settings.message_mode = 1; break;
    case 'N': settings.no_screen_output = 1; break;
    case 'O':
        if (o.cls == value_class::one_char) {
            // "/O0c": a frame of the character, whatever it is.
            settings.border_style = 0;
            settings.border_char = uint8_t(text[0]);
        } else {
            set_border(m, text, length);
        }
        break;
    case 'P': settings.pause_scrolling = 1; break;
    case 'S': set_beep(m, text, length); break;
    case 'T': set_count(m, text, length, "/T", 43200, settings.timeout_seconds); break;
    case 'W': set_window(m, text, length); break;
    case 'X': settings.clear_center_mode = text[0] == '1' ? 2 : 1; break;
    case 'Y': set_dot(m, text, length); break;
    case 'Z': set_shadow(m, text, length); break;
    default:
        break;  // "/A", "/I", "/Q": the pre-scan has acted on them
    }
}

}  // namespace kliv
