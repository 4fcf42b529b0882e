// Cell operations of the kit on the current page: characters and attributes at
// the cursor, rectangles copied in and out, painted and scrolled. Every row and
// column is clamped to the screen first; a rectangle inverted after that is empty.
#include "screen/cells.h"

#include <algorithm>

namespace screen {

namespace {

struct rect {
    int top, left, bottom, right;
    int rows() const { return bottom - top + 1; }
    int cols() const { return right - left + 1; }
    int cells() const { return rows() * cols(); }
};

// Clamps the corners to the screen; false when the rectangle is inverted.
bool clamp_rect(const pc::video& v, int top, int left, int bottom, int right, rect& out)
{
    out.top = pc::video_clamp_row(v, top);
    out.left = pc::video_clamp_col(v, left);
    out.bottom = pc::video_clamp_row(v, bottom);
    out.right = pc::video_clamp_col(v, right);
    return out.top <= out.bottom && out.left <= out.right;
}

// Colour -1 keeps that half of the attribute already in the cell.
uint8_t merge_attr(uint8_t old, int foreground, int background)
{
    int fg = foreground < 0 ? pc::attr_foreground(old) : foreground;
    int bg = background < 0 ? pc::attr_background(old) : background;
    return pc::make_attr(fg, bg);
}

// The BIOS writes a run of cells on from the cursor into the rows below, as
// far as the page goes.
template <typename F>
void run_from(pc::video& v, int row, int col, int count, F&& store)
{
    int page_cells = v.rows * v.cols;
    for (int at = row * v.cols + col, end = std::min(page_cells, at + std::max(count, 0)); at < end;
         at++)
        store(pc::video_at(v, v.active_page, at / v.cols, at % v.cols));
}

}  // namespace

bool text_mode(const pc::video& v)
{
    return v.mode <= 3 || v.mode == 7;
}

int read_char_attr(pc::machine& m, int& foreground, int& background)
{
    const pc::video& v = m.vid();
    const pc::cursor_pos& cur = v.cursor[v.active_page];
    const pc::cell& c = pc::video_at(v, v.active_page, pc::video_clamp_row(v, cur.row),
                                     pc::video_clamp_col(v, cur.col));
    foreground = pc::attr_foreground(c.attr);
    background = pc::attr_background(c.attr);
    return c.ch;
}

int put_char_attr(pc::machine& m, int foreground, int background, int ch, int count)
{
    pc::video& v = m.vid();
    const pc::cursor_pos& cur = v.cursor[v.active_page];
    pc::cell fill = pc::written_cell(uint8_t(ch), pc::make_attr(foreground, background));
    run_from(v, pc::video_clamp_row(v, cur.row), pc::video_clamp_col(v, cur.col), count,
             [&](pc::cell& c) { c = fill; });
    return 0;
}

int blank_run(pc::machine& m, int row, int col, int count)
{
    pc::video& v = m.vid();
    run_from(v, pc::video_clamp_row(v, row), pc::video_clamp_col(v, col), count,
             [](pc::cell& c) { c.ch = ' '; });
    return 0;
}

void clear_screen(pc::machine& m)
{
    pc::video& v = m.vid();
    std::fill_n(pc::video_page(v, v.active_page), size_t(v.rows) * size_t(v.cols), pc::blank_cell);
}

int write_rect(pc::machine& m, int top, int left, int bottom, int right, const void* text, int skip,
               int foreground, int background, int flags)
{
    pc::video& v = m.vid();
    rect r;
    if (!text || !text_mode(v) || !clamp_rect(v, top, left, bottom, right, r))
        return 0;
    const bool pairs = (flags & rect_pairs) != 0;
    const size_t unit = pairs ? 2 : 1;
    // skip: cells of the text passed over after each row (a text wider than the rectangle).
    const size_t pitch = size_t(r.cols() + std::max(skip, 0)) * unit;
    const uint8_t* src = static_cast<const uint8_t*>(text);
    for (int row = r.top; row <= r.bottom; row++, src += pitch) {
        const uint8_t* p = src;
        for (int col = r.left; col <= r.right; col++, p += unit) {
            // Pairs give back cells as they were saved; characters are written.
            pc::cell& c = pc::video_at(v, v.active_page, row, col);
            if (pairs)
                c = pc::cell{p[0], p[1]};
            else
                c = pc::written_cell(p[0], merge_attr(c.attr, foreground, background));
        }
    }
    return r.cells();
}

int save_rect(pc::machine& m, int top, int left, int bottom, int right, void* buffer, int skip,
              int flags)
{
    const pc::video& v = m.vid();
    rect r;
    if (!buffer || !text_mode(v) || !clamp_rect(v, top, left, bottom, right, r))
        return 0;
    const bool pairs = (flags & rect_pairs) != 0;
    const size_t unit = pairs ? 2 : 1;
    const size_t pitch = size_t(r.cols() + std::max(skip, 0)) * unit;
    uint8_t* dst = static_cast<uint8_t*>(buffer);
    for (int row = r.top; row <= r.bottom; row++, dst += pitch) {
        uint8_t* p = dst;
        for (int col = r.left; col <= r.right; col++, p += unit) {
            const pc::cell& c = pc::video_at(v, v.active_page, row, col);
            p[0] = c.ch;
            if (pairs)
                p[1] = c.attr;
        }
    }
    return r.cells();
}

int paint_rect(pc::machine& m, int top, int left, int bottom, int right, int foreground,
               int background)
{
    pc::video& v = m.vid();
    rect r;
    if (!text_mode(v) || !clamp_rect(v, top, left, bottom, right, r))
        return 0;
    const uint8_t attr = pc::make_attr(foreground, background);
    for (int row = r.top; row <= r.bottom; row++)
        for (int col = r.left; col <= r.right; col++)
            pc::video_at(v, v.active_page, row, col).attr = attr;
    return r.cells();
}

int scroll_rows(pc::machine& m, int count, int attr, int top, int left, int bottom, int right,
                int direction)
{
    pc::video& v = m.vid();
    rect r;
    if (!clamp_rect(v, top, left, bottom, right, r))
        return 0;
    // As the BIOS takes it: 0 blanks the rectangle, and so does a count beyond it.
    if (count < 0 || count > r.rows())
        count = 0;
    pc::video_scroll_rows(v, v.active_page, r.top, r.left, r.bottom, r.right, count, uint8_t(attr),
                          direction == 0);
    return count;
}

int scroll_columns(pc::machine& m, int count, int attr, int top, int left, int bottom, int right,
                   int direction)
{
    pc::video& v = m.vid();
    rect r;
    if (!text_mode(v) || !clamp_rect(v, top, left, bottom, right, r))
        return 0;
    if (count < 0 || count > r.cols())
        count = 0;
    const int shift = count == 0 ? r.cols() : count;
    const pc::cell fill{' ', uint8_t(attr)};
    for (int row = r.top; row <= r.bottom; row++) {
        if (direction != 0) {
            for (int col = r.left; col <= r.right; col++)
                pc::video_at(v, v.active_page, row, col) =
                    col + shift <= r.right ? pc::video_at(v, v.active_page, row, col + shift)
                                           : fill;
        } else {
            for (int col = r.right; col >= r.left; col--)
                pc::video_at(v, v.active_page, row, col) =
                    col - shift >= r.left ? pc::video_at(v, v.active_page, row, col - shift)
                                          : fill;
        }
    }
    return count;
}

}  // namespace screen
