// The help view: a loaded library screen placed on the screen there is (its
// view moved and cut to fit), shown in a kit window that the cursor keys move
// over the image until Escape or Enter.
#include "screen/library.h"

#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace screen {

bool library_view_fits(const screen_description& d, int rows, int cols)
{
    int view_rows = d.bottom - d.top + 1;
    int view_cols = d.right - d.left + 1;
    if (view_rows < 1 || view_cols < 1)
        return false;
    if (d.top < 0 || d.left < 0 || d.bottom >= rows || d.right >= cols)
        return false;
    if (view_rows > d.image_rows || view_cols > d.image_cols)
        return false;
    return d.first_row >= 0 && d.first_row <= d.image_rows - view_rows && d.first_col >= 0 &&
           d.first_col <= d.image_cols - view_cols;
}

bool library_view_on_screen(screen_description& d, int rows, int cols)
{
    constexpr int pc_rows = 25, pc_cols = 80;
    if (!library_view_fits(d, rows > pc_rows ? rows : pc_rows, cols > pc_cols ? cols : pc_cols))
        return false;
    // A view made for the PC's screen moves with the pictures made for it,
    // which a larger screen shows in its middle.
    if (library_view_fits(d, pc_rows, pc_cols)) {
        const int down = rows > pc_rows ? (rows - pc_rows) / 2 : 0;
        const int across = cols > pc_cols ? (cols - pc_cols) / 2 : 0;
        d.top = int16_t(d.top + down);
        d.bottom = int16_t(d.bottom + down);
        d.left = int16_t(d.left + across);
        d.right = int16_t(d.right + across);
    }
    // A view on the screen is shown as it was made, its border wherever it lies.
    if (library_view_fits(d, rows, cols))
        return true;
    const int edge = d.border == lib_border_none ? 0 : 1;
    // One axis at a time: the view shrinks to what fits inside its border
    // (or, on a screen with no room for one, to the whole screen, the border
    // off it), then moves back until its far border line is on the screen.
    auto fit = [edge](auto& first, auto& last, int screen) {
        if (screen < 1)
            return false;
        const int side = screen - 2 * edge >= 1 ? edge : 0;
        const int room = screen - 2 * side;
        if (last - first + 1 > room)
            last = first + room - 1;
        int over = last + side - (screen - 1);
        if (over > 0) {
            first -= over;
            last -= over;
        }
        return true;
    };
    return fit(d.top, d.bottom, rows) && fit(d.left, d.right, cols);
}

// --- the help view -------------------------------------------------------------

