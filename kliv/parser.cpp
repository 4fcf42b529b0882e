// The option text: the pre-scan, the walk that hands switches to parse_switch
// and collects the prompt text, the trim, the range warning, the key list match.
#include "kliv/parser.h"

#include <cstdio>
#include <cstring>

#include "kliv/dollar.h"
#include "kliv/p_error.h"
#include "kliv/settings.h"
#include "pc/dos.h"
#include "screen/kit.h"

namespace kliv {

namespace {

constexpr int hold_cleared = 250;  // bytes of the Hold Buffer cleared for each switch

int upper(int ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; }

// Appends one character of prompt text; a full buffer keeps its end.
void append_prompt_char(char ch)
{
    work_buffer& b = settings.system_variable;
    if (b.pos + 1 < b.size) {
        b.text[b.pos++] = ch;
        b.text[b.pos] = 0;
    }
}

}  // namespace

void prescan_options(pc::machine& m)
{
    // The option text starts as the command tail as typed.
    copy_into_buffer(settings.temporary, settings.hold.text);
    settings.temporary.pos = 0;
    screen::set_cursor_shape(m, 1, 0, 13, 1);
}

void walk_options(pc::machine& m)
{
    work_buffer& t = settings.temporary;
    t.pos = 0;
    while (t.pos < t.size) {
        char ch = t.text[t.pos++];
        if (ch == 0)
            break;
        if (ch == '/')
            parse_switch(m, t.pos);
        else
            append_prompt_char(ch);
    }
}

void parse_switch(pc::machine& m, uint16_t& pos)
{
    (void)m;
    // Every switch starts with a fresh argument.
    std::memset(settings.hold.text, 0, hold_cleared);
    settings.hold.pos = 0;

    // A letter beyond the end of the text is the end of the text.
    int letter = pos < settings.temporary.size ? upper(uint8_t(settings.temporary.text[pos])) : 0;
    switch (letter) {
    default:
        // No switch: the "/" is prompt text, and reading resumes at the
        // character itself, which the walk then takes as prompt text too.
        append_prompt_char('/');
        return;
    }
}

void finish_prompt_text(pc::machine& m)
{
    screen::squeeze_string(settings.system_variable.text,
                           screen::squeeze_leading | screen::squeeze_trailing);
    settings.custom_prompt = settings.system_variable.text[0] != 0;
    copy_into_buffer(settings.temporary, settings.system_variable.text);
    expand_prompt(m);
}

void range_warning(pc::machine& m, const char* name, uint16_t value)
{
    work_buffer& h = settings.hold;
    char* text = h.text + h.pos;
    size_t room = size_t(h.size - h.pos);
    std::snprintf(text, room, "   Value for %s is %u.  This is out of range.  Resetting %s   ", name,
                  unsigned(value), name);
    int len = int(std::strlen(text));
    int left = settings.max_col / 2 - len / 2;
    screen::write_rect(m, settings.cursor_row, left, settings.cursor_row, left + len - 1, text, 0, 15,
                       4, 0);
    for (int tick = 0; tick < 100; ++tick) {
        if (pc::dos_key_waiting(m)) {
            pc::dos_read_char(m, true);
            return;
        }
        screen::wait_ticks(m, 1);
    }
}

int match_listed_key(int ch, int scan)
{
    int pressed = upper(ch);
    for (const char* k = settings.key_list; k && *k; ++k)
        if (upper(uint8_t(*k)) == pressed)
            return pressed;
    if (settings.key_count != 0)
        for (int n = 0; n < 12; ++n)
            if (settings.fkey_codes[n].ch == ch && settings.fkey_codes[n].scan == scan &&
                settings.fkey_marks[n])
                return 150 + n + 1;
    return no_match;
}

}  // namespace kliv
