// The run sequence of kliv from start to exit code, the layout of the prompt
// and its frame (and putting back what they covered), and the scrolling wait
// with the end-of-wait test that every wait step makes.
#include "kliv/kliv.h"

#include <cstdio>
#include <cstring>

#include "kliv/command_line.h"
#include "kliv/dollar.h"
#include "kliv/get_msg.h"
#include "kliv/p_error.h"
#include "kliv/p_music.h"
#include "kliv/parser.h"
#include "kliv/settings.h"
#include "pc/dos.h"
#include "screen/kit.h"

namespace kliv {

namespace {

// --- layout state ------------------------------------------------------------
// The cells under the frame: rows r-1 .. r+2 of the frame's columns, as
// wide as the screen. Both copies are sized from the screen at the time they
// are taken and come from the machine's memory, so a small PC keeps its data
// segment for the heap; they live until the program ends.
constexpr int area_rows = 4;
uint8_t* prompt_area_copy = nullptr;
bool prompt_area_saved = false;

// The whole screen for clear-and-centre mode 2.
uint8_t* screen_copy = nullptr;
bool screen_copy_valid = false;
int screen_copy_rows = 0;
int screen_copy_cursor_row = 0, screen_copy_cursor_col = 0;

// The display file of the scrolling wait, open until the clean-up.
text_file display_stream;

// The time-out counts from the start of the wait; a countdown expanded
// before it (for the layout) shows the whole time-out.
bool timeout_counting = false;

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

int fg_of(int attr) { return attr & 0x0F; }
int bg_of(int attr) { return (attr >> 4) & 0x0F; }

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The rectangle of the saved prompt area, clamped to the screen and the copy.
struct rect {
    int top, left, bottom, right;
};

rect prompt_area(int r, int c, int n)
{
    int last_row = settings.max_row - 1, last_col = settings.max_col - 1;
    rect a{clamp(r - 1, 0, last_row), clamp(c - 5, 0, last_col), clamp(r + 2, 0, last_row),
           clamp(c + n + 6, 0, last_col)};
    return a;
}

// Columns of the screen that the layout counts with (80 on the PC).
int columns() { return settings.max_col; }

// Memory for a copy of cells (character and attribute bytes); a PC without
// it ends through the memory error box, as for the working buffers.
uint8_t* take_cell_copy(pc::machine& m, int cells)
{
    void* block = m.allocate(size_t(cells) * 2);
    if (!block)
        error_box(m, 3, msg_no_screen);
    return static_cast<uint8_t*>(block);
}

void write_blanks(pc::machine& m, int count)
{
    static constexpr char blanks[] = "                                ";
    constexpr int chunk = int(sizeof blanks) - 1;
    while (count > 0) {
        int n = count < chunk ? count : chunk;
        m.write_handle(1, blanks, size_t(n));
        count -= n;
    }
}

// --default: a time-out (exit code 1, which no key of a list gives) answers
// the default key instead.
bool default_answers()
{
    return settings.default_code >= 0 && settings.key_list_given && !settings.wait_clock_shown;
}

int answer_of(int code) { return code == 1 && default_answers() ? settings.default_code : code; }

[[noreturn]] void clean_up(pc::machine& m, int c)
{
    // Keys typed ahead are swallowed; the last look lets no time pass.
    while (pc::dos_key_waiting(m, true))
        pc::dos_read_char(m, true);
    if (!settings.message_mode && prompt_area_saved)
        restore_prompt_area(m, settings.cursor_row, c, settings.prompt_length);
    if (text_file_is_open(display_stream))
        text_file_close(m, display_stream);
    if (settings.wait_clock_shown) {
        // The cell where the hour-wait marker may stand.
        int row = settings.max_row - 1, col = settings.max_col - 1;
        screen::write_rect(m, row, col, row, col, " ", 0, settings.current_foreground,
                           settings.current_background, 0);
    }
    if (settings.message_mode && window_on())
        settings.cursor_row = int16_t(settings.cursor_row + 1);
    if (settings.clear_center_mode == 2 && screen_copy_taken())
        restore_screen(m);
    else
        screen::set_cursor(m, settings.cursor_row, settings.cursor_col);
    if (values.use_mouse)
        screen::hook_mouse_events(m, 1);
    screen::set_cursor_shape(m, values.cursor_hidden, values.cursor_first_line,
                             values.cursor_last_line, 0);
    screen::set_tone(m, 0);
    end_program(m, values.exit_code & 0xFF);  // with --print, the answer's line
}

}  // namespace

void run(pc::machine& m)
{
    run_start(m);
    run_prompt(m);
}

void start_machine(pc::machine& m)
{
    prompt_area_copy = nullptr;
    prompt_area_saved = false;
    screen_copy = nullptr;
    screen_copy_valid = false;
    display_stream = text_file{};
    timeout_counting = false;
    live = live_field{};

    // The shell's questions (--help, --version, a mistyped option) are
    // answered on the script's own output before anything is drawn.
    take_command_line(m);
    init_settings(m);
    if (screen::detect_mouse(m) != 0)
        values.use_mouse = 1;  // also "no driver": the first poll finds out
    if (screen::set_extended_keyboard(m, 1) == -1)
        screen::set_extended_keyboard(m, 0);
    pc::dos_set_break(m, pc::break_action::handler, break_handler);
}

void run_start(pc::machine& m)
{
    start_machine(m);
    erase_echoed_command(m);

    prescan_options(m);
    walk_options(m);
    if (settings.exec_enabled)
        run_exec_command(m);
    finish_prompt_text(m);
}

void run_prompt(pc::machine& m)
{
    layout_prepare();
    values.exit_code = 0;
    // The time-out counts on the timer, which never jumps when someone sets
    // the clock, from the very moment the wait begins.
    if (settings.timeout_seconds != 0)
        settings.start_counts = m.timer_counts();
    timeout_counting = true;

    if (settings.no_screen_output) {
        // Nothing is drawn, so nothing is saved or put back.
        values.exit_code = int16_t(answer_of(silent_wait(m)));
        clean_up(m, 0);
    }

    if (settings.clear_center_mode != 0)
        clear_and_centre(m);
    int c = layout_column(m);
    if (settings.custom_prompt)
        settings.prompt_text = settings.system_variable.text;
    layout_frame(m, c);

    // A display file always scrolls; otherwise pause-scrolling and message
    // mode stand the text still.
    int code;
    if ((!settings.pause_scrolling && !settings.message_mode) || settings.display_file_enabled)
        code = scroll_wait(m, settings.prompt_text, settings.cursor_row, settings.prompt_length, c);
    else
        code = static_wait(m, settings.prompt_text, settings.cursor_row, c, settings.message_mode);
    values.exit_code = int16_t(answer_of(code));
    clean_up(m, c);
}

void erase_echoed_command(pc::machine& m)
{
    char* line = settings.scratch_line;
    // Positions 0 .. max_col: the last one reads the last column again.
    int positions = columns() + 1;
    if (positions > scratch_line_size - 1)
        positions = scratch_line_size - 1;
    std::memset(line, 0, size_t(positions));
    int row = settings.cursor_row - 1;
    for (int i = 0; i < positions; ++i) {
        screen::set_cursor(m, row, i);
        int fg = 0, bg = 0;
        line[i] = char(screen::read_char_attr(m, fg, bg));
    }
    line[positions] = 0;
    for (char* p = line; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 'a' + 'A');

    if (std::strstr(line, "KLIV")) {
        // The command that started us: blank it and stand at its start.
        screen::set_cursor(m, row, 0);
        write_blanks(m, columns() - 1);
        pc::dos_write(m, 1, "\r");
    } else {
        pc::dos_write(m, 1, "\n");
        if (window_on())
            pc::dos_write(m, 1, "\n");
    }
}

void run_exec_command(pc::machine& m)
{
    char* line = settings.scratch_line;
    std::snprintf(line, scratch_line_size, " Executing %s... ", settings.exec_command);
    int len = int(std::strlen(line));
    int row = settings.cursor_row + 1;
    screen::write_rect(m, row, 5, row, 4 + len, line, 0, 14, 1, 0);
    screen::set_cursor_shape(m, values.cursor_hidden, values.cursor_first_line,
                             values.cursor_last_line, 0);
    screen::set_cursor(m, settings.cursor_row, settings.cursor_col);
    m.run_command(settings.exec_command);  // its result is not ours to judge
    screen::set_cursor_shape(m, 1, 0, 13, 1);
}

// --- layout --------------------------------------------------------------------

void layout_prepare()
{
    if (settings.location_given)
        settings.cursor_row = settings.prompt_row;
    if (settings.cursor_row == 0)
        settings.cursor_row = 1;

    int n = settings.display_file_enabled ? columns()
                                          : int(std::strlen(settings.system_variable.text));
    if (n == 0)
        n = default_prompt_length;
    // The whole frame fits across the screen.
    int limit = columns() - (window_on() ? 2 : 0) - (dots_shown() ? 8 : 0);
    if (limit < 1)
        limit = 1;
    if (n > limit)
        n = limit;
    settings.prompt_length = int16_t(n);

    if (settings.cycle_gap == gap_of_prompt)
        settings.cycle_gap = uint16_t(n);
    if (settings.clear_center_mode != 0)
        settings.cursor_row = 10;
}

void clear_and_centre(pc::machine& m)
{
    if (settings.clear_center_mode == 0)
        return;
    if (settings.clear_center_mode == 2) {
        int first = 0, last = 0;
        screen::get_cursor(m, screen_copy_cursor_row, screen_copy_cursor_col, first, last);
        screen_copy_rows = settings.max_row;
        if (!screen_copy)
            screen_copy = take_cell_copy(m, screen_copy_rows * columns());
        screen::save_rect(m, 0, 0, screen_copy_rows - 1, columns() - 1, screen_copy, 0,
                          screen::rect_pairs);
        screen_copy_valid = true;
    }
    int row = settings.max_row - 1, col = settings.max_col - 1;
    screen::set_cursor(m, row, col);
    int fg = 0, bg = 0;
    int ch = screen::read_char_attr(m, fg, bg);
    screen::clear_screen(m);
    if (ch == '*' && fg == 3 && bg == settings.current_background) {
        // The hour-wait marker stays, now cyan on black.
        screen::set_cursor(m, row, col);
        screen::put_char_attr(m, 3, 0, '*', 1);
    }
}

int layout_column(pc::machine& m)
{
    int n = settings.prompt_length;
    if (!settings.location_given)
        return columns() / 2 - n / 2;
    int limit = columns() - (window_on() ? 2 : 0) - (dots_shown() ? 8 : 0);
    int c = settings.prompt_col;
    if (c + n > limit) {
        if (!settings.quiet_errors)
            range_warning(m, "/L(col)", c);
        c = limit - n;
    }
    // The /L column names the leftmost column of the whole frame.
    if (window_on())
        c += 1;
    if (dots_shown())
        c += 4;
    return c;
}

void layout_frame(pc::machine& m, int c)
{
    int n = settings.prompt_length;
    int max_row = settings.max_row;
    int r;
    if (!window_on()) {
        r = settings.cursor_row == max_row - 1 ? max_row - 1 : settings.cursor_row - 1;
    } else {
        if (settings.cursor_row > max_row - 3) {
            screen::scroll_rows(m, max_row - settings.cursor_row, 7, 0, 0, max_row + 1,
                                columns() - 1, 0);
            warnings_scrolled(max_row - settings.cursor_row);
            settings.cursor_row = int16_t(2 * settings.cursor_row - max_row);
        }
        r = settings.cursor_row;
    }
    settings.cursor_row = int16_t(r);

    rect a = prompt_area(r, c, n);
    if (!prompt_area_copy)
        prompt_area_copy = take_cell_copy(m, area_rows * settings.max_col);
    screen::save_rect(m, a.top, a.left, a.bottom, a.right, prompt_area_copy, 0, screen::rect_pairs);
    prompt_area_saved = true;

    if (window_on()) {
        int style = settings.border_style;
        int wa = settings.window_attribute;
        // The junctions join a line of dots to the sides of the box.
        int left = 0, right = 0;
        if (style >= 1 && style <= 16) {
            bool left_double = ((style - 1) & 0x01) != 0;
            bool right_double = ((style - 1) & 0x04) != 0;
            int dot = settings.dot_char & 0xFF;  // the character the line shows
            if (dot == 0xC4) {
                left = left_double ? 0xC7 : 0xC3;
                right = right_double ? 0xB6 : 0xB4;
            } else if (dot == 0xCD) {
                left = left_double ? 0xCC : 0xC6;
                right = right_double ? 0xB9 : 0xB5;
            }
        }
        // The shadow goes first: the box covers all of it but a strip one
        // row below and two columns right of the box.
        int sa = settings.shadow_attribute;
        int box_left = dots_shown() ? c - 5 : c - 1;
        int box_right = dots_shown() ? c + n + 4 : c + n;
        if (settings.shadow_enabled)
            screen::paint_rect(m, r, box_left + 2, r + 2, box_right + 2, fg_of(sa), bg_of(sa));
        screen::draw_box(m, r - 1, box_left, r + 1, box_right, style - 1, settings.border_char, wa);
        if (left) {
            screen::set_cursor(m, r, box_left);
            screen::put_char_attr(m, fg_of(wa), bg_of(wa), left, 1);
            screen::set_cursor(m, r, box_right);
            screen::put_char_attr(m, fg_of(wa), bg_of(wa), right, 1);
        }
    }

    int da = settings.dot_attribute;
    if (dots_shown()) {
        screen::set_cursor(m, r, c - 4);
        screen::put_char_attr(m, fg_of(da), bg_of(da), settings.dot_char & 0xFF, n + 8);
    } else {
        screen::set_cursor(m, r, c);
        screen::put_char_attr(m, fg_of(da), bg_of(da), ' ', n);
    }
}

void restore_prompt_area(pc::machine& m, int r, int c, int n)
{
    rect a = prompt_area(r, c, n);
    screen::write_rect(m, a.top, a.left, a.bottom, a.right, prompt_area_copy, 0, 0, 0,
                       screen::rect_pairs);
}

bool screen_copy_taken() { return screen_copy_valid; }

void restore_screen(pc::machine& m)
{
    screen::set_video_mode(m, values.start_video_mode, settings.max_row);
    screen::select_display_page(m, values.start_page);
    screen::write_rect(m, 0, 0, screen_copy_rows - 1, columns() - 1, screen_copy, 0, 0, 0,
                       screen::rect_pairs);
    screen::set_cursor(m, screen_copy_cursor_row, screen_copy_cursor_col);
}

// --- the wait --------------------------------------------------------------------

int hour_reached(pc::machine& m)
{
    pc::dos_time now = m.time_of_day();
    bool hour = settings.wait_hour == 99 || settings.wait_hour == now.hour;
    bool minute = settings.wait_minute == 99 || settings.wait_minute == now.minute;
    return hour && minute ? 1 : 0;
}

namespace {

// The time-out counts unless a locked hour wait ignores it.
bool timeout_running()
{
    return settings.timeout_seconds != 0 && !settings.wait_clock_shown;
}

// Kept out of line: each copy of a 64-bit sum is long code on a 16-bit PC.
[[gnu::noinline]] uint64_t timeout_deadline()
{
    return settings.start_counts + uint64_t(settings.timeout_seconds) * timer_counts_per_second;
}

bool timed_out(pc::machine& m)
{
    return timeout_running() && m.timer_counts() >= timeout_deadline();
}

// The timer counts in h hundredths of a second (up to a minute), rounded up:
// 1193180 / 100 is 119318 / 10, so 32 bits serve and a 16-bit PC needs no
// 64-bit division.
uint32_t counts_in_hundredths(uint32_t h)
{
    return (h * uint32_t(timer_counts_per_second / 10) + 9) / 10;
}

// The tick in which the clock's second turns next (the time of day moves
// with the ticks).
uint64_t second_turn(pc::machine& m)
{
    pc::dos_time t = m.time_of_day();
    uint64_t turn = m.timer_counts() + counts_in_hundredths(100u - t.hundredths);
    constexpr uint64_t counts_per_tick = 65536;
    return (turn + counts_per_tick - 1) / counts_per_tick * counts_per_tick;
}

// Seconds to the wait-until time: the first minute ahead that matches it
// (today or after midnight), less the seconds of this minute gone; 0 in a
// matching minute, where the wait ends.
long seconds_to_hour(pc::machine& m)
{
    pc::dos_time t = m.time_of_day();
    constexpr int minutes_a_day = 24 * 60;
    int now = t.hour * 60 + t.minute;
    for (int ahead = 0; ahead <= minutes_a_day; ++ahead) {
        int at = (now + ahead) % minutes_a_day;
        if ((settings.wait_hour == 99 || settings.wait_hour == at / 60) &&
            (settings.wait_minute == 99 || settings.wait_minute == at % 60))
            return ahead == 0 ? 0 : ahead * 60L - t.second;
    }
    return -1;
}

}  // namespace

long countdown_seconds(pc::machine& m)
{
    long left = -1;
    if (timeout_running()) {
        left = settings.timeout_seconds;
        uint64_t now = m.timer_counts(), end = timeout_deadline();
        if (timeout_counting)
            left = now >= end ? 0
                              : long((end - now + timer_counts_per_second - 1) /
                                     timer_counts_per_second);
    }
    if (settings.wait_until_enabled) {
        long to_hour = seconds_to_hour(m);
        if (left < 0 || (to_hour >= 0 && to_hour < left))
            left = to_hour;
    }
    // The wait ends as it reaches 0 (at its next look), so no text shows 0.
    return left == 0 ? 1 : left;
}

uint64_t countdown_turn(pc::machine& m)
{
    uint64_t turn = UINT64_MAX;
    if (timeout_running() && timeout_counting) {
        uint64_t now = m.timer_counts(), end = timeout_deadline();
        // The whole seconds left drop by one when the rest is a whole number.
        if (now < end)
            turn = end - (end - now - 1) / timer_counts_per_second * timer_counts_per_second;
    }
    if (settings.wait_until_enabled) {
        uint64_t next = second_turn(m);
        if (next < turn)
            turn = next;
    }
    return turn;
}

int check_input_end(pc::machine& m)
{
    // A wait with a default answer ends by itself when the input ends.
    bool answers_by_default = default_answers();
    m.wait_is_timed(settings.timeout_seconds != 0 || settings.wait_until_enabled ||
                    answers_by_default);
    if (m.input_ended()) {
        if (answers_by_default)
            return settings.default_code;
        // Nobody can answer a key list any more: the wait ends with 0, as the
        // end of input ends it, through the clean-up (--print's line
        // included). A list that takes Enter gets the Enter the end of input
        // hands over first.
        bool timed = settings.timeout_seconds != 0 || settings.wait_until_enabled;
        if (settings.key_list_given && !timed && match_listed_key('\r', 0x1C) == no_match)
            return 0;
    }
    if (values.use_mouse) {
        uint32_t event = 0;
        int row = 0, col = 0;
        // Releases, clicks and double clicks of any button; the event stays
        // recorded, so a click seen once is seen by every later step.
        if (screen::poll_mouse_event(m, 0xCF, 0xF000, screen::mouse_keep_event, event, row, col) ==
            -2)
            values.use_mouse = 0;
        else
            values.last_mouse_event = event;
    }
    // F11 and F12 come only through the enhanced keyboard services, and the
    // DOS status would drop them unseen: the kit looks first (after the break
    // check, so Ctrl-C is never taken for a key).
    pc::dos_check_break(m);
    int peek_ch = 0, peek_scan = 0;
    bool enhanced_key = screen::key_waiting(m, peek_ch, peek_scan);
    bool key_typed = enhanced_key || (settings.key_list_given ? pc::dos_key_waiting(m)
                                                              : m.dos.pending_scan >= 0);
    if (key_typed || values.last_mouse_event != 0) {
        // A locked hour wait leaves keys in the buffer for the clean-up.
        if (!settings.wait_clock_shown) {
            if (!settings.key_list_given)
                return 0;
            // A click is no key of the list. Waiting here for the next key
            // would freeze the prompt and keep the time-out and the clock
            // from ever ending the wait, so only a key already typed is read.
            if (key_typed) {
                int scan = 0;
                int ch = screen::read_key(m, scan);
                values.last_scan_code = int16_t(scan);
                int code = match_listed_key(ch, scan);
                if (code != no_match)
                    return code;
                // Enter takes the default, unless the list makes it an answer.
                if (ch == '\r' && default_answers())
                    return settings.default_code;
            }
        }
    }
    return wait_goes_on;
}

int check_wait_end(pc::machine& m)
{
    int code = check_input_end(m);
    if (code != wait_goes_on)
        return code;
    if (timed_out(m))
        return 1;
    if (hour_reached(m) && settings.wait_until_enabled)
        return 202;
    return wait_goes_on;
}

namespace {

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
                    screen::put_char_attr(m, fg_of(ta), bg_of(ta), uint8_t(digits[k]), 1);
                }
            }
        }
    }
    screen::set_cursor(m, live.r, live.right);
}

}  // namespace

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

