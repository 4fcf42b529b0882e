// The kit's cursor and video-mode operations on the virtual PC: clamping and
// the result of set_cursor, cursor shapes on every cell height, mode, page and
// row answers.
#include <gtest/gtest.h>

#include "screen/cursor.h"
#include "tests/screen_fixture.h"

namespace {

using screen_test::blank;

// Each case pairs a requested place with the place it is clamped to, row and column separately.
// Row 300, column 1000 on 25x80 ends at 24, 79 and answers 24 * 256 + 79 = 6223. The widest screen
// here has 160 columns, so the column fits the low byte and never runs into the row.
TEST(screen_cursor, set_cursor_clamps_and_answers_row_times_256_plus_column)
{
    struct {
        int rows, cols, row, col;
        int want_row, want_col;
    } cases[] = {
        {25, 80, 10, 5, 10, 5},     {25, 80, 0, 0, 0, 0},       {25, 80, -1, -7, 0, 0},
        {25, 80, 24, 79, 24, 79},   {25, 80, 25, 80, 24, 79},   {25, 80, 300, 1000, 24, 79},
        {25, 80, 12, -3, 12, 0},    {50, 132, 60, 200, 49, 131}, {60, 160, 59, 150, 59, 150},
    };
    for (auto& c : cases) {
        // A new machine for each case, so a cursor left by the case before cannot make this one
        // pass.
        vpc::virtual_pc m(blank(c.rows, c.cols));
        EXPECT_EQ(screen::set_cursor(m, c.row, c.col), c.want_row * 256 + c.want_col)
            << c.rows << "x" << c.cols << " at " << c.row << "," << c.col;
        // The answer could be right while the stored cursor is not, so both are checked. The
        // cursor is kept per page, and no page was selected, so it is page 0's.
        EXPECT_EQ(m.vid().cursor[0].row, c.want_row);
        EXPECT_EQ(m.vid().cursor[0].col, c.want_col);
    }
}

TEST(screen_cursor, the_cursor_belongs_to_the_current_page)
{
    vpc::virtual_pc m(blank(25, 80));
    screen::set_cursor(m, 3, 4);
    EXPECT_EQ(screen::select_display_page(m, 2), 2);
    screen::set_cursor(m, 7, 8);
    int row, col, first, last;
    screen::get_cursor(m, row, col, first, last);
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, 8);
    // Page 0's entry is read directly because get_cursor answers for the current page, which is
    // now 2. The move to 7, 8 must not have reached it.
    EXPECT_EQ(m.vid().cursor[0].row, 3);
    EXPECT_EQ(m.vid().cursor[0].col, 4);
    screen::select_display_page(m, 0);
    screen::get_cursor(m, row, col, first, last);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(col, 4);
}

TEST(screen_cursor, shapes_on_every_cell_height)
{
    struct {
        const char* name;
        int rows;
        bool mono;
        // With scale 1 the lines are meant for a 14-line cell: they stay as given on mono, while
        // 11 on a 16-line cell becomes 13 (11 * 16 / 14 = 12.6) and 6 on an 8-line cell becomes 3
        // (3.4).
        int hidden, first, last, scale;
        int want_start, want_end;  // as the CRTC holds them
    } cases[] = {
        {"as given", 25, false, 0, 6, 7, 0, 6, 7},
        {"hidden as given", 25, false, 1, 6, 7, 0, 0x26, 7},
        {"full block as given", 25, false, 0, 0, 15, 0, 0, 15},
        {"scaled underline, 16 lines", 25, false, 0, 11, 12, 1, 13, 14},
        {"scaled block, 16 lines", 25, false, 0, 0, 13, 1, 0, 15},
        {"scaled underline, 14 lines (mono)", 25, true, 0, 11, 12, 1, 11, 12},
        {"scaled block, 8 lines", 50, false, 0, 0, 13, 1, 0, 7},
        {"scaled middle, 8 lines", 50, false, 0, 6, 7, 1, 3, 4},
        {"scaled and hidden", 25, false, 1, 0, 13, 1, 0x20, 15},
    };
    for (auto& c : cases) {
        vpc::config cfg = blank(c.rows, 80);
        // Set before the machine is built from the configuration; together with the row count it
        // decides the cell height the scaled cases rely on.
        cfg.mono = c.mono;
        vpc::virtual_pc m(cfg);
        EXPECT_EQ(screen::set_cursor_shape(m, c.hidden, c.first, c.last, c.scale), c.hidden)
            << c.name;
        EXPECT_EQ(m.vid().cursor_start, c.want_start) << c.name;
        EXPECT_EQ(m.vid().cursor_end, c.want_end) << c.name;
        EXPECT_EQ(pc::video_cursor_visible(m.vid()), c.hidden == 0) << c.name;
    }
}

