// The layout of the prompt: its length and row, its column, the frame drawn
// around it (the window, its shadow, the junctions, the line of dots), and
// putting back what they covered; clear-and-centre with its copy of the
// whole screen.
#include "kliv/layout.h"

#include <cstring>

#include "kliv/p_error.h"
#include "kliv/warnings.h"
#include "kliv/settings.h"
#include "pc/video.h"
#include "screen/kit.h"

namespace kliv {

namespace {

using pc::attr_background;
using pc::attr_foreground;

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

}  // namespace

void reset_layout()
{
    prompt_area_copy = nullptr;
    prompt_area_saved = false;
    screen_copy = nullptr;
    screen_copy_valid = false;
}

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
            screen::paint_rect(m, r, box_left + 2, r + 2, box_right + 2, attr_foreground(sa),
                               attr_background(sa));
        screen::draw_box(m, r - 1, box_left, r + 1, box_right, style - 1, settings.border_char, wa);
        if (left) {
            screen::set_cursor(m, r, box_left);
            screen::put_char_attr(m, attr_foreground(wa), attr_background(wa), left, 1);
            screen::set_cursor(m, r, box_right);
            screen::put_char_attr(m, attr_foreground(wa), attr_background(wa), right, 1);
        }
    }

    int da = settings.dot_attribute;
    if (dots_shown()) {
        screen::set_cursor(m, r, c - 4);
        screen::put_char_attr(m, attr_foreground(da), attr_background(da), settings.dot_char & 0xFF,
                              n + 8);
    } else {
        screen::set_cursor(m, r, c);
        screen::put_char_attr(m, attr_foreground(da), attr_background(da), ' ', n);
    }
}

void restore_prompt_area(pc::machine& m, int r, int c, int n)
{
    rect a = prompt_area(r, c, n);
    screen::write_rect(m, a.top, a.left, a.bottom, a.right, prompt_area_copy, 0, 0, 0,
                       screen::rect_pairs);
}

bool prompt_area_taken() { return prompt_area_saved; }

bool screen_copy_taken() { return screen_copy_valid; }

void restore_screen(pc::machine& m)
{
    screen::set_video_mode(m, values.start_video_mode, settings.max_row);
    screen::select_display_page(m, values.start_page);
    screen::write_rect(m, 0, 0, screen_copy_rows - 1, columns() - 1, screen_copy, 0, 0, 0,
                       screen::rect_pairs);
    screen::set_cursor(m, screen_copy_cursor_row, screen_copy_cursor_col);
}

}  // namespace kliv
