// Windows: off-screen buffers of cells, shown over a saved copy of what lies
// beneath, with a border and titles. Shown windows form a stack (topmost
// first, headed by the kit state of the machine); a write into a window that others
// cover lands in the save of the nearest one above, so windows can be written
// to and hidden in any order and the screen always comes back as it was.
#include "screen/window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "screen/box.h"
#include "screen/kit_state.h"

namespace screen {

struct window {
    int16_t rows = 0, cols = 0;  // buffer size
    uint8_t attr = 0x07;         // default attribute
    int16_t cursor_row = 0, cursor_col = 0;
    pc::cell* cells = nullptr;  // rows x cols

    // Option 6: the hardware cursor is hidden while the window is current.
    bool hide_cursor = false;
    bool cursor_taken = false;  // this window turned the cursor off
    uint8_t cursor_start = 0;   // the start line it found

    // While shown: where, which part of the buffer, and what it covers.
    bool shown = false;
    int16_t page = 0, row = 0, col = 0;  // interior's top-left cell
    int16_t view_rows = 0, view_cols = 0, first_row = 0, first_col = 0;
    bool framed = false;
    int16_t area_top = 0, area_left = 0, area_bottom = 0, area_right = 0;  // on the screen
    pc::cell* under = nullptr;  // the covered cells, row after row
    size_t under_size = 0;      // the cells there is room for there
    window* below = nullptr;    // next window down the stack
};

namespace {

constexpr uint8_t cursor_off_bit = 0x20;
constexpr int option_hide_cursor = 6;
constexpr int printf_limit = 1023;

size_t area_width(const window& w)
{
    return size_t(w.area_right - w.area_left + 1);
}

bool covers(const window& w, int page, int row, int col)
{
    return w.page == page && row >= w.area_top && row <= w.area_bottom && col >= w.area_left &&
           col <= w.area_right;
}

pc::cell& under_at(window& w, int row, int col)
{
    return w.under[size_t(row - w.area_top) * area_width(w) + size_t(col - w.area_left)];
}

// The shown window nearest above w that covers the cell, or none.
window* cover_above(pc::machine& m, const window& w, int row, int col)
{
    window* found = nullptr;
    for (window* u = kit_of(m).shown_top; u && u != &w; u = u->below)
        if (covers(*u, w.page, row, col))
            found = u;
    return found;
}

// Puts a cell of w's area where it belongs: on the screen, or into the save
// of the window above that hides it.
void put_through(pc::machine& m, const window& w, int row, int col, pc::cell c)
{
    pc::video& v = m.vid();
    if (w.page >= v.page_count || row < 0 || row >= v.rows || col < 0 || col >= v.cols)
        return;
    if (window* u = cover_above(m, w, row, col))
        under_at(*u, row, col) = c;
    else
        pc::video_at(v, w.page, row, col) = c;
}

void unlink(pc::machine& m, window& w)
{
    for (window** p = &kit_of(m).shown_top; *p; p = &(*p)->below) {
        if (*p == &w) {
            *p = w.below;
            break;
        }
    }
    w.below = nullptr;
    w.shown = false;
}

// Shows buffer cell (r, c) where the view puts it, if it is in view.
void show_cell(pc::machine& m, const window& w, int r, int c)
{
    if (!w.shown || r < w.first_row || r >= w.first_row + w.view_rows || c < w.first_col ||
        c >= w.first_col + w.view_cols)
        return;
    put_through(m, w, w.row + r - w.first_row, w.col + c - w.first_col,
                w.cells[size_t(r) * size_t(w.cols) + size_t(c)]);
}

void show_view(pc::machine& m, const window& w)
{
    pc::video& v = m.vid();
    // With no window above, each row of the view goes straight onto the
    // screen, cut at its edges: a scroll step of a help text is this loop.
    const bool on_top = kit_of(m).shown_top == &w && w.shown && w.page < v.page_count;
    const int from_col = std::max(int(w.first_col), w.first_col - w.col);
    const int to_col = std::min(w.first_col + w.view_cols, w.first_col + v.cols - w.col);
    for (int r = w.first_row; r < w.first_row + w.view_rows; r++) {
        const int row = w.row + r - w.first_row;
        if (on_top) {
            if (row >= 0 && row < v.rows && from_col < to_col) {
                const pc::cell* from = w.cells + size_t(r) * size_t(w.cols);
                std::memcpy(&pc::video_at(v, w.page, row, w.col + from_col - w.first_col), from + from_col,
                            size_t(to_col - from_col) * sizeof(pc::cell));
            }
            continue;
        }
        for (int c = w.first_col; c < w.first_col + w.view_cols; c++)
            show_cell(m, w, r, c);
    }
}

void set_cell(pc::machine& m, window& w, int r, int c, pc::cell x)
{
    w.cells[size_t(r) * size_t(w.cols) + size_t(c)] = x;
    show_cell(m, w, r, c);
}

// The hardware cursor of the window's page on the window's cursor, when it is
// current and shown.
void follow_cursor(pc::machine& m, const window& w)
{
    if (kit_of(m).current_window != &w || !w.shown)
        return;
    pc::video& v = m.vid();
    if (w.page >= v.page_count)
        return;
    v.cursor[w.page].row = pc::video_clamp_row(v, w.row + w.cursor_row - w.first_row);
    v.cursor[w.page].col = pc::video_clamp_col(v, w.col + w.cursor_col - w.first_col);
}

void take_cursor(pc::machine& m, window& w)
{
    if (!w.hide_cursor || w.cursor_taken)
        return;
    pc::video& v = m.vid();
    w.cursor_start = v.cursor_start;
    v.cursor_start |= cursor_off_bit;
    w.cursor_taken = true;
}

// Gives the cursor back, unless the program has set a shape of its own since.
void give_cursor(pc::machine& m, window& w)
{
    if (!w.cursor_taken)
        return;
    pc::video& v = m.vid();
    if (v.cursor_start == (w.cursor_start | cursor_off_bit))
        v.cursor_start = w.cursor_start;
    w.cursor_taken = false;
}

// Colour -1 takes that half of the window's attribute.
uint8_t colours(const window& w, int foreground, int background)
{
    return pc::make_attr(foreground < 0 ? pc::attr_foreground(w.attr) : foreground,
                         background < 0 ? pc::attr_background(w.attr) : background);
}

void line_feed(pc::machine& m, window& w)
{
    if (w.cursor_row < w.rows - 1) {
        w.cursor_row++;
        return;
    }
    size_t width = size_t(w.cols);
    std::memmove(w.cells, w.cells + width, (size_t(w.rows) - 1) * width * sizeof(pc::cell));
    std::fill_n(w.cells + (size_t(w.rows) - 1) * width, width, pc::cell{' ', w.attr});
    show_view(m, w);
}

// A title in a border row, cut to the interior's width and to the screen.
void draw_title(pc::video& v, const window& w, int row, const char* title, uint16_t places,
                uint16_t left_bit, uint16_t centre_bit, uint16_t right_bit, uint8_t attr)
{
    if (!title || row < 0 || row >= v.rows)
        return;
    const int length = int(strnlen(title, size_t(w.view_cols)));
    auto put = [&](int start) {
        for (int i = 0; i < length; i++)
            if (start + i >= 0 && start + i < v.cols)
                pc::video_at(v, w.page, row, start + i) = pc::cell{uint8_t(title[i]), attr};
    };
    if (places & left_bit)
        put(w.col);
    if (places & centre_bit)
        put(w.col + (w.view_cols + 2) / 2 - length / 2 - 1);
    if (places & right_bit)
        put(w.col + w.view_cols - length);
}

}  // namespace

window* create_window(pc::machine& m, int rows, int columns, int attr)
{
    if (rows < 1 || columns < 1 || rows > INT16_MAX || columns > INT16_MAX)
        return nullptr;
    // One block: the record, the buffer, and room to save what the window
    // covers with its border: never more than the screen, whatever the size
    // of the buffer (a long help text is shown a screen at a time).
    const pc::video& v = m.vid();
    const size_t head = (sizeof(window) + alignof(std::max_align_t) - 1) &
                        ~(alignof(std::max_align_t) - 1);
    const size_t cells = size_t(rows) * size_t(columns);
    const size_t save = size_t(std::min(rows + 2, int(v.rows))) * size_t(std::min(columns + 2, int(v.cols)));
    void* block = m.allocate(head + (cells + save) * sizeof(pc::cell));
    if (!block)
        return nullptr;
    window* w = new (block) window{};
    w->rows = int16_t(rows);
    w->cols = int16_t(columns);
    w->attr = uint8_t(attr);
    w->cells = reinterpret_cast<pc::cell*>(static_cast<char*>(block) + head);
    w->under = w->cells + cells;
    w->under_size = save;
    std::fill_n(w->cells, cells, pc::cell{' ', w->attr});
    return w;
}

window* set_window_option(pc::machine& m, window* w, int option, int value)
{
    if (!w)
        return nullptr;
    if (option == option_hide_cursor) {
        w->hide_cursor = value != 0;
        if (kit_of(m).current_window == w) {
            if (w->hide_cursor)
                take_cursor(m, *w);
            else
                give_cursor(m, *w);
        }
    }
    return w;
}

window* show_window(pc::machine& m, window* w, const location_record& where, int rows_shown,
                    int columns_shown, int first_row, int first_col, const border_record& border)
{
    if (!w || rows_shown < 1 || columns_shown < 1 || first_row < 0 || first_col < 0 ||
        first_row + rows_shown > w->rows || first_col + columns_shown > w->cols)
        return nullptr;
    pc::video& v = m.vid();
    const int style = border.flags & 0x1F;
    // 1-16 are the box styles 0-15, 31 the custom character; 17-30 draw nothing.
    const bool framed = (style >= 1 && style <= 16) || style == border_custom;
    const int16_t page = int16_t(std::clamp(where.page, 0, v.page_count - 1));
    const int16_t row = pc::video_clamp_row(v, where.row), col = pc::video_clamp_col(v, where.col);
    const int edge = framed ? 1 : 0;
    // The top window shown again where it stands, the same size: it covers
    // what it covered, so only the view moves.
    const bool in_place = w->shown && kit_of(m).shown_top == w && w->page == page && w->row == row &&
                          w->col == col && w->view_rows == rows_shown && w->view_cols == columns_shown &&
                          w->framed == framed;
    if (w->shown && !in_place)
        hide_window(m, w);

    w->page = page;
    w->row = row;
    w->col = col;
    w->view_rows = int16_t(rows_shown);
    w->view_cols = int16_t(columns_shown);
    w->first_row = int16_t(first_row);
    w->first_col = int16_t(first_col);
    w->framed = framed;
    if (!in_place) {
        w->area_top = int16_t(std::max(w->row - edge, 0));
        w->area_left = int16_t(std::max(w->col - edge, 0));
        w->area_bottom = int16_t(std::min(w->row + rows_shown - 1 + edge, v.rows - 1));
        w->area_right = int16_t(std::min(w->col + columns_shown - 1 + edge, v.cols - 1));
        // A screen larger than the one the window was made on: no room to save.
        if (size_t(w->area_bottom - w->area_top + 1) * area_width(*w) > w->under_size)
            return nullptr;
        for (int r = w->area_top; r <= w->area_bottom; r++)
            for (int c = w->area_left; c <= w->area_right; c++)
                under_at(*w, r, c) = pc::video_at(v, w->page, r, c);
        w->below = kit_of(m).shown_top;
        kit_of(m).shown_top = w;
        w->shown = true;
    }
    show_view(m, *w);
    if (framed) {
        const int top = w->row - 1, left = w->col - 1;
        const int bottom = w->row + rows_shown, right = w->col + columns_shown;
        box_draw_clipped(v, w->page, top, left, bottom, right,
                         style == border_custom ? -1 : style - 1, border.ch, border.attribute);
        draw_title(v, *w, top, border.top_title, border.flags, title_top_left, title_top_centre,
                   title_top_right, border.top_title_attr);
        draw_title(v, *w, bottom, border.bottom_title, border.flags, title_bottom_left,
                   title_bottom_centre, title_bottom_right, border.bottom_title_attr);
    }
    follow_cursor(m, *w);
    return w;
}

window* select_window(pc::machine& m, window* w)
{
    if (!w)
        return nullptr;
    if (kit_of(m).current_window != w) {
        if (kit_of(m).current_window)
            give_cursor(m, *kit_of(m).current_window);
        kit_of(m).current_window = w;
    }
    take_cursor(m, *w);
    follow_cursor(m, *w);
    return w;
}

window* window_cursor(pc::machine& m, int row, int col)
{
    window* w = kit_of(m).current_window;
    if (!w)
        return nullptr;
    w->cursor_row = int16_t(std::clamp(row, 0, w->rows - 1));
    w->cursor_col = int16_t(std::clamp(col, 0, w->cols - 1));
    follow_cursor(m, *w);
    return w;
}

int window_printf(pc::machine& m, const char* format, ...)
{
    window* w = kit_of(m).current_window;
    if (!w || !format)
        return 0;
    char text[printf_limit + 1];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0)
        return 0;
    n = std::min(n, printf_limit);
    window_write(m, w, text, n, -1, -1, 0);
    return n;
}