TEST(screen_cursor, get_cursor_reads_the_shape_back_for_a_restore)
{
    vpc::virtual_pc m(blank(25, 80));
    int row, col, first, last;
    EXPECT_EQ(screen::get_cursor(m, row, col, first, last), 0);
    // No shape has been set yet, so 13 to 14 is what a new 25-row colour machine starts with.
    EXPECT_EQ(first, 13);
    EXPECT_EQ(last, 14);

    screen::set_cursor_shape(m, 1, 5, 9, 0);
    EXPECT_EQ(screen::get_cursor(m, row, col, first, last), 1);
    // The hidden mark is taken off the start line: 5 comes back, not 0x25, and the hidden state is
    // the return value.
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 9);

    // A start line below the end line shows no cursor either.
    screen::set_cursor_shape(m, 0, 9, 5, 0);
    EXPECT_EQ(screen::get_cursor(m, row, col, first, last), 1);

    // Scale 0, because lines read back by get_cursor are already real ones; scaling them again
    // would move the cursor.
    screen::set_cursor_shape(m, 0, 13, 14, 0);
    EXPECT_EQ(screen::get_cursor(m, row, col, first, last), 0);
}

TEST(screen_cursor, video_mode_answers)
{
    {
        vpc::virtual_pc m(blank(25, 80));
        int mode, cols, page;
        EXPECT_EQ(screen::get_video_mode(m, mode, cols, page), 1);
        EXPECT_EQ(mode, 3);
        EXPECT_EQ(cols, 80);
        EXPECT_EQ(page, 0);
        screen::select_display_page(m, 3);
        screen::get_video_mode(m, mode, cols, page);
        EXPECT_EQ(page, 3);
        EXPECT_EQ(screen::screen_rows(m), 25);
    }
    {
        vpc::config cfg = blank(25, 80);
        cfg.mono = true;
        vpc::virtual_pc m(cfg);
        int mode, cols, page;
        EXPECT_EQ(screen::get_video_mode(m, mode, cols, page), 0);
        EXPECT_EQ(mode, 7);
        // One page in mode 7: every page number is clamped to it.
        EXPECT_EQ(screen::select_display_page(m, 5), 0);
    }
    {
        vpc::virtual_pc m(blank(60, 160));  // a large terminal
        int mode, cols, page;
        screen::get_video_mode(m, mode, cols, page);
        EXPECT_EQ(cols, 160);
        EXPECT_EQ(screen::screen_rows(m), 60);
        EXPECT_EQ(screen::select_display_page(m, -4), 0);
        // The last page is taken from the machine, so the test does not depend on how many pages a
        // 60x160 screen has.
        EXPECT_EQ(screen::select_display_page(m, 99), m.vid().page_count - 1);
    }
}

TEST(screen_cursor, set_video_mode_keeps_or_changes_the_mode)
{
    vpc::virtual_pc m(blank(25, 80));
    // Mode -1 keeps the current mode and changes just the row count.
    EXPECT_EQ(screen::set_video_mode(m, -1, 43), 0);
    EXPECT_EQ(m.vid().mode, 3);
    EXPECT_EQ(screen::screen_rows(m), 43);
    EXPECT_EQ(screen::set_video_mode(m, 3, 25), 0);
    EXPECT_EQ(screen::screen_rows(m), 25);
    EXPECT_EQ(screen::set_video_mode(m, 4, 25), -1);  // a graphics mode the host cannot give
    // A refused mode must leave the old one in force.
    EXPECT_EQ(m.vid().mode, 3);
}

}  // namespace
