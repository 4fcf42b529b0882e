// Windows on the virtual PC: the frame and titles drawn one cell outside the
// interior, the screen given back whatever order windows are hidden in, and
// the teletype writes that wrap and scroll inside a window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/cursor.h"
#include "screen/window.h"
#include "tests/screen_fixture.h"

namespace {

using screen_test::attrs;
using screen_test::blank;
using screen_test::page_cells;
using screen_test::same_cells;
using screen_test::patterned;

// The characters of a row from column `from`, `count` cells, as bytes.
std::string chars(vpc::virtual_pc& m, int row, int from, int count)
{
    std::string s;
    for (int c = from; c < from + count; c++)
        s += char(pc::video_at(m.vid(), m.vid().active_page, row, c).ch);
    return s;
}

// Shows the whole buffer, with the view starting at its cell 0, 0. The row and column are those of
// the interior; a frame lies one cell further out.
screen::window* shown(vpc::virtual_pc& m, int rows, int cols, int attr, int row, int col,
                      const screen::border_record& b)
{
    screen::window* w = screen::create_window(m, rows, cols, attr);
    EXPECT_NE(w, nullptr);
    screen::location_record at;
    at.row = row;
    at.col = col;
    EXPECT_EQ(screen::show_window(m, w, at, rows, cols, 0, 0, b), w);
    return w;
}

TEST(screen_window, frame_and_centred_titles_sit_outside_the_interior)
{
    vpc::virtual_pc m(blank(8, 20));
    screen::border_record b;
    // The low bits hold the frame style plus one, so 16 selects style 15; the title places are
    // further bits of the same field.
    b.flags = 16 | screen::title_top_centre | screen::title_bottom_left;  // style 15: all double
    b.attribute = 0x1E;
    b.top_title = "Ab";
    b.bottom_title = "Zed";
    b.top_title_attr = 0x4F;
    b.bottom_title_attr = 0x2F;
    screen::window* w = shown(m, 2, 8, 0x1F, 2, 3, b);
    ASSERT_NE(w, nullptr);
    screen::select_window(m, w);
    // Row and column count from the interior, so the text starts at screen row 2, column 3. It
    // takes the window's own 0x1F, as the attribute check of that row shows.
    screen::window_put(m, 0, 0, 0, "hello", -1, -1, 0);

    auto t = m.screen_text();
    // Interior columns 3-10; centred title at 3 + (8 + 2) / 2 - 2 / 2 - 1 = 6.
    EXPECT_EQ(t[1], "  ╔═══Ab═══╗        ");
    EXPECT_EQ(t[2], "  ║hello   ║        ");
    EXPECT_EQ(t[3], "  ║        ║        ");
    EXPECT_EQ(t[4], "  ╚Zed═════╝        ");
    // Two digits a cell from column 2: four frame cells in 1e, the title's two cells in 4f at
    // columns 6 and 7, then frame again.
    EXPECT_EQ(attrs(m, 1, 2, 10), "1e1e1e1e4f4f1e1e1e1e");
    EXPECT_EQ(attrs(m, 2, 2, 10), "1e1f1f1f1f1f1f1f1f1e");
    EXPECT_EQ(attrs(m, 4, 3, 3), "2f2f2f");
}

TEST(screen_window, titles_in_all_six_places)
{
    struct {
        uint16_t place;
        int row, col;  // where the title starts
    } cases[] = {
        {screen::title_top_left, 1, 3},    {screen::title_top_centre, 1, 5},
        {screen::title_top_right, 1, 7},   {screen::title_bottom_left, 4, 3},
        {screen::title_bottom_centre, 4, 5}, {screen::title_bottom_right, 4, 7},
    };
    for (const auto& k : cases) {
        vpc::virtual_pc m(blank(7, 14));
        screen::border_record b;
        b.flags = uint16_t(1 | k.place);
        // Both titles are always given, but the flags name one place, so the other title must stay
        // undrawn.
        b.top_title = "TTT";
        b.bottom_title = "BBB";
        // Interior rows 2-3, columns 3-9 (7 wide): centre 3 + 9 / 2 - 3 / 2 - 1 = 5.
        screen::window* w = shown(m, 2, 7, 0x1F, 2, 3, b);
        const char* want = k.row == 1 ? "TTT" : "BBB";
        EXPECT_EQ(chars(m, k.row, k.col, 3), want) << "place " << k.place;
        // The opposite edge of the frame: row 1 is the top, row 4 the bottom.
        const int other = k.row == 1 ? 4 : 1;
        EXPECT_EQ(chars(m, other, 3, 7).find_first_of("TB"), std::string::npos);
        screen::destroy_window(m, w);
    }
}

TEST(screen_window, hiding_in_any_order_gives_the_screen_back)
{
    screen::border_record framed;
    framed.flags = 1;  // single line
    for (int order = 0; order < 2; order++) {
        vpc::virtual_pc m(patterned(10, 16));
        // Taken before either window is shown; every cell of the pattern must be back at the end,
        // colours included.
        const auto before = page_cells(m);
        screen::window* a = shown(m, 4, 6, 0x1F, 1, 1, framed);
        screen::window* b = shown(m, 4, 6, 0x2F, 3, 4, framed);
        // Written while covered: the text shows once the cover is gone.
        screen::select_window(m, a);
        // Row 3 of a is screen row 4, and the text takes columns 1 to 5. The frame of b starts at
        // column 3, so "un" is visible at once and "der" has to go into what b saved.
        screen::window_put(m, 3, 0, 0, "under", -1, -1, 0);
        if (order == 0) {
            screen::hide_window(m, b);
            EXPECT_EQ(chars(m, 4, 1, 5), "under") << "the write kept in the save";
            screen::hide_window(m, a);
        } else {
            // With a gone first, what b saved must turn back into the pattern where the two
            // overlap; otherwise hiding b would bring a piece of a back.
            screen::hide_window(m, a);
            screen::hide_window(m, b);
        }
        EXPECT_TRUE(same_cells(page_cells(m), before)) << "order " << order;
        screen::destroy_window(m, a);
        screen::destroy_window(m, b);
    }
}

TEST(screen_window, destroy_leaves_the_image_and_hide_of_a_hidden_window_is_harmless)
{
    vpc::virtual_pc m(patterned(6, 10));
    const auto before = page_cells(m);
    screen::border_record none;
    screen::window* w = shown(m, 2, 3, 0x70, 1, 1, none);
    const auto drawn = page_cells(m);
    EXPECT_FALSE(same_cells(drawn, before));
    // Destroying without hiding drops the window but not its picture, which becomes the background
    // the next window has to restore.
    screen::destroy_window(m, w);
    EXPECT_TRUE(same_cells(page_cells(m), drawn));

    screen::window* v = shown(m, 2, 3, 0x70, 3, 5, none);
    EXPECT_EQ(screen::hide_window(m, v), v);
    // The second hide still answers the window and must not change the screen.
    EXPECT_EQ(screen::hide_window(m, v), v);
    EXPECT_TRUE(same_cells(page_cells(m), drawn));
    screen::destroy_window(m, v);
}

TEST(screen_window, bad_views_are_refused_and_frames_are_cut_at_the_edge)
{
    vpc::virtual_pc m(blank(5, 10));
    // Created directly rather than through shown, which expects success. The same window is used
    // after the refusals, so these must leave it fit to be shown.
    screen::window* w = screen::create_window(m, 2, 4, 0x1F);
    screen::location_record at;
    screen::border_record b;
    b.flags = 1;
    EXPECT_EQ(screen::show_window(m, w, at, 3, 4, 0, 0, b), nullptr) << "more rows than the buffer";
    // Four columns starting at column 1 would need a fifth, and the buffer has four.
    EXPECT_EQ(screen::show_window(m, w, at, 2, 4, 0, 1, b), nullptr) << "view past the right";
    EXPECT_EQ(screen::show_window(m, w, at, 0, 4, 0, 0, b), nullptr);
    EXPECT_EQ(screen::create_window(m, 0, 4, 0x1F), nullptr);

    // Interior at (0, 0): the frame's top and left lie off the screen.
    EXPECT_EQ(screen::show_window(m, w, at, 2, 4, 0, 0, b), w);
    auto t = m.screen_text();
    // The interior covers columns 0 to 3, so the right side of the frame is at column 4 and the
    // bottom edge on row 2.
    EXPECT_EQ(t[0], "    │     ");
    EXPECT_EQ(t[2], "────┘     ");
    screen::hide_window(m, w);
    EXPECT_EQ(m.screen_text()[2], "          ");
    screen::destroy_window(m, w);
}

TEST(screen_window, teletype_writes_wrap_scroll_and_follow_the_cursor)
{
    vpc::virtual_pc m(blank(6, 12));
    screen::border_record none;
    screen::window* w = shown(m, 2, 4, 0x1F, 1, 2, none);
    screen::select_window(m, w);
    // Seven characters in a window four wide: "abcd" fills the first row and "ef7" goes on in the
    // second. The answer is the number of characters written.
    EXPECT_EQ(screen::window_printf(m, "abcdef%d", 7), 7);
    EXPECT_EQ(chars(m, 1, 2, 4), "abcd");
    EXPECT_EQ(chars(m, 2, 2, 4), "ef7 ");
    int row = 0, col = 0, first = 0, last = 0;
    screen::get_cursor(m, row, col, first, last);
    EXPECT_EQ(row, 2);
    // The cursor is reported in screen places: window column 3, after the "7", plus the window's
    // left column 2.
    EXPECT_EQ(col, 5);

    // A line feed on the last row scrolls the window only, the column kept;
    // "x" fills the last column and wraps (a second scroll), CR goes back
    // to column 0 and "Z" covers the "y".
    screen::window_write(m, w, "\nxy\rZ", 0, -1, -1, 0);
    EXPECT_EQ(chars(m, 1, 2, 4), "   x");
    EXPECT_EQ(chars(m, 2, 2, 4), "Z   ");
    auto t = m.screen_text();
    // Rows 0 and 3 border the window above and below; a scroll that moved more than the interior
    // would show here.
    EXPECT_EQ(t[0], "            ");
    EXPECT_EQ(t[3], "            ");
    screen::get_cursor(m, row, col, first, last);
    EXPECT_EQ(row, 2);
    // The "Z" at window column 0 leaves the cursor at column 1, which is screen column 3.
    EXPECT_EQ(col, 3);
    screen::destroy_window(m, w);
}

TEST(screen_window, option_six_hides_the_cursor_while_current)
{
    vpc::virtual_pc m(blank(6, 12));
    int row = 0, col = 0, first = 0, last = 0;
    // The cursor has to be visible at the start, or the hidden answer further down would prove
    // nothing; hence ASSERT.
    ASSERT_EQ(screen::get_cursor(m, row, col, first, last), 0);
    screen::border_record none;
    screen::window* w = shown(m, 2, 4, 0x1F, 1, 2, none);
    // Set before the window is selected, as the cursor is hidden while the window is current.
    screen::set_window_option(m, w, 6, 1);
    screen::select_window(m, w);
    EXPECT_EQ(screen::get_cursor(m, row, col, first, last), 1);
    // Destroying the current window is enough to bring the cursor back; no hide or other selection
    // comes before it.
    screen::destroy_window(m, w);
    EXPECT_EQ(screen::get_cursor(m, row, col, first, last), 0) << "the cursor comes back";
}

}  // namespace

// A buffer far longer than the screen keeps room to save only what a view
// can cover (a screen), and still gives the screen back; shown on a larger
// screen than it was made on, a view too big for that room is refused.
TEST(screen_window, a_long_buffer_saves_a_screen_and_refuses_a_larger_one)
{
    vpc::virtual_pc m(patterned(10, 16));
    const auto before = page_cells(m);
    screen::border_record framed;
    framed.flags = 1;
    screen::window* w = screen::create_window(m, 200, 40, 0x1F);
    ASSERT_NE(w, nullptr);
    screen::location_record at;
    at.row = 1;
    at.col = 1;
    for (int first : {0, 100, 192})
        EXPECT_EQ(screen::show_window(m, w, at, 8, 14, first, 0, framed), w) << "from row " << first;
    screen::hide_window(m, w);
    EXPECT_TRUE(same_cells(page_cells(m), before));

    ASSERT_TRUE(m.set_video_mode(3, 25));
    EXPECT_EQ(screen::show_window(m, w, at, 20, 30, 0, 0, framed), nullptr);
    EXPECT_EQ(screen::show_window(m, w, at, 8, 14, 0, 0, framed), w) << "a view the room holds";
    screen::destroy_window(m, w);
}
