// The warnings of the switches: one red line, centred on the cursor's row,
// that names the value as the user typed it ("--colour=300 is out of range")
// or in the DOS form's own words; the line waits up to 100 ticks for a key,
// and what it covered is given back at the end where the screen still shows it.
#include "kliv/warnings.h"

#include <cstdio>
#include <cstring>

#include "kliv/command_line.h"
#include "kliv/option_table.h"
#include "kliv/settings.h"
#include "pc/dos.h"
#include "pc/script_text.h"
#include "screen/kit.h"

namespace kliv {

namespace {

constexpr int warning_wait_ticks = 100;
constexpr int warning_size = 128;  // the longest warning, with the longest name, is 77

int upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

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

// What a part of a value must be, for the warning of its long option; the
// switches' own are in the option table.
struct expectation {
    const char* name;
    const char* expected;
};
constexpr expectation part_expectations[] = {
    {"/H(hour)", "an hour 0-23 or 99"},
    {"/H(min)", "a minute 0-59 or 99"},
    {"/L(col)", "a column that leaves room for the text"},
};

void show_warning(pc::machine& m, const char* name, int32_t value, bool cut);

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
    // The switch's own, from its row; a part of its value ("/H(hour)") from
    // the table above.
    const long_option* o = switch_of(upper(uint8_t(name[1])), false);
    if (o && o->expected && std::strcmp(o->dos_form, name) == 0)
        std::snprintf(expected, sizeof expected, "%s", o->expected);
    for (const expectation& e : part_expectations)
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

void switch_typed_as(int letter, const char* spelled, const char* value)
{
    if (letter_spelling* own = spelling_of(letter))
        *own = {spelled, value};
}

void forget_typed_switches()
{
    for (letter_spelling& l : spelled_as)
        l = letter_spelling{};
}

void warn(pc::machine& m, const char* name, int32_t value)
{
    if (!settings.quiet_errors)
        range_warning(m, name, value);
}

void warn_cut(pc::machine& m, const char* name, uint16_t length)
{
    if (!settings.quiet_errors)
        show_warning(m, name, length, true);
}

void forget_drawn_warnings() { drawn_count = 0; }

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
