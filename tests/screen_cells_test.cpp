// The kit's cell operations on the virtual PC: writing at the cursor, blank
// runs, rectangles written, saved and painted, and scrolls of rows and columns
// in both directions, with clamping everywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

// put_char_attr takes foreground, background, character and count. The run of three starts at
// column 2, so the five attributes read from column 1 are 07, three times 1e (1 * 16 + 14) and 07
// again: the cells on both sides must stay as they were.
TEST(screen_cells, put_char_attr_writes_at_the_cursor_and_leaves_it_there)
{
    vpc::virtual_pc m(blank(4, 10));
    screen::set_cursor(m, 1, 2);
    EXPECT_EQ(screen::put_char_attr(m, 14, 1, '*', 3), 0);
    EXPECT_EQ(m.screen_text()[1], "  ***     ");
    EXPECT_EQ(attrs(m, 1, 1, 5), "071e1e1e07");
    EXPECT_EQ(m.vid().cursor[0].row, 1);
    EXPECT_EQ(m.vid().cursor[0].col, 2);

    int fg, bg;
    // The character is the return value and the two colours come back through the references. This
    // works without another set_cursor because the write above left the cursor on the first star.
    EXPECT_EQ(screen::read_char_attr(m, fg, bg), '*');
    EXPECT_EQ(fg, 14);
    EXPECT_EQ(bg, 1);

    // Like the BIOS, a run goes on into the rows below and stops at the page's end.
    screen::set_cursor(m, 2, 8);
    // Row 2 has ten columns, so columns 8 and 9 take two of the five characters and the other
    // three start row 3 at column 0.
    screen::put_char_attr(m, 7, 0, '#', 5);
    EXPECT_EQ(m.screen_text()[2], "        ##");
    EXPECT_EQ(m.screen_text()[3], "###       ");
    screen::set_cursor(m, 3, 8);
    // Only two cells are left on the page here. The other 48 characters are dropped, and the check
    // of row 0 shows that the run does not wrap round to the top.
    screen::put_char_attr(m, 7, 0, '+', 50);
    EXPECT_EQ(m.screen_text()[3], "###     ++");
    EXPECT_EQ(m.screen_text()[0], "          ");
    // A blinking background (8-15) is the attribute's high nibble.
    screen::set_cursor(m, 0, 0);
    // Background 12 is 0xC and foreground 15 is 0xF, which gives cf.
    screen::put_char_attr(m, 15, 12, 'b', 1);
    EXPECT_EQ(attrs(m, 0, 0, 1), "cf");
}

TEST(screen_cells, blank_run_keeps_attributes_and_clear_screen_keeps_the_cursor)
{
    vpc::virtual_pc m(patterned(3, 8));
    auto before = page_cells(m);
    // Clamping moves the start and does not shorten the run: from column 0 it still blanks three
    // cells, I, J and K.
    EXPECT_EQ(screen::blank_run(m, 1, -5, 3), 0);  // column clamped to 0
    EXPECT_EQ(m.screen_text()[1], "   LMNOP");
    // page_cells lists the page row by row, so with eight columns the cells of row 1 begin at
    // index 8. The loop goes over the whole row, the blanked cells and the untouched ones alike.
    for (int c = 0; c < 8; c++)
        EXPECT_EQ(pc::video_at(m.vid(), 0, 1, c).attr, before[size_t(8 + c)].attr);

    // A position away from the top left corner is needed here, or a clear_screen that sent the
    // cursor home would pass as well.
    screen::set_cursor(m, 2, 3);
    screen::clear_screen(m);
    for (auto& c : page_cells(m))
        EXPECT_EQ(c, pc::blank_cell);
    EXPECT_EQ(m.vid().cursor[0].row, 2);
    EXPECT_EQ(m.vid().cursor[0].col, 3);
}