int window_put(pc::machine& m, int row, int col, int count, const char* text, int foreground,
               int background, int /*flags*/)
{
    window* w = kit_of(m).current_window;
    if (!w || !text)
        return 0;
    row = std::clamp(row, 0, w->rows - 1);
    col = std::clamp(col, 0, w->cols - 1);
    // The text stops at its NUL, at count, and at the window's right edge.
    size_t room = size_t(w->cols - col);
    size_t n = strnlen(text, count > 0 ? std::min(size_t(count), room) : room);
    const uint8_t attr = colours(*w, foreground, background);
    for (size_t i = 0; i < n; i++)
        set_cell(m, *w, row, col + int(i), pc::cell{uint8_t(text[i]), attr});
    return int(n);
}

void window_write(pc::machine& m, window* w, const char* text, int count, int foreground,
                  int background, int /*flags*/)
{
    if (!w || !text)
        return;
    const size_t n = count > 0 ? strnlen(text, size_t(count)) : std::strlen(text);
    const uint8_t attr = colours(*w, foreground, background);
    for (size_t i = 0; i < n; i++) {
        const uint8_t b = uint8_t(text[i]);
        switch (b) {
        case 0x07:
            m.beep();
            break;
        case 0x08:
            if (w->cursor_col > 0)
                w->cursor_col--;
            break;
        case 0x0A:  // down a line, the column kept, as the BIOS teletype does
            line_feed(m, *w);
            break;
        case 0x0D:
            w->cursor_col = 0;
            break;
        default:
            set_cell(m, *w, w->cursor_row, w->cursor_col, pc::cell{b, attr});
            if (++w->cursor_col >= w->cols) {
                w->cursor_col = 0;
                line_feed(m, *w);
            }
            break;
        }
    }
    follow_cursor(m, *w);
}

window* hide_window(pc::machine& m, window* w)
{
    if (!w)
        return nullptr;
    if (!w->shown)
        return w;
    for (int r = w->area_top; r <= w->area_bottom; r++)
        for (int c = w->area_left; c <= w->area_right; c++)
            put_through(m, *w, r, c, under_at(*w, r, c));
    unlink(m, *w);
    return w;
}

int destroy_window(pc::machine& m, window* w)
{
    if (!w)
        return 0;
    // Off the stack without restoring: its image stays where it is, and the
    // windows above keep their saves of it.
    if (w->shown)
        unlink(m, *w);
    if (kit_of(m).current_window == w) {
        give_cursor(m, *w);
        kit_of(m).current_window = nullptr;
    }
    m.release(w);
    return 0;
}

}  // namespace screen
