// The Windows console host's window arithmetic: the run of a row a present
// writes, the cursor's size the console is given, and the line the script's
// next output starts on when a program ends.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hosts/win32/window_layout.h"

namespace {

pc::video screen(int rows = 25, int cols = 80)
{
    pc::video v;
    pc::video_init(v, 3, rows, cols, true);
    return v;
}

// Writes on page 0, the page whose cursor the end_row test sets.
void put(pc::video& v, int row, int col, uint8_t ch)
{
    pc::video_at(v, 0, row, col) = pc::cell{ch, 0x07};
}

TEST(win32_window, a_present_writes_the_run_between_the_first_and_last_change)
{
    struct row {
        const char* what;
        std::vector<int> changed;  // columns that differ
        int cols;                  // columns looked at
        bool any;
        int first, last;
    };
    // The columns looked at count from 0, so with 8 of them the last is column 7 and a change in
    // column 8 falls outside, though the buffers hold ten cells. Changes at 1 and 6 make one run
    // of six cells.
    const row rows[] = {
        {"nothing changed", {}, 10, false, 0, 0},
        {"one cell", {3}, 10, true, 3, 3},
        {"two apart: the cells between are written too", {1, 6}, 10, true, 1, 6},
        {"the first and the last", {0, 9}, 10, true, 0, 9},
        {"a change past the window's columns is not written", {8}, 8, false, 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<pc::cell> have(10, pc::blank_cell), want = have;
        for (int c : r.changed)
            want[size_t(c)].ch = 'x';
        // -1 is no column, so a run reported without setting both ends fails the checks below.
        int first = -1, last = -1;
        ASSERT_EQ(win32::changed_run(want.data(), have.data(), r.cols, first, last), r.any);
        // The two ends are compared only when a run was reported; otherwise their values are left
        // open.
        if (r.any) {
            EXPECT_EQ(first, r.first);
            EXPECT_EQ(last, r.last);
        }
    }
}

TEST(win32_window, the_cursor_size_follows_the_scan_lines_the_program_set)
{
    struct row {
        const char* what;
        int rows;
        uint8_t start, end;
        int want;
    };
    // The size is the share of the cell's scan lines that the cursor covers, rounded down: 14 to
    // 15 is 2 of 16, or 12.5, giving 12, and 4 to 7 is 4 of 8, giving 50. The first row would give
    // 12 by that rule, but an unchanged shape keeps the console's own 25.
    const row rows[] = {
        {"the scan lines found at start: the console's own size", 25, 13, 14, 25},
        {"a block", 25, 0, 15, 100},
        {"the two lowest of sixteen", 25, 14, 15, 12},
        {"one scan line of sixteen", 25, 15, 15, 6},
        {"start past the end wraps to the whole cell", 25, 15, 0, 100},
        {"the hidden bit aside, the lines count", 25, 0x20 | 8, 15, 50},
        {"eight-line cells of a 43-row screen", 43, 4, 7, 50},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        pc::video v = screen(r.rows);
        // The shape video_init set stands for the one found at start. It must be saved before the
        // row's own shape replaces it, since cursor_percent compares the two.
        const uint8_t start_first = v.cursor_start, start_last = v.cursor_end;
        v.cursor_start = r.start;
        v.cursor_end = r.end;
        EXPECT_EQ(win32::cursor_percent(v, 25, start_first, start_last), r.want);
    }
}

TEST(win32_window, the_next_output_starts_below_all_that_stays)
{
    struct row {
        const char* what;
        int window_rows;
        int cursor_row, cursor_col;
        std::vector<std::pair<int, uint8_t>> text;  // (row, character) at column 5
        int want;
        bool scrolls;
    };
    // The answer is the lower on the screen of two lines: the cursor's, or the next if its column
    // is not 0, and the one after the last text. Text on row 10 gives 11; text on row 2 gives 3,
    // which loses to the cursor on row 8. A line past the window becomes its last row with a
    // scroll: text on row 19 of 20 would give 20, so the answer is 19.
    const row rows[] = {
        {"a blank screen: the cursor's line", 25, 5, 0, {}, 5, false},
        {"the cursor inside a line: the next line", 25, 5, 3, {}, 6, false},
        {"text below the cursor stays above the output", 25, 5, 0, {{10, 'x'}}, 11, false},
        {"text above the cursor does not move it", 25, 8, 0, {{2, 'x'}}, 8, false},
        {"NUL and 0xFF cells are not text", 25, 5, 0, {{10, 0}, {12, 0xFF}}, 5, false},
        {"text on the last row: the console scrolls", 25, 5, 0, {{24, 'x'}}, 24, true},
        {"the cursor inside the last row: the console scrolls", 25, 24, 1, {}, 24, true},
        {"a shorter window: what is below it does not count", 20, 5, 0, {{22, 'x'}}, 5, false},
        {"a shorter window: its own last row scrolls", 20, 5, 0, {{19, 'x'}}, 19, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        pc::video v = screen();
        v.cursor[0].row = int16_t(r.cursor_row);
        v.cursor[0].col = int16_t(r.cursor_col);
        for (const auto& t : r.text)
            put(v, t.first, 5, t.second);
        // Starts as the opposite of what is expected, so the check passes only if end_row sets it,
        // to false as well as to true.
        bool scrolls = !r.scrolls;
        EXPECT_EQ(win32::end_row(v, r.window_rows, scrolls), r.want);
        EXPECT_EQ(scrolls, r.scrolls);
    }
}

}  // namespace