TEST(screen_cells, write_rect_writes_exactly_the_clamped_rectangle)
{
    // A colour of -1 leaves that half of the attribute as it is: with foreground -1 and background
    // 4, a cell in 07 becomes 47. Corners are clamped before they are compared, so rows 6 to 9
    // become the single row 3, while a rectangle that is still inverted writes nothing.
    struct {
        const char* name;
        int top, left, bottom, right;
        const char* text;
        int fg, bg;
        // The return value counts cells of the clamped rectangle, not characters of the text:
        // "ABCDEFG" offers seven, but columns 3 to 9 are cut to 3 to 5 and the result is 3.
        int want_cells;
        lines want;
        std::string want_attr_row1;  // attributes of row 1
    } cases[] = {
        {"two rows", 1, 2, 2, 4, "abcdef", 14, 1, 6, {"      ", "  abc ", "  def ", "      "},
         "07071e1e1e07"},
        {"keep the attributes", 1, 0, 1, 5, "kept!!", -1, -1, 6,
         {"      ", "kept!!", "      ", "      "}, "070707070707"},
        {"keep the foreground only", 1, 0, 1, 1, "fg", -1, 4, 2,
         {"      ", "fg    ", "      ", "      "}, "474707070707"},
        {"cut at the right edge", 1, 3, 1, 9, "ABCDEFG", 2, 0, 3,
         {"      ", "   ABC", "      ", "      "}, "070707020202"},
        {"rows below the screen are the last row", 6, 0, 9, 1, "zz", 7, 0, 2,
         {"      ", "      ", "      ", "zz    "}, "070707070707"},
        {"negative corners become 0", -3, -3, 0, 0, "q", 7, 0, 1,
         {"q     ", "      ", "      ", "      "}, "070707070707"},
        {"inverted rows", 2, 0, 1, 5, "nothing", 7, 0, 0,
         {"      ", "      ", "      ", "      "}, "070707070707"},
        {"inverted columns", 0, 4, 3, 2, "nothing", 7, 0, 0,
         {"      ", "      ", "      ", "      "}, "070707070707"},
    };
    for (auto& c : cases) {
        // Each case gets a screen of its own, so want describes the whole screen after one write.
        vpc::virtual_pc m(blank(4, 6));
        EXPECT_EQ(screen::write_rect(m, c.top, c.left, c.bottom, c.right, c.text, 0, c.fg, c.bg, 0),
                  c.want_cells)
            << c.name;
        EXPECT_EQ(m.screen_text(), c.want) << c.name;
        EXPECT_EQ(attrs(m, 1, 0, 6), c.want_attr_row1) << c.name;
    }
}

TEST(screen_cells, write_rect_takes_every_byte_of_the_text_even_a_nul)
{
    vpc::virtual_pc m(patterned(2, 4));
    // The array has no terminator, so the length has to come from the rectangle: one row of four
    // columns takes exactly these four bytes. The nul stays character 0 because -1, -1 keeps the
    // pattern's attribute, which is not 07h here.
    const char text[] = {'a', '\0', 'b', 'c'};
    EXPECT_EQ(screen::write_rect(m, 0, 0, 0, 3, text, 0, -1, -1, 0), 4);
    EXPECT_EQ(pc::video_at(m.vid(), 0, 0, 1).ch, 0);
    EXPECT_EQ(pc::video_at(m.vid(), 0, 0, 3).ch, 'c');
}

TEST(screen_cells, save_rect_and_write_rect_with_pairs_restore_a_screen)
{
    vpc::virtual_pc m(patterned(5, 7));
    const auto before = page_cells(m);
    // The bottom row beyond the screen is clamped the same way both times.
    std::vector<uint8_t> copy(5 * 7 * 2);
    // Bottom 5 becomes 4 and right 79 becomes 6, so 5 * 7 = 35 cells are saved. They are packed at
    // the clamped width, two bytes a cell with the character first, which is why 70 bytes are
    // enough.
    EXPECT_EQ(screen::save_rect(m, 0, 0, 5, 79, copy.data(), 0, screen::rect_pairs), 35);
    EXPECT_EQ(copy[0], 'A');
    EXPECT_EQ(copy[1], before[0].attr);
    EXPECT_EQ(copy[2], 'B');

    // Without the clear, a write_rect that did nothing would still leave the page equal to before.
    screen::clear_screen(m);
    // With rect_pairs the attributes come from the buffer and the two colour arguments have no
    // effect; 0, 0 would otherwise turn the page black on black.
    EXPECT_EQ(screen::write_rect(m, 0, 0, 5, 79, copy.data(), 0, 0, 0, screen::rect_pairs), 35);
    EXPECT_EQ(page_cells(m), before);

    // An area of a few cells, moved somewhere else, attributes and all.
    std::vector<uint8_t> part(2 * 3 * 2);
    EXPECT_EQ(screen::save_rect(m, 1, 1, 2, 3, part.data(), 0, screen::rect_pairs), 6);
    EXPECT_EQ(screen::write_rect(m, 3, 4, 4, 6, part.data(), 0, 0, 0, screen::rect_pairs), 6);
    // The source starts at row 1, column 1 of a page seven cells wide. For r = 1 and c = 2 the
    // index is 2 * 7 + 1 + 2 = 17, and that cell must now be at row 4, column 6.
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(pc::video_at(m.vid(), 0, 3 + r, 4 + c), before[size_t((1 + r) * 7 + 1 + c)]);
}

