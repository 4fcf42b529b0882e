// The two waits besides the scrolling one: the static wait of pause-scrolling
// and message mode (the text stands still and is rewritten), and the silent
// wait of no-screen-output mode (nothing drawn). Both end through check_wait_end.
#include <cstring>

#include "kliv/dollar.h"
#include "kliv/kliv.h"
#include "kliv/p_music.h"
#include "kliv/settings.h"
#include "screen/kit.h"

namespace kliv {

namespace {

// The highest character index written: the frame's sides take two columns.
constexpr int write_limit_plain = 71, write_limit_window = 69;

char static_text[system_variable_buffer_size];

void load_static_text(const char* text)
{
    size_t n = std::strlen(text);
    if (n >= sizeof static_text)
        n = sizeof static_text - 1;
    std::memcpy(static_text, text, n);
    static_text[n] = 0;
}

// What the standing text changes with, as its latest expansion tells. A text
// of the user's with no countdown is looked at as the clock's second turns,
// as it always was (whether it holds a variable or not).
int text_looks()
{
    if (settings.jingle_enabled)
        return looks_each_tick;
    if (!settings.custom_prompt)
        return 0;
    const countdown_spot* spots = nullptr;
    long shown = 0;
    bool countdown = countdown_spots(spots, shown) > 0;
    return (expansion_uses_clock() || !countdown ? looks_each_second : 0) |
           (countdown ? looks_at_countdown : 0);
}

}  // namespace

int static_wait(pc::machine& m, const char* text, int r, int c, int stop_after_writing)
{
    load_static_text(text);
    int limit = window_on() ? write_limit_window : write_limit_plain;
    int fg = settings.text_attribute & 0x0F, bg = (settings.text_attribute >> 4) & 0x0F;

    // The text is looked at again when it can change: once a second for
    // variables such as the time, as its second turns for the countdown, once
    // a tick for the tune that plays a note per character written, and
    // otherwise never. Between those moments the wait sleeps until a key, a
    // click, the time-out or the wait-until minute. Expanded text that came
    // out the same is not written again.
    const bool text_changes = settings.custom_prompt || settings.jingle_enabled;
    bool written = false;
    uint64_t look_again = 0;  // the timer count from which the text may differ
    for (;;) {
        if (!written || (text_changes && m.timer_counts() >= look_again)) {
            bool same = false;
            if (settings.custom_prompt) {
                expand_prompt(m);
                same = written && std::strcmp(static_text, settings.system_variable.text) == 0;
                load_static_text(settings.system_variable.text);
            }
            if (!same || settings.jingle_enabled) {
                size_t length = std::strlen(static_text);
                for (size_t i = 0; i < length && int(i) <= limit; ++i) {
                    if (settings.jingle_enabled)
                        play_next_note(m, settings.jingle_stream);
                    screen::set_cursor(m, r, c + int(i));
                    screen::put_char_attr(m, fg, bg, uint8_t(static_text[i]), 1);
                }
            }
            written = true;
            look_again = next_wait_moment(m, text_looks());
            if (stop_after_writing)
                return 0;
        }
        int code = check_wait_end(m);
        if (code != wait_goes_on)
            return code;
        // A wake for the minute or a key may come just before the text's own
        // moment, which is then still to come.
        uint64_t until = next_wait_moment(m, text_looks());
        if (text_changes && look_again < until)
            until = look_again;
        screen::sleep_until(m, until);
    }
}

int silent_wait(pc::machine& m)
{
    for (;;) {
        int code = check_wait_end(m);
        if (code != wait_goes_on)
            return code;
        screen::sleep_until(m, next_wait_moment(m, 0));
    }
}

}  // namespace kliv