uint64_t next_wait_moment(pc::machine& m, int looks)
{
    uint64_t until = UINT64_MAX;
    if (timeout_running())
        until = timeout_deadline();
    // The tune plays a note per character written, at every tick; the
    // variables change with the second at most (the time, the date, the free
    // space), so the text is looked at in the tick the second turns; the
    // countdown as its own second turns, counted from the start of the wait.
    uint64_t next = UINT64_MAX;
    if (looks & looks_each_tick) {
        next = screen::tick_boundary(m, 1);
    } else {
        if (looks & looks_each_second)
            next = second_turn(m);
        if (looks & looks_at_countdown) {
            uint64_t turn = countdown_turn(m);
            if (turn < next)
                next = turn;
        }
    }
    if (next < until)
        until = next;
    if (settings.wait_until_enabled) {
        // The hour can only be reached when the minute turns.
        pc::dos_time t = m.time_of_day();
        uint32_t left = 6000u - (t.second * 100u + t.hundredths);
        uint64_t minute = m.timer_counts() + counts_in_hundredths(left);
        if (minute < until)
            until = minute;
    }
    return until;
}

namespace {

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

}  // namespace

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
            screen::put_char_attr(m, fg_of(ta), bg_of(ta), uint8_t(buffer[j]), 1);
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
                screen::put_char_attr(m, fg_of(da), bg_of(da), settings.dot_char & 0xFF, 1);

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

}  // namespace kliv