TEST(screen_cells, save_rect_without_pairs_copies_characters)
{
    vpc::virtual_pc m(patterned(3, 5));
    // Six characters are saved and save_rect adds no terminator to its count of 6; the seventh
    // byte, zero from the start, ends the string for the comparison.
    char buffer[7] = {};
    EXPECT_EQ(screen::save_rect(m, 1, 1, 2, 3, buffer, 0, 0), 6);
    EXPECT_STREQ(buffer, "GHILMN");
    EXPECT_EQ(screen::save_rect(m, 2, 3, 1, 3, buffer, 0, 0), 0);  // inverted
}

TEST(screen_cells, skip_passes_over_text_after_each_row)
{
    vpc::virtual_pc m(blank(3, 6));
    // The skip of 2 is in bytes of text: row 0 takes "ab", the dots are passed over, and row 1
    // takes "cd". Skipped bytes are not part of the returned count.
    EXPECT_EQ(screen::write_rect(m, 0, 0, 1, 1, "ab..cd..", 2, 7, 0, 0), 4);
    EXPECT_EQ(m.screen_text()[0], "ab    ");
    EXPECT_EQ(m.screen_text()[1], "cd    ");
    // The dots are put there beforehand to show that save_rect steps over the gaps and leaves
    // their bytes alone.
    char out[9] = "........";
    EXPECT_EQ(screen::save_rect(m, 0, 0, 1, 1, out, 2, 0), 4);
    EXPECT_STREQ(out, "ab..cd..");
}

TEST(screen_cells, paint_rect_changes_attributes_only)
{
    vpc::virtual_pc m(patterned(4, 6));
    auto before = m.screen_text();
    EXPECT_EQ(screen::paint_rect(m, 1, 4, 5, 9, 8, 0), 6);  // clamped to rows 1-3, columns 4-5
    EXPECT_EQ(m.screen_text(), before);
    // Column 3 lies just left of the painted area and keeps the pattern's 1f; columns 4 and 5 take
    // 08, foreground 8 on background 0.
    EXPECT_EQ(attrs(m, 2, 3, 3), "1f0808");
    EXPECT_EQ(attrs(m, 0, 4, 2), "1415");
    EXPECT_EQ(screen::paint_rect(m, 3, 0, 2, 0, 1, 1), 0);
}

