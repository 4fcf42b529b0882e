// The video memory model: cells, pages, cursor and the BIOS teletype.
#include "pc/video.h"

#include <algorithm>

namespace pc {

// Where memory is plentiful (a hosted build) a page other than the first is
// set up when it is first used (KLIV_PAGE_USED), so a large screen costs only
// the pages a program uses; a freestanding build (the DOS programs, which
// keep one page) sets up every page at once.
#if __STDC_HOSTED__
constexpr bool lazy_pages = true;
#else
constexpr bool lazy_pages = false;
#endif

void video_init(video& v, uint8_t mode, int rows, int cols, bool colour_adapter)
{
    v.mode = mode;
    v.colour_adapter = colour_adapter;
    // At least one row and one column keeps the upper bound in video_clamp_row and video_clamp_col
    // from going below 0, which std::clamp needs.
    v.rows = int16_t(std::clamp(rows, 1, 255));
    v.cols = int16_t(std::clamp(cols, 1, 255));
    // Needs v.rows already set: 25 rows give 8 pages, 43 or 50 give 4. The page limit is applied
    // afterwards, with 1 as the floor.
    if (mode == 7)
        v.page_count = 1;
    else
        v.page_count = v.rows <= 25 ? 8 : 4;
    if (v.page_count > v.page_limit)
        v.page_count = v.page_limit < 1 ? 1 : v.page_limit;
    v.active_page = 0;
    for (auto& c : v.cursor)
        c = cursor_pos{};
    int h = video_cell_height(v);
    v.cursor_start = uint8_t(h - 3);
    v.cursor_end = uint8_t(h - 2);
    v.pending_scroll = 0;
    v.cells.assign(size_t(lazy_pages ? 1 : v.page_count) * size_t(v.rows) * size_t(v.cols), blank_cell);
    // Flags exist for every page from the start, even where cells are set up later, so they can be
    // indexed without setting a page up. Starting at 1 makes the first present look at every row.
    v.written_rows.assign(size_t(v.page_count) * size_t(v.rows), uint8_t(1));
}

int video_cell_height(const video& v)
{
    if (v.rows > 25)
        return 8;
    return v.mode == 7 ? 14 : 16;
}

bool video_cursor_visible(const video& v)
{
    if (v.cursor_start & 0x20)
        return false;
    int start = v.cursor_start & 0x1F, end = v.cursor_end & 0x1F;
    // A start line below the end line or outside the cell hides the cursor too: start 13 is
    // visible in a 16-line cell but not in an 8-line one.
    return start <= end && start < video_cell_height(v);
}

int16_t video_clamp_row(const video& v, int row)
{
    return int16_t(std::clamp(row, 0, v.rows - 1));
}

int16_t video_clamp_col(const video& v, int col)
{
    return int16_t(std::clamp(col, 0, v.cols - 1));
}

#if __STDC_HOSTED__
#define KLIV_PAGE_USED(v, page) set_up_page(v, page)
namespace {
// Only ever grows the cells, lower pages included: page 3 of 80x25 needs 4 * 2000 = 8000. Growing
// may move the storage, so a cell pointer or reference taken earlier must not be kept across the
// first use of a higher page.
void set_up_page(const video& v, int page)
{
    size_t need = size_t(page + 1) * size_t(v.rows) * size_t(v.cols);
    if (v.cells.size() < need)
        v.cells.resize(need, blank_cell);
}
}  // namespace
#else
#define KLIV_PAGE_USED(v, page) ((void)0)
#endif

cell* video_page(video& v, int page)
{
    page = std::clamp(page, 0, v.page_count - 1);
    KLIV_PAGE_USED(v, page);
    // The caller may write anywhere in the page.
    std::fill_n(v.written_rows.begin() + page * v.rows, v.rows, uint8_t(1));
    return v.cells.data() + size_t(page) * size_t(v.rows) * size_t(v.cols);
}

const cell* video_page(const video& v, int page)
{
    page = std::clamp(page, 0, v.page_count - 1);
    KLIV_PAGE_USED(v, page);
    return v.cells.data() + size_t(page) * size_t(v.rows) * size_t(v.cols);
}

cell& video_at(video& v, int page, int row, int col)
{
    page = std::clamp(page, 0, v.page_count - 1);
    KLIV_PAGE_USED(v, page);
    // Marked when the reference is handed out, so even a read through a non-const video flags the
    // row.
    v.written_rows[size_t(page) * size_t(v.rows) + size_t(row)] = 1;
    return v.cells[(size_t(page) * size_t(v.rows) + size_t(row)) * size_t(v.cols) + size_t(col)];
}

const cell& video_at(const video& v, int page, int row, int col)
{
    return video_page(v, page)[size_t(row) * size_t(v.cols) + size_t(col)];
}

const uint8_t* video_written_rows(const video& v, int page)
{
    page = std::clamp(page, 0, v.page_count - 1);
    return v.written_rows.data() + size_t(page) * size_t(v.rows);
}

void video_clear_written(video& v, int page)
{
    page = std::clamp(page, 0, v.page_count - 1);
    std::fill_n(v.written_rows.begin() + page * v.rows, v.rows, uint8_t(0));
}

void video_scroll_rows(video& v, int page, int top, int left, int bottom, int right, int count,
                       uint8_t attr, bool up)
{
    top = video_clamp_row(v, top);
    bottom = video_clamp_row(v, bottom);
    left = video_clamp_col(v, left);
    right = video_clamp_col(v, right);
    if (top > bottom || left > right)
        return;
    int height = bottom - top + 1;
    if (count <= 0 || count > height)
        count = height;
    // Counts only partial upward scrolls of the whole active page; a blanking scroll leaves no
    // text to move along.
    if (page == v.active_page && top == 0 && left == 0 && bottom == v.rows - 1 &&
        right == v.cols - 1 && up && count < height)
        v.pending_scroll += count;
    cell fill{' ', attr};
    if (up) {
        // Top row first, so each source row is read before it is overwritten. With count 1 on rows
        // 0-24, row 0 takes row 1 and row 24 is filled.
        for (int r = top; r <= bottom; r++)
            for (int c = left; c <= right; c++)
                video_at(v, page, r, c) =
                    r + count <= bottom ? video_at(v, page, r + count, c) : fill;
    } else {
        // Bottom row first, for the same reason in the other direction.
        for (int r = bottom; r >= top; r--)
            for (int c = left; c <= right; c++)
                video_at(v, page, r, c) = r - count >= top ? video_at(v, page, r - count, c) : fill;
    }
}

static void teletype_line_feed(video& v)
{
    cursor_pos& cur = v.cursor[v.active_page];
    if (cur.row < v.rows - 1) {
        cur.row++;
        return;
    }
    // The new bottom row takes the attribute of the cell under the cursor.
    uint8_t attr = video_at(v, v.active_page, cur.row, cur.col).attr;
    video_scroll_rows(v, v.active_page, 0, 0, v.rows - 1, v.cols - 1, 1, attr, true);
}

bool video_teletype(video& v, uint8_t byte)
{
    cursor_pos& cur = v.cursor[v.active_page];
    // The cursor is a plain field anyone can set, and video_at does not check its row and column.
    cur.row = video_clamp_row(v, cur.row);
    cur.col = video_clamp_col(v, cur.col);
    switch (byte) {
    case 0x07:
        return true;
    case 0x08:
        if (cur.col > 0)
            cur.col--;
        return false;
    case 0x0A:
        teletype_line_feed(v);
        return false;
    case 0x0D:
        cur.col = 0;
        return false;
    default:
        {
            cell& c = video_at(v, v.active_page, cur.row, cur.col);
            c = written_cell(byte, c.attr);
        }
        if (++cur.col >= v.cols) {
            // Reset before the line feed, so a scroll at the bottom takes its attribute from
            // column 0, not from the cell just written.
            cur.col = 0;
            teletype_line_feed(v);
        }
        return false;
    }
}

size_t video_far_write(video& v, uint16_t segment, uint16_t offset, const uint8_t* data,
                       size_t count)
{
    uint16_t own = v.colour_adapter && v.mode != 7 ? 0xB800 : 0xB000;
    if (segment != own)
        return 0;
    constexpr int pitch = 80;
    int rows_per_page = v.rows;
    size_t page_bytes = size_t(rows_per_page) * pitch * 2;
    // Pages start on 4096-byte boundaries: 25 rows use 4000 bytes, so page 1 begins at offset
    // 4096.
    page_bytes = (page_bytes + 0xFFF) & ~size_t(0xFFF);
    size_t stored = 0;
    for (size_t i = 0; i < count; i++) {
        size_t at = size_t(offset) + i;
        size_t page = at / page_bytes;
        size_t in_page = at % page_bytes;
        size_t index = in_page / 2;
        // Offset 162 is cell 81, row 1, column 1. Bytes 4000-4095 of a 25-row page come out as row
        // 25 or beyond and are skipped, not counted.
        int row = int(index / pitch), col = int(index % pitch);
        if (page >= size_t(v.page_count) || row >= v.rows || col >= v.cols)
            continue;
        cell& c = video_at(v, int(page), row, col);
        // Even bytes hold the character, odd ones the attribute, so a write may start or end in
        // mid-cell.
        if (in_page % 2 == 0)
            c.ch = data[i];
        else
            c.attr = data[i];
        stored++;
    }
    return stored;
}

}  // namespace pc
