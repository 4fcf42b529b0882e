// draw_box on the virtual PC: the sixteen single/double styles with corners
// that join their lines, the one-character frame, and the boxes refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/box.h"
#include "screen/cells.h"
#include "screen/cursor.h"
#include "tests/screen_fixture.h"

namespace {

using screen_test::attrs;
using screen_test::blank;
using screen_test::page_cells;
using screen_test::patterned;

using lines = std::vector<std::string>;

// A 3 x 4 box at rows 1-3, columns 1-4 of a 5 x 6 screen, rows read back.
lines box_rows(int style, int ch = '*')
{
    // The screen is one cell larger than the box on each side, so a frame drawn too wide shows up
    // in the blank margins of the returned rows.
    vpc::virtual_pc m(blank(5, 6));
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    // Styles 0 to 15 must ignore ch, so a stray '*' in their rows is a failure.
    EXPECT_EQ(screen::draw_box(m, 1, 1, 3, 4, style, ch, 0x1E), 0) << "style " << style;
    auto text = m.screen_text();
    return {text[1], text[2], text[3]};
}

TEST(screen_box, sixteen_styles_join_their_corners)
{
    // Bits: 1 left, 2 top, 4 right, 8 bottom drawn double.
    const lines want[16] = {
        {" ┌──┐ ", " │  │ ", " └──┘ "},  // 0
        {" ╓──┐ ", " ║  │ ", " ╙──┘ "},  // 1 left
        {" ╒══╕ ", " │  │ ", " └──┘ "},  // 2 top
        {" ╔══╕ ", " ║  │ ", " ╙──┘ "},  // 3 left, top
        {" ┌──╖ ", " │  ║ ", " └──╜ "},  // 4 right
        {" ╓──╖ ", " ║  ║ ", " ╙──╜ "},  // 5 left, right
        {" ╒══╗ ", " │  ║ ", " └──╜ "},  // 6 top, right
        {" ╔══╗ ", " ║  ║ ", " ╙──╜ "},  // 7 left, top, right
        {" ┌──┐ ", " │  │ ", " ╘══╛ "},  // 8 bottom
        {" ╓──┐ ", " ║  │ ", " ╚══╛ "},  // 9 left, bottom
        {" ╒══╕ ", " │  │ ", " ╘══╛ "},  // 10 top, bottom
        {" ╔══╕ ", " ║  │ ", " ╚══╛ "},  // 11 left, top, bottom
        {" ┌──╖ ", " │  ║ ", " ╘══╝ "},  // 12 right, bottom
        {" ╓──╖ ", " ║  ║ ", " ╚══╝ "},  // 13 left, right, bottom
        {" ╒══╗ ", " │  ║ ", " ╘══╝ "},  // 14 top, right, bottom
        {" ╔══╗ ", " ║  ║ ", " ╚══╝ "},  // 15 all double
    };
    // The style number is both the index and the bit mask. Style 3 is 1 + 2, so left and top are
    // double: its top left corner is double both ways, while top right joins a double top to a
    // single right side.
    for (int style = 0; style < 16; style++)
        EXPECT_EQ(box_rows(style), want[style]) << "style " << style;
    EXPECT_EQ(box_rows(-1, '#'), (lines{" #### ", " #  # ", " #### "}));
}

TEST(screen_box, style_chars_name_the_eight_parts)
{
    // The expected bytes run clockwise from the top left corner and end with the left side. Style
    // 6 is 2 + 4, top and right: CDh and BAh are the double lines, BBh the corner where they meet,
    // and D5h and BDh the corners where each meets a single line.
    struct {
        int style;
        screen::box_chars want;
    } cases[] = {
        {0, {0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3}},
        {2, {0xD5, 0xCD, 0xB8, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3}},   // top double: ╒ ╕
        {1, {0xD6, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xD3, 0xBA}},   // left double: ╓ ╙
        {6, {0xD5, 0xCD, 0xBB, 0xBA, 0xBD, 0xC4, 0xC0, 0xB3}},
        {9, {0xD6, 0xC4, 0xBF, 0xB3, 0xBE, 0xCD, 0xC8, 0xBA}},
        {15, {0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA}},
    };
    for (auto& c : cases) {
        screen::box_chars b = screen::box_style_chars(c.style);
        EXPECT_EQ(b.top_left, c.want.top_left) << c.style;
        EXPECT_EQ(b.top, c.want.top) << c.style;
        EXPECT_EQ(b.top_right, c.want.top_right) << c.style;
        EXPECT_EQ(b.right, c.want.right) << c.style;
        EXPECT_EQ(b.bottom_right, c.want.bottom_right) << c.style;
        EXPECT_EQ(b.bottom, c.want.bottom) << c.style;
        EXPECT_EQ(b.bottom_left, c.want.bottom_left) << c.style;
        EXPECT_EQ(b.left, c.want.left) << c.style;
    }
}

TEST(screen_box, the_frame_takes_the_attribute_and_leaves_the_inside_alone)
{
    // The patterned screen gives neighbouring cells different contents, so a write inside the
    // frame can't go unnoticed as it could on blanks.
    vpc::virtual_pc m(patterned(5, 6));
    auto before = page_cells(m);
    // The cursor is parked away from the origin, so drawing that moved it or reset it to 0,0 would
    // be seen below.
    screen::set_cursor(m, 4, 5);
    EXPECT_EQ(screen::draw_box(m, 0, 0, 4, 5, 15, 0, 0x4F), 0);
    EXPECT_EQ(attrs(m, 0, 0, 6), "4f4f4f4f4f4f");
    EXPECT_EQ(attrs(m, 2, 0, 1), "4f");
    EXPECT_EQ(attrs(m, 2, 5, 1), "4f");
    for (int r = 1; r <= 3; r++)
        for (int c = 1; c <= 4; c++)
            EXPECT_EQ(pc::video_at(m.vid(), 0, r, c), before[size_t(r * 6 + c)]);
    EXPECT_EQ(m.vid().cursor[0].row, 4);  // the cursor is where it was
    EXPECT_EQ(m.vid().cursor[0].col, 5);
}

TEST(screen_box, boxes_that_do_not_fit_or_are_inverted_draw_nothing)
{
    // Boxes are refused, where the rectangle operations clamp. On 5 x 6 the last row is 4 and the
    // last column 5, so a bottom of 5 or a right of 6 is already one too far.
    struct {
        const char* name;
        int top, left, bottom, right;
    } cases[] = {
        {"bottom below the last row", 3, 1, 5, 4},  {"right beyond the last column", 1, 2, 3, 6},
        {"top above the screen", -1, 1, 2, 4},      {"left of the screen", 1, -1, 3, 4},
        {"far away", 40, 100, 42, 110},             {"rows inverted", 3, 1, 1, 4},
        {"columns inverted", 1, 4, 3, 1},
    };
    for (auto& c : cases) {
        vpc::virtual_pc m(patterned(5, 6));
        auto before = page_cells(m);
        // Both drawing functions run on the same machine before the cells are compared, so a
        // partial frame left by either one fails the case.
        EXPECT_EQ(screen::draw_box(m, c.top, c.left, c.bottom, c.right, 0, 0, 0x07), 1) << c.name;
        EXPECT_EQ(screen::draw_box_direct(m, c.top, c.left, c.bottom, c.right, 15, 0, 0x07), 1)
            << c.name;
        EXPECT_EQ(page_cells(m), before) << c.name;
    }
    // The whole screen is the largest box that fits.
    vpc::virtual_pc m(blank(5, 6));
    EXPECT_EQ(screen::draw_box(m, 0, 0, 4, 5, 0, 0, 0x07), 0);
    EXPECT_EQ(m.screen_text()[4], "└────┘");
}

TEST(screen_box, draw_box_direct_draws_the_same_frame)
{
    // The styles are the custom character, all single, a mix and all double. B1h matters just for
    // style -1, and the others must ignore it in both functions.
    for (int style : {-1, 0, 6, 15}) {
        vpc::virtual_pc a(blank(6, 9)), b(blank(6, 9));
        EXPECT_EQ(screen::draw_box(a, 1, 2, 4, 7, style, 0xB1, 0x2E), 0);
        EXPECT_EQ(screen::draw_box_direct(b, 1, 2, 4, 7, style, 0xB1, 0x2E), 0);
        EXPECT_EQ(page_cells(a), page_cells(b)) << "style " << style;
    }
}

TEST(screen_box, a_box_on_a_wide_screen_reaches_its_last_column)
{
    // Column 131 lies far beyond the usual 80, so a fixed width would refuse this box or misplace
    // its corner. BCh is the double bottom right corner; one row more, 30 on a screen whose last
    // row is 29, and the box is refused.
    vpc::virtual_pc m(blank(30, 132));
    EXPECT_EQ(screen::draw_box(m, 27, 100, 29, 131, 15, 0, 0x07), 0);
    EXPECT_EQ(pc::video_at(m.vid(), 0, 29, 131).ch, 0xBC);
    EXPECT_EQ(screen::draw_box(m, 27, 100, 30, 131, 15, 0, 0x07), 1);
}

TEST(screen_box, boxes_go_on_the_current_page)
{
    vpc::virtual_pc m(blank(4, 4));
    // The page is chosen before drawing, since draw_box takes no page argument. screen_text reads
    // the current page too, while page 0 is read by number to show that it stayed blank.
    screen::select_display_page(m, 3);
    screen::draw_box(m, 0, 0, 3, 3, 0, 0, 0x07);
    EXPECT_EQ(m.screen_text()[0], "┌──┐");
    for (auto& c : page_cells(m, 0))
        EXPECT_EQ(c, pc::blank_cell);
}

}  // namespace