// Rows of a 4 x 6 patterned screen:  ABCDEF / GHIJKL / MNOPQR / STUVWX
TEST(screen_cells, scroll_rows_moves_and_blanks)
{
    // Direction 0 moves the rows up and 1 moves them down. A count of 0 or one above the clamped
    // height blanks the rectangle and returns 0. A count equal to the height blanks it too but
    // returns the count. An inverted rectangle also returns 0 and changes nothing, so the result
    // alone does not tell these apart and the text is checked as well.
    struct {
        const char* name;
        int count, top, left, bottom, right, direction;
        int want_count;
        lines want;
    } cases[] = {
        {"up one", 1, 1, 1, 3, 4, 0, 1, {"ABCDEF", "GNOPQL", "MTUVWR", "S    X"}},
        {"down one", 1, 1, 1, 3, 4, 1, 1, {"ABCDEF", "G    L", "MHIJKR", "SNOPQX"}},
        {"up two, whole screen", 2, 0, 0, 3, 5, 0, 2, {"MNOPQR", "STUVWX", "      ", "      "}},
        {"down two", 2, 0, 0, 3, 5, 1, 2, {"      ", "      ", "ABCDEF", "GHIJKL"}},
        {"count 0 blanks", 0, 1, 1, 2, 2, 0, 0, {"ABCDEF", "G  JKL", "M  PQR", "STUVWX"}},
        {"count above the height blanks", 3, 1, 1, 2, 2, 1, 0,
         {"ABCDEF", "G  JKL", "M  PQR", "STUVWX"}},
        {"count equal to the height", 2, 1, 1, 2, 2, 0, 2, {"ABCDEF", "G  JKL", "M  PQR", "STUVWX"}},
        {"clamped bottom and right", 1, 2, 3, 9, 99, 0, 1, {"ABCDEF", "GHIJKL", "MNOVWX", "STU   "}},
        {"whole screen with a bottom beyond it, count 0", 0, 0, 0, 5, 79, 0, 0,
         {"      ", "      ", "      ", "      "}},
        {"inverted", 1, 3, 0, 1, 5, 0, 0, {"ABCDEF", "GHIJKL", "MNOPQR", "STUVWX"}},
    };
    for (auto& c : cases) {
        vpc::virtual_pc m(patterned(4, 6));
        EXPECT_EQ(screen::scroll_rows(m, c.count, 0x1F, c.top, c.left, c.bottom, c.right,
                                      c.direction),
                  c.want_count)
            << c.name;
        EXPECT_EQ(m.screen_text(), c.want) << c.name;
    }
}

TEST(screen_cells, scrolled_in_rows_take_the_attribute)
{
    vpc::virtual_pc m(patterned(3, 4));
    // Scrolling up by one frees the bottom row, so the attribute is looked for in row 2, in
    // columns 1 and 2 of the rectangle.
    screen::scroll_rows(m, 1, 0x4E, 0, 1, 2, 2, 0);
    EXPECT_EQ(attrs(m, 2, 1, 2), "4e4e");
}

TEST(screen_cells, scroll_columns_moves_and_blanks)
{
    // Here direction 1 moves to the left and 0 to the right. The rules for the count are those of
    // scroll_rows, with the clamped width in place of the height. In "left one" the cells HIJK of
    // row 1 become IJK and a blank, between a G and an L that stay.
    struct {
        const char* name;
        int count, top, left, bottom, right, direction;
        int want_count;
        lines want;
    } cases[] = {
        {"left one", 1, 1, 1, 2, 4, 1, 1, {"ABCDEF", "GIJK L", "MOPQ R", "STUVWX"}},
        {"right one", 1, 1, 1, 2, 4, 0, 1, {"ABCDEF", "G HIJL", "M NOPR", "STUVWX"}},
        {"left three", 3, 0, 0, 0, 5, 1, 3, {"DEF   ", "GHIJKL", "MNOPQR", "STUVWX"}},
        {"right three", 3, 3, 0, 3, 5, 0, 3, {"ABCDEF", "GHIJKL", "MNOPQR", "   STU"}},
        {"count 0 blanks", 0, 0, 2, 3, 3, 1, 0, {"AB  EF", "GH  KL", "MN  QR", "ST  WX"}},
        {"count above the width blanks", 5, 0, 2, 0, 5, 0, 0, {"AB    ", "GHIJKL", "MNOPQR",
                                                               "STUVWX"}},
        {"count equal to the width", 4, 0, 2, 0, 5, 1, 4, {"AB    ", "GHIJKL", "MNOPQR", "STUVWX"}},
        {"clamped right edge", 1, 2, 3, 2, 90, 1, 1, {"ABCDEF", "GHIJKL", "MNOQR ", "STUVWX"}},
        {"inverted", 1, 0, 4, 3, 2, 1, 0, {"ABCDEF", "GHIJKL", "MNOPQR", "STUVWX"}},
    };
    for (auto& c : cases) {
        vpc::virtual_pc m(patterned(4, 6));
        EXPECT_EQ(screen::scroll_columns(m, c.count, 0x07, c.top, c.left, c.bottom, c.right,
                                         c.direction),
                  c.want_count)
            << c.name;
        EXPECT_EQ(m.screen_text(), c.want) << c.name;
    }
}