namespace {

// How a key moves the view; the view is then clamped to the image.
enum class view_move : uint8_t { none, left, right, up, down, page_left, page_right, page_up,
                                 page_down, top, bottom, first_col, last_col, close };

struct view_key {
    uint8_t scan;
    view_move move;
};

// Extended keys: character code 0 (numeric keypad, standard services) or E0h
// (the separate cursor block of an enhanced keyboard), told apart by the scan code.
constexpr view_key view_keys[] = {
    {0x4B, view_move::left},      {0x4D, view_move::right},     {0x48, view_move::up},
    {0x50, view_move::down},      {0x73, view_move::page_left}, {0x74, view_move::page_right},
    {0x49, view_move::page_up},   {0x51, view_move::page_down}, {0x47, view_move::top},
    {0x4F, view_move::bottom},    {0x77, view_move::first_col}, {0x75, view_move::last_col},
};

view_move move_of(int ch, int scan)
{
    if (ch == 0x1B && scan == 0x01)
        return view_move::close;                       // Escape
    if (ch == 0x0D && (scan == 0x1C || scan == 0xE0))  // Enter, main or keypad
        return view_move::close;
    if (ch != 0x00 && ch != 0xE0)
        return view_move::none;
    for (const view_key& k : view_keys)
        if (k.scan == scan)
            return k.move;
    return view_move::none;
}

int clamp_to(int v, int high) { return v < 0 ? 0 : v > high ? high : v; }

// Writes the decoded cells into the window, a stretch of one attribute at a time.
void fill_window(pc::machine& m, const pc::cell* cells, int rows, int cols)
{
    char text[256];
    for (int r = 0; r < rows; r++) {
        const pc::cell* row = cells + size_t(r) * size_t(cols);
        for (int c = 0; c < cols;) {
            const uint8_t attr = row[c].attr;
            int n = 0;
            while (c + n < cols && n < int(sizeof text) - 1 && row[c + n].attr == attr) {
                // The window's writes end at a NUL; a NUL shows as a blank anyway.
                text[n] = row[c + n].ch ? char(row[c + n].ch) : ' ';
                n++;
            }
            text[n] = 0;
            window_put(m, r, c, n, text, pc::attr_foreground(attr), pc::attr_background(attr), 0);
            c += n;
        }
    }
}

border_record border_of(const library_screen& s)
{
    const screen_description& d = s.d;
    border_record b;
    if (d.border >= 0 && d.border <= 15)
        b.flags = uint16_t(d.border + 1);
    else if (d.border != lib_border_none)
        b.flags = border_custom;
    b.ch = uint8_t(d.border & 0xFF);
    b.attribute = pc::make_attr(d.border_fg, d.border_bg);
    if (s.title[0] == 0)
        return b;
    const uint8_t attr = pc::make_attr(d.title_fg, d.title_bg);
    switch (static_cast<lib_title>(d.title_position)) {
    case lib_title::top_centre: b.flags |= title_top_centre; break;
    case lib_title::top_right: b.flags |= title_top_right; break;
    case lib_title::top_left: b.flags |= title_top_left; break;
    case lib_title::bottom_centre: b.flags |= title_bottom_centre; break;
    case lib_title::bottom_right: b.flags |= title_bottom_right; break;
    case lib_title::bottom_left: b.flags |= title_bottom_left; break;
    default: return b;
    }
    b.top_title = b.bottom_title = s.title;
    b.top_title_attr = b.bottom_title_attr = attr;
    return b;
}

// Shows the loaded screen and runs its keys; false when it cannot be shown.
bool run_view(pc::machine& m, const library_screen& s, library_result& result)
{
    screen_description d = s.d;
    int mode = 0, columns = 0, page = 0;
    const int colour = get_video_mode(m, mode, columns, page);
    if (!library_view_on_screen(d, screen_rows(m), columns))
        return false;
    const int rows = d.image_rows, cols = d.image_cols;
    const pc::cell blank{' ', pc::make_attr(d.blank_fg, d.blank_bg)};
    const size_t count = size_t(rows) * size_t(cols);
    // The packed image gives its unpacked size in one word: an image of more
    // cells than that can describe is damaged, and would only cost gigabytes.
    if (count * 2 > 0xFFFF)
        return false;
    auto* cells = static_cast<pc::cell*>(m.allocate(count * sizeof(pc::cell)));
    if (!cells)
        return false;
    for (size_t i = 0; i < count; i++)
        cells[i] = blank;
    library_decode(s.packed, s.packed_length, cells, int(count));

    window* w = create_window(m, rows, cols, blank.attr);
    if (!w) {
        m.release(cells);
        return false;
    }
    set_window_option(m, w, 6, 1);
    select_window(m, w);
    fill_window(m, cells, rows, cols);
    m.release(cells);

    const location_record where{colour, page, d.top, d.left};
    const border_record border = border_of(s);
    const int view_rows = d.bottom - d.top + 1, view_cols = d.right - d.left + 1;
    const int last_row = rows - view_rows, last_col = cols - view_cols;
    int row = d.first_row, col = d.first_col;
    if (!show_window(m, w, where, view_rows, view_cols, row, col, border)) {
        destroy_window(m, w);
        return false;
    }
    select_window(m, w);
    for (;;) {
        int scan = 0;
        const int ch = read_key(m, scan);
        int r = row, c = col;
        switch (move_of(ch, scan)) {
        case view_move::none: continue;
        case view_move::left: c--; break;
        case view_move::right: c++; break;
        case view_move::up: r--; break;
        case view_move::down: r++; break;
        case view_move::page_left: c -= view_cols; break;
        case view_move::page_right: c += view_cols; break;
        case view_move::page_up: r -= view_rows; break;
        case view_move::page_down: r += view_rows; break;
        case view_move::top: r = 0; break;
        case view_move::bottom: r = last_row; break;
        case view_move::first_col: c = 0; break;
        case view_move::last_col: c = last_col; break;
        case view_move::close:
            result.ch = ch;
            result.scan = scan;
            hide_window(m, w);
            destroy_window(m, w);
            return true;
        }
        r = clamp_to(r, last_row);
        c = clamp_to(c, last_col);
        if (r == row && c == col)
            continue;
        row = r;
        col = c;
        show_window(m, w, where, view_rows, view_cols, row, col, border);
    }
}

}  // namespace

library_result* show_library_screen(pc::machine& m, const char* library, const char* name,
                                    const void* /*reserved*/, library_result* result,
                                    int /*flags*/)
{
    if (!library || !name || !result)
        return nullptr;
    library_screen s;
    if (!library_load(m, library, name, s))
        return nullptr;
    const bool shown = run_view(m, s, *result);
    library_release(m, s);
    return shown ? result : nullptr;
}

}  // namespace screen
