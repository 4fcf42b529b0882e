// The waits: the scrolling wait (the text enters at the right and the gap's
// dots push it out to the left, or a display file runs through the field),
// the static wait of pause-scrolling and message mode (the text stands still
// and is rewritten), the silent wait of no-screen-output mode (nothing
// drawn), and pause_ticks, the delay of every scrolling step. All end
// through check_wait_end.
#include "kliv/waits.h"

#include <cstring>

#include "kliv/dollar.h"
#include "kliv/get_msg.h"
#include "kliv/p_music.h"
#include "kliv/settings.h"
#include "kliv/text_file.h"
#include "kliv/wait_end.h"
#include "kliv/wait_time.h"
#include "pc/dos.h"
#include "pc/video.h"
#include "screen/kit.h"

namespace kliv {

namespace {

using pc::attr_background;
using pc::attr_foreground;

// The display file of the scrolling wait, open until the clean-up.
text_file display_stream;

// The countdowns of the scrolling text change in place while it moves: the
// digits of the pass that is entering and of the one before it (which a
// short gap leaves in the field) are rewritten where they stand, in the
// width the pass began with, so the text never changes its length mid-pass.
struct live_pass {
    countdown_spot spots[max_countdown_spots];
    int count;
    int shifts;  // columns the field moved since the pass began
};

// All zero when off (a static needs no code to start so).
struct live_field {
    bool on;
    int r, c, right;
    char* buffer;  // the entering pass's text
    long shown;
    live_pass pass[2];  // the entering pass and the one before
};

live_field live;

void live_begin(int r, int c, int right, char* buffer)
{
    const countdown_spot* spots = nullptr;
    live.pass[1] = live.pass[0];
    live.pass[0] = live_pass{};
    live.pass[0].count = countdown_spots(spots, live.shown);
    for (int i = 0; i < live.pass[0].count; ++i)
        live.pass[0].spots[i] = spots[i];
    live.on = live.pass[0].count + live.pass[1].count > 0;
    live.r = r;
    live.c = c;
    live.right = right;
    live.buffer = buffer;
}

void live_shift()
{
    live.pass[0].shifts++;
    live.pass[1].shifts++;
}

void live_refresh(pc::machine& m)
{
    if (!live.on)
        return;
    long left = countdown_seconds(m);
    if (left == live.shown)
        return;
    live.shown = left;
    int ta = settings.text_attribute;
    size_t length = std::strlen(live.buffer);
    for (int p = 0; p < 2; ++p) {
        const live_pass& pass = live.pass[p];
        for (int s = 0; s < pass.count; ++s) {
            const countdown_spot& spot = pass.spots[s];
            char digits[countdown_text_size];
            format_countdown(digits, left, spot.minutes);
            for (int k = 0; k < spot.width && digits[k]; ++k) {
                // Character i entered at the right with the pass's shift i + 1.
                int i = spot.at + k;
                if (p == 0 && size_t(i) < length)
                    live.buffer[i] = digits[k];
                int col = live.right - (pass.shifts - (i + 1));
                if (i < pass.shifts && col >= live.c) {
                    screen::set_cursor(m, live.r, col);
                    screen::put_char_attr(m, attr_foreground(ta), attr_background(ta),
                                          uint8_t(digits[k]), 1);
                }
            }
        }
    }
    screen::set_cursor(m, live.r, live.right);
}

// Copies text into the wait's own buffer, cut to fit.
void load_text(char* buffer, size_t size, const char* text)
{
    size_t n = std::strlen(text);
    if (n >= size)
        n = size - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

// The next character of the display file as the field shows it.
char display_char(pc::machine& m)
{
    int ch = text_file_getc(m, display_stream);
    // A character of a UTF-8 file is one cell, however many bytes it takes.
    if (ch >= 0xC2)
        text_file_take_utf8_tail(m, display_stream, ch);
    if (display_stream.eof)
        text_file_rewind(m, display_stream);
    if (ch < 0x20 || ch >= 0x80)
        return ' ';
    return char(ch);
}

// The highest character index written: the frame's sides take two columns.
constexpr int write_limit_plain = 71, write_limit_window = 69;

char static_text[system_variable_buffer_size];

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

void reset_waits()
{
    display_stream = text_file{};
    live = live_field{};
}

void close_display_file(pc::machine& m)
{
    if (text_file_is_open(display_stream))
        text_file_close(m, display_stream);
}

int pause_ticks(pc::machine& m, int n)
{
    if (n <= 0)
        return wait_goes_on;
    const uint64_t target = screen::tick_boundary(m, n);
    m.wait_is_timed(settings.timeout_seconds != 0 || settings.wait_until_enabled);
    for (;;) {
        uint64_t until = target;
        if (timeout_running() && timeout_deadline() < until)
            until = timeout_deadline();
        // The countdown of a scrolling text changes on time in long delays too.
        if (live.on) {
            uint64_t turn = countdown_turn(m);
            if (turn < until)
                until = turn;
        }
        bool input = screen::sleep_until(m, until);
        live_refresh(m);
        if (input) {
            // A locked hour wait leaves keys for the clean-up; a break still counts.
            if (settings.wait_clock_shown) {
                pc::dos_check_break(m);
            } else {
                int code = check_input_end(m);
                if (code != wait_goes_on)
                    return code;
            }
        }
        if (timed_out(m))
            return 1;
        if (m.timer_counts() >= target)
            return wait_goes_on;
    }
}

int scroll_wait(pc::machine& m, const char* text, int r, int n, int c)
{
    int gap_count = 0;
    bool roll_started = false, message_loaded = false;
    get_msg_reset();

    if (settings.display_file_enabled &&
        !text_file_open(m, display_stream, settings.display_file_path))
        settings.display_file_enabled = 0;  // the prompt text scrolls instead

    static char buffer[system_variable_buffer_size];
    load_text(buffer, sizeof buffer, text);
    int ta = settings.text_attribute, da = settings.dot_attribute;
    int right = c + n - 1;

    // A locked hour wait with a key typed ahead finds that key on every step
    // and never sleeps in the keyboard poll: with no delay of its own the
    // step would spin, so it waits one tick.
    int delay = settings.scroll_delay;
    if (delay == 0 && settings.wait_clock_shown)
        delay = 1;

    live = live_field{};
    for (;;) {
        if (settings.custom_prompt) {
            // Variables such as the time are current in every pass.
            expand_prompt(m);
            load_text(buffer, sizeof buffer, settings.system_variable.text);
            if (!settings.display_file_enabled)
                live_begin(r, c, right, buffer);
        }
        int steps = 0;  // end-of-wait checks made in this cycle

        // The text enters at the right and moves left one column a step.
        for (size_t j = 0; j < std::strlen(buffer); ++j) {
            if (settings.jingle_enabled)
                play_next_note(m, settings.jingle_stream);
            screen::set_cursor(m, r, right);
            int code = pause_ticks(m, delay);
            if (code == wait_goes_on)
                code = check_wait_end(m);
            if (code != wait_goes_on)
                return code;
            ++steps;
            if (settings.display_file_enabled) {
                j = 0;
                buffer[0] = display_char(m);
            }
            live_refresh(m);
            screen::scroll_columns(m, 1, 7, r, c, r, right, 1);
            live_shift();
            screen::put_char_attr(m, attr_foreground(ta), attr_background(ta), uint8_t(buffer[j]),
                                  1);
        }

        // The end of a pass: a beep, a few notes of the tune, or a pause to
        // read the prompt.
        // A key ends the wait in these pauses too.
        int code = wait_goes_on;
        if (settings.sound_frequency != 0) {
            screen::set_tone(m, settings.sound_frequency);
            if (!settings.display_file_enabled)
                code = pause_ticks(m, 9);
            screen::set_tone(m, 0);
        } else if (settings.jingle_enabled) {
            for (int note = 0; note < 5 && code == wait_goes_on; ++note) {
                if (note > 0)
                    code = pause_ticks(m, settings.scroll_delay);
                if (code == wait_goes_on)
                    play_next_note(m, settings.jingle_stream);
            }
        } else if (!settings.display_file_enabled) {
            code = pause_ticks(m, 9);
        }
        if (code != wait_goes_on)
            return code;

        if (!settings.display_file_enabled) {
            // The gap: dots push the text out to the left.
            for (uint16_t j = 0; j < settings.cycle_gap; ++j) {
                if (settings.jingle_enabled)
                    play_next_note(m, settings.jingle_stream);
                screen::set_cursor(m, r, right);
                code = pause_ticks(m, delay);
                if (code == wait_goes_on)
                    code = check_wait_end(m);
                if (code != wait_goes_on)
                    return code;
                ++steps;
                live_refresh(m);
                screen::scroll_columns(m, 1, 7, r, c, r, right, 1);
                live_shift();
                screen::put_char_attr(m, attr_foreground(da), attr_background(da),
                                      settings.dot_char & 0xFF, 1);

                // Idle messages: after the first 25 gap steps of the default
                // prompt, every step draws; one draw in 25 loads a message,
                // and the step after a load puts the default prompt back.
                if (!roll_started)
                    ++gap_count;
                if (message_loaded) {
                    message_loaded = false;
                    load_text(buffer, sizeof buffer, default_prompt);
                } else if (gap_count == 25 && !settings.custom_prompt) {
                    roll_started = true;
                    random_seed(unsigned(m.calendar_seconds() & 0xFFFF));
                    if (random_next() % 25 == 0) {
                        get_msg(buffer);
                        message_loaded = true;
                    }
                }
            }
        }

        // A prompt that expands to nothing with no gap (or a display file)
        // would otherwise cycle without ever looking for the end of the wait.
        if (steps == 0) {
            code = pause_ticks(m, delay == 0 ? 1 : delay);
            if (code == wait_goes_on)
                code = check_wait_end(m);
            if (code != wait_goes_on)
                return code;
        }
    }
}

int static_wait(pc::machine& m, const char* text, int r, int c, int stop_after_writing)
{
    load_text(static_text, sizeof static_text, text);
    int limit = window_on() ? write_limit_window : write_limit_plain;
    int fg = attr_foreground(settings.text_attribute);
    int bg = attr_background(settings.text_attribute);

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
                load_text(static_text, sizeof static_text, settings.system_variable.text);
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