TEST(screen_cells, scroll_columns_moves_attributes_with_the_characters)
{
    vpc::virtual_pc m(patterned(1, 5));
    auto before = page_cells(m);
    // The move is one column to the left, so each cell must equal its old right neighbour,
    // attribute included, and the freed column 4 is a space in 2A.
    screen::scroll_columns(m, 1, 0x2A, 0, 0, 0, 4, 1);
    for (int c = 0; c < 4; c++)
        EXPECT_EQ(pc::video_at(m.vid(), 0, 0, c), before[size_t(c + 1)]);
    EXPECT_EQ(pc::video_at(m.vid(), 0, 0, 4), (pc::cell{' ', 0x2A}));
}

TEST(screen_cells, cell_operations_work_on_the_current_page)
{
    vpc::virtual_pc m(blank(3, 4));
    // The page is chosen before the cursor is set, since put_char_attr writes at the current
    // page's cursor.
    screen::select_display_page(m, 1);
    screen::write_rect(m, 0, 0, 0, 3, "page", 0, 7, 0, 0);
    screen::set_cursor(m, 1, 0);
    screen::put_char_attr(m, 7, 0, 'x', 2);
    // Moving down by one takes "page" from row 0 to row 1 and "xx" from row 1 to row 2, so the
    // text below proves that all three writes met on the same page.
    screen::scroll_rows(m, 1, 7, 0, 0, 2, 3, 1);
    EXPECT_EQ(m.screen_text(), (lines{"    ", "page", "xx  "}));
    for (auto& c : page_cells(m, 0))
        EXPECT_EQ(c, pc::blank_cell);
}

}  // namespace

namespace {

// Character 0 in 07h marks the cells nobody wrote (a terminal's own text).
// A program that writes it, by any of the kit's writes, gets the blank it
// shows as; only cells given back as pairs keep the mark.
TEST(screen_cells, a_written_nul_in_07h_is_a_blank_and_only_pairs_give_the_mark_back)
{
    using write = void (*)(pc::machine&);
    // The lambdas capture nothing, so they convert to plain function pointers and the table can
    // hold them. Each one must write columns 0 to 2 of row 0 and stay away from row 1, column 4,
    // as those are the cells checked afterwards.
    struct row {
        const char* what;
        write op;
    } const cases[] = {
        {"put_char_attr",
         [](pc::machine& m) { screen::put_char_attr(m, 7, 0, 0, 3); }},
        {"write_rect with text",
         [](pc::machine& m) {
             // Colours of -1 keep the 07h of the cells beneath, so this write too ends up with
             // character 0 in 07h.
             const char text[3] = {0, 0, 0};
             screen::write_rect(m, 0, 0, 0, 2, text, 0, -1, -1, 0);
         }},
        {"draw_box with a custom character",
         [](pc::machine& m) { screen::draw_box(m, 0, 0, 2, 2, -1, 0, 0x07); }},
        {"the teletype",
         [](pc::machine& m) {
             // The teletype writes one character a call and moves the cursor on, so three calls
             // are needed to reach column 2.
             for (int i = 0; i < 3; i++)
                 pc::video_teletype(m.vid(), 0);
         }},
    };
    for (const auto& k : cases) {
        vpc::virtual_pc m(blank(3, 6));
        auto& cells = m.vid().cells;
        // Every cell starts with the mark. On a screen of ordinary blanks, a write that did
        // nothing would pass the checks for blank_cell.
        std::fill(cells.begin(), cells.end(), pc::never_drawn);
        screen::set_cursor(m, 0, 0);
        k.op(m);
        EXPECT_EQ(pc::video_at(m.vid(), 0, 0, 0), pc::blank_cell) << k.what;
        EXPECT_EQ(pc::video_at(m.vid(), 0, 0, 2), pc::blank_cell) << k.what;
        EXPECT_EQ(pc::video_at(m.vid(), 0, 1, 4), pc::never_drawn) << k.what << ": not written";
    }
    vpc::virtual_pc m(blank(2, 4));
    // The first pair is character 0 in 07h, the mark itself, and must come back unchanged instead
    // of as a blank.
    const uint8_t pairs[4] = {0, 0x07, 'x', 0x07};
    screen::write_rect(m, 0, 0, 0, 1, pairs, 0, 0, 0, screen::rect_pairs);
    EXPECT_EQ(pc::video_at(m.vid(), 0, 0, 0), pc::never_drawn);
}

}  // namespace

