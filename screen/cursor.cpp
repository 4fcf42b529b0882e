// Cursor position and shape, video mode and display page (BIOS int 10h as the
// programs use it). Everything here changes the machine's video model only;
// what the screen shows of it is the host's business.
#include "screen/cursor.h"

#include <algorithm>

namespace screen {

namespace {

constexpr uint8_t cursor_off_bit = 0x20;  // bit 5 of the start line turns the cursor off
constexpr uint8_t scan_line_mask = 0x1F;

// A line on the 0-13 scale (the monochrome adapter's cell) on the cell height
// of the current mode, rounded to the nearest line: 13 is always the last line.
int scale_line(const pc::video& v, int line)
{
    int height = pc::video_cell_height(v);
    line = std::clamp(line, 0, 13);
    return (line * (height - 1) + 6) / 13;
}

}  // namespace

int set_cursor(pc::machine& m, int row, int col)
{
    pc::video& v = m.vid();
    pc::cursor_pos& cur = v.cursor[v.active_page];
    cur.row = pc::video_clamp_row(v, row);
    cur.col = pc::video_clamp_col(v, col);
    return cur.row * 256 + cur.col;
}

int get_cursor(pc::machine& m, int& row, int& col, int& first_line, int& last_line)
{
    const pc::video& v = m.vid();
    const pc::cursor_pos& cur = v.cursor[v.active_page];
    row = cur.row;
    col = cur.col;
    first_line = v.cursor_start & scan_line_mask;
    last_line = v.cursor_end & scan_line_mask;
    return pc::video_cursor_visible(v) ? 0 : 1;
}

int set_cursor_shape(pc::machine& m, int hidden, int first_line, int last_line, int scale)
{
    pc::video& v = m.vid();
    if (scale == 1) {
        first_line = scale_line(v, first_line);
        last_line = scale_line(v, last_line);
    }
    uint8_t start = uint8_t(first_line & scan_line_mask);
    if (hidden)
        start |= cursor_off_bit;
    v.cursor_start = start;
    v.cursor_end = uint8_t(last_line & scan_line_mask);
    return hidden;
}

int get_video_mode(pc::machine& m, int& mode, int& columns, int& page)
{
    const pc::video& v = m.vid();
    mode = v.mode & 0x7F;
    columns = v.cols;
    page = v.active_page;
    return v.colour_adapter && mode != 7 ? 1 : 0;
}

int set_video_mode(pc::machine& m, int mode, int rows)
{
    if (mode == -1)
        mode = m.vid().mode & 0x7F;
    if (mode < 0 || mode > 0xFF)
        return -1;
    return m.set_video_mode(uint8_t(mode), rows) ? 0 : -1;
}

int select_display_page(pc::machine& m, int page)
{
    pc::video& v = m.vid();
    page = std::clamp(page, 0, v.page_count - 1);
    v.active_page = int16_t(page);
    return page;
}

int screen_rows(pc::machine& m)
{
    return m.vid().rows;
}

}  // namespace screen