namespace {

// Every write marks the rows it touched, so a host presents only those.
TEST(screen_cells, writes_mark_the_rows_they_touch)
{
    using write = void (*)(pc::machine&);
    struct row {
        const char* what;
        write op;
        // One digit a row, from the top. In the second case the cursor is in the last of six
        // columns, so one x falls in row 2 and two in row 3, giving 00110.
        const char* rows;  // the written flags of rows 0-4 afterwards
    } const cases[] = {
        {"put_char_attr at row 2", [](pc::machine& m) { screen::set_cursor(m, 2, 1); screen::put_char_attr(m, 7, 1, 'x', 2); }, "00100"},
        {"put_char_attr running on into row 3", [](pc::machine& m) { screen::set_cursor(m, 2, 5); screen::put_char_attr(m, 7, 1, 'x', 3); }, "00110"},
        {"write_rect over rows 1-3", [](pc::machine& m) { screen::write_rect(m, 1, 0, 3, 1, "abcdef", 0, 7, 0, 0); }, "01110"},
        {"paint_rect of row 4", [](pc::machine& m) { screen::paint_rect(m, 4, 0, 4, 5, 7, 1); }, "00001"},
        {"scroll_columns of rows 0-1", [](pc::machine& m) { screen::scroll_columns(m, 1, 7, 0, 0, 1, 5, 1); }, "11000"},
        {"draw_box over rows 1-3", [](pc::machine& m) { screen::draw_box(m, 1, 0, 3, 3, 0, 0, 0x07); }, "01110"},
        {"clear_screen", [](pc::machine& m) { screen::clear_screen(m); }, "11111"},
        {"reading a cell", [](pc::machine& m) { int fg, bg; screen::read_char_attr(m, fg, bg); }, "00000"},
    };
    for (const auto& k : cases) {
        vpc::virtual_pc m(blank(5, 6));
        // The flags are cleared after the screen is made, so that those found set below come from
        // the operation alone.
        pc::video_clear_written(m.vid(), 0);
        k.op(m);
        std::string got;
        // The flags are one byte a row, and nonzero means written.
        const uint8_t* w = pc::video_written_rows(m.vid(), 0);
        for (int r = 0; r < 5; r++)
            got += w[r] ? '1' : '0';
        EXPECT_EQ(got, k.rows) << k.what;
    }
}

}  // namespace

// Pages other than the first are set up when first used, as blanks in 07h;
// what the pages before them hold stays.
namespace {

TEST(video_pages, a_page_is_set_up_when_first_used)
{
    pc::video v;
    pc::video_init(v, 3, 25, 80, true);
    ASSERT_EQ(v.page_count, 8);
    EXPECT_EQ(v.cells.size(), size_t(25 * 80));  // the first page only
    pc::video_at(v, 0, 3, 4) = pc::cell{'a', 0x1E};
    // Writing to page 2 sets up page 1 as well, because the pages lie one after another in cells:
    // the size goes from 2000 to 3 * 2000 = 6000.
    pc::video_at(v, 2, 24, 79) = pc::cell{'c', 0x4F};
    EXPECT_EQ(v.cells.size(), size_t(3 * 25 * 80));
    // The const view reads without setting up a page. These two checks show that the first page's
    // cell outlived the growth and that the write to the last cell of page 2 landed there.
    EXPECT_EQ(pc::video_at(static_cast<const pc::video&>(v), 0, 3, 4), (pc::cell{'a', 0x1E}));
    EXPECT_EQ(pc::video_at(static_cast<const pc::video&>(v), 2, 24, 79), (pc::cell{'c', 0x4F}));
    // Page 1 was never named, only passed over on the way to page 2, and must still hold 2000
    // proper blanks.
    const pc::cell* one = pc::video_page(static_cast<const pc::video&>(v), 1);
    EXPECT_TRUE(std::all_of(one, one + 25 * 80, [](const pc::cell& c) { return c == pc::blank_cell; }));
    // A read of a page never used finds blanks too.
    const pc::cell* seven = pc::video_page(static_cast<const pc::video&>(v), 7);
    EXPECT_TRUE(std::all_of(seven, seven + 25 * 80, [](const pc::cell& c) { return c == pc::blank_cell; }));
}

}  // namespace
