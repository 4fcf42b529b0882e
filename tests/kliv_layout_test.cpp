// The prompt's layout on the virtual PC: the frame of every window/dots
// combination cell by cell (box, shadow, junctions, dots line, field), the row
// rules with the window scroll, the column rule of /L, the length limits,
// clear-and-centre and the two restores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kliv/kliv.h"
#include "kliv/settings.h"
#include "kliv_fixture.h"

namespace {

using kliv::settings;
using namespace kliv_test;

constexpr const char* prompt = "Press Any Key To Continue!";

struct rect {
    int top, left, bottom, right;
};

// The frame as the geometry table gives it for the default prompt (n = 26, c = 27).
struct frame_case {
    const char* name;
    bool window, dots, shadow;
    int r;
    rect box;          // top < 0: none
    rect shadow_paint;
    int line_left, line_right;
};

// Expected screen while the first pass's text stands (tick 56): the start
// screen with the frame applied in the order the layout draws it.
std::vector<pc::cell> expected_frame(const std::vector<pc::cell>& start, const frame_case& f,
                                     uint8_t window_attr, uint8_t shadow_attr, uint8_t dot_attr,
                                     uint8_t text_attr)
{
    std::vector<pc::cell> e = start;
    auto at = [&](int r, int c) -> pc::cell& { return e[size_t(r) * 80 + size_t(c)]; };
    if (f.shadow)
        for (int r = f.shadow_paint.top; r <= f.shadow_paint.bottom; r++)
            for (int c = f.shadow_paint.left; c <= f.shadow_paint.right; c++)
                at(r, c).attr = shadow_attr;
    if (f.box.top >= 0) {
        const rect& b = f.box;
        for (int c = b.left; c <= b.right; c++) {
            at(b.top, c) = {0xCD, window_attr};
            at(b.bottom, c) = {0xCD, window_attr};
        }
        for (int r = b.top; r <= b.bottom; r++) {
            at(r, b.left) = {0xBA, window_attr};
            at(r, b.right) = {0xBA, window_attr};
        }
        at(b.top, b.left).ch = 0xC9;
        at(b.top, b.right).ch = 0xBB;
        at(b.bottom, b.left).ch = 0xC8;
        at(b.bottom, b.right).ch = 0xBC;
    }
    for (int c = f.line_left; c <= f.line_right; c++)
        at(f.r, c) = {uint8_t(f.dots ? '.' : ' '), dot_attr};
    for (int i = 0; i < 26; i++)
        at(f.r, 27 + i) = {uint8_t(prompt[i]), text_attr};
    return e;
}

void expect_same_screen(vpc::virtual_pc& m, const std::vector<pc::cell>& want)
{
    std::vector<pc::cell> got = all_cells(m);
    int faults = 0;
    for (size_t i = 0; i < got.size() && faults < 12; i++)
        if (!(got[i] == want[i])) {
            ADD_FAILURE() << "cell (" << i / 80 << "," << i % 80 << "): " << int(got[i].ch) << "/"
                          << std::hex << int(got[i].attr) << " should be " << std::dec
                          << int(want[i].ch) << "/" << std::hex << int(want[i].attr);
            faults++;
        }
}

TEST(kliv_layout, every_window_and_dots_combination_cell_by_cell)
{
    const frame_case cases[] = {
        {"dots, window, shadow", true, true, true, 12, {11, 22, 13, 57}, {12, 24, 14, 59}, 23, 56},
        {"no dots, window, shadow", true, false, true, 12, {11, 26, 13, 53}, {12, 28, 14, 55}, 27,
         52},
        {"dots, window", true, true, false, 12, {11, 22, 13, 57}, {}, 23, 56},
        {"dots, no window", false, true, false, 11, {-1, 0, 0, 0}, {}, 23, 56},
        {"no dots, no window", false, false, false, 11, {-1, 0, 0, 0}, {}, 27, 52},
    };
    const std::vector<pc::cell> start = marked_screen(25, 80);
    for (const frame_case& f : cases) {
        SCOPED_TRACE(f.name);
        auto change = [&] {
            if (f.window)
                settings.window_attribute = 0x4E;
            if (!f.dots) {
                settings.no_dots = 1;
                settings.dot_attribute = 0;
            }
            if (f.shadow) {
                settings.shadow_enabled = 1;
                settings.shadow_attribute = 0x08;
            }
        };
        vpc::config c = config_with("wait:200 key:x");
        c.initial = start;
        c.cursor_row = 12;
        c.limit = 56;  // the pause after the first pass
        vpc::virtual_pc waiting(c);
        ASSERT_TRUE(run_kliv(waiting, change).stopped);
        // The cursor cell (12, 0) is 1Ch: colours on blue.
        uint8_t dot_attr = f.dots ? 0x17 : 0x00;
        expect_same_screen(waiting, expected_frame(start, f, 0x4E, 0x08, dot_attr, 0x1F));

        // After the key every cell is as it was.
        c.limit = 100000;
        vpc::virtual_pc m(c);
        EXPECT_EQ(run_kliv(m, change).exit_code, 0);
        expect_same_screen(m, start);
        EXPECT_EQ(m.vid().cursor[0].row, f.r);
    }
}

TEST(kliv_layout, junctions_join_a_line_of_dots_to_the_box)
{
    struct junction_case {
        int dot, style, border_char;
        bool dots;
        int left, right;  // the characters at the box's sides on the prompt row
    } cases[] = {
        {0xC4, 16, 0, true, 0xC7, 0xB6},  // double all round
        {0xC4, 1, 0, true, 0xC3, 0xB4},   // single all round
        {0xC4, 2, 0, true, 0xC7, 0xB4},   // left side double
        {0xC4, 5, 0, true, 0xC3, 0xB6},   // right side double
        {0xCD, 16, 0, true, 0xCC, 0xB9},
        {0xCD, 1, 0, true, 0xC6, 0xB5},
        {0xC4, 1, 0, false, 0xC3, 0xB4},  // without dots, beside the field
        {'.', 16, 0, true, 0xBA, 0xBA},   // no junctions: the box's own sides
        {0xC4, 0, '#', true, '#', '#'},   // custom border character: none
    };
    for (const auto& jc : cases) {
        SCOPED_TRACE(std::to_string(jc.dot) + " style " + std::to_string(jc.style));
        vpc::config c = config_with("", 56);
        vpc::virtual_pc m(c);
        ASSERT_TRUE(run_kliv(m, [&] {
                        settings.window_attribute = 0x1F;
                        settings.dot_char = int16_t(jc.dot);
                        settings.border_style = int16_t(jc.style);
                        settings.border_char = uint8_t(jc.border_char);
                        if (!jc.dots)
                            settings.no_dots = 1;
                    }).stopped);
        int left = jc.dots ? 22 : 26, right = jc.dots ? 57 : 53;
        EXPECT_EQ(cell_at(m, 10, left), (pc::cell{uint8_t(jc.left), 0x1F}));
        EXPECT_EQ(cell_at(m, 10, right), (pc::cell{uint8_t(jc.right), 0x1F}));
        if (jc.dots) {
            EXPECT_EQ(cell_at(m, 10, 23).ch, jc.dot);
        }
    }
}

TEST(kliv_layout, the_window_scrolls_the_screen_up_at_the_bottom_rows)
{
    struct scroll_case {
        int cursor_row;
        int shift;  // lines the screen moved up
        int r;
    } cases[] = {{22, 0, 22}, {23, 2, 21}, {24, 1, 23}};
    for (const auto& sc : cases) {
        SCOPED_TRACE("cursor on row " + std::to_string(sc.cursor_row));
        vpc::config c = config_with("wait:60 key:x");
        // The echoed command above the cursor: no line feed moves the screen.
        std::vector<std::pair<int, std::string>> lines = {{sc.cursor_row - 1, "C:\\>kliv"}};
        for (int row = 0; row < 20; row++)
            lines.push_back({row, "row " + std::to_string(row)});
        c.initial = screen_with(25, 80, lines);
        c.cursor_row = sc.cursor_row;
        c.snaps = {56};
        vpc::virtual_pc m(c);
        vpc::result r = run_kliv(m, [] { settings.window_attribute = 0x1E; });
        EXPECT_EQ(r.exit_code, 0);
        std::vector<std::string> rows = snap(r, 56);
        ASSERT_EQ(rows.size(), 25u);
        // Snaps are UTF-8: after 22 blanks the frame's line characters take 3 bytes each.
        EXPECT_EQ(rows[size_t(sc.r)].substr(22, 40), "║....Press Any Key To Continue!....║");
        EXPECT_EQ(rows[size_t(sc.r - 1)].substr(22, 9), "╔══");
        EXPECT_EQ(rows[size_t(sc.r + 1)].substr(22, 9), "╚══");
        // The rows above moved up with the screen, and stay moved.
        EXPECT_EQ(row_text(m, 10 - sc.shift).substr(0, 6), "row 10");
        for (int row = 25 - sc.shift; row < 25; row++)
            EXPECT_EQ(row_text(m, row), std::string(80, ' '));
        EXPECT_EQ(m.vid().cursor[0].row, sc.r);
    }
}

// A range warning drawn before the window scrolled the screen up went up
// with it, and is given back there: nothing of it stays beside the box.
TEST(kliv_layout, a_warning_scrolled_up_by_the_window_is_given_back_where_it_went)
{
    for (const char* tail : {" /C300 /W30 /M Backup done", " /C300 /W30 /T1 Backup done"}) {
        SCOPED_TRACE(tail);
        vpc::config c = kliv_config(tail);
        std::vector<std::pair<int, std::string>> lines;
        for (int row = 0; row < 25; row++)
            lines.push_back({row, "row " + std::to_string(row)});
        c.initial = screen_with(25, 80, lines);
        c.cursor_row = 23;
        vpc::virtual_pc m(c);
        run_kliv(m);
        for (int row = 0; row < 25; row++)
            EXPECT_EQ(row_text(m, row).find("out of range"), std::string::npos) << "row " << row;
        // The screen's own lines moved up with it.
        EXPECT_EQ(row_text(m, 21).substr(0, 6), "row 23");
    }
}

TEST(kliv_layout, a_window_on_row_max_row_blanks_the_screen_and_draws_no_box)
{
    vpc::config c = config_with("", 56);
    c.initial = marked_screen(25, 80);
    vpc::virtual_pc m(c);
    ASSERT_TRUE(run_kliv(m, [] {
                    settings.window_attribute = 0x1E;
                    settings.location_given = 1;
                    settings.prompt_row = 25;
                    settings.prompt_col = 22;
                }).stopped);
    for (int row = 0; row < 24; row++)
        EXPECT_EQ(row_text(m, row), std::string(80, ' ')) << row;
    EXPECT_EQ(row_text(m, 24).substr(22, 36), " ....Press Any Key To Continue!.... ");
}

TEST(kliv_layout, rows_columns_and_lengths)
{
    struct place_case {
        const char* name;
        std::string tail;
        bool window, dots;
        int location_row, location_col;  // -1: no /L
        int r;
        std::string row;  // the prompt row from column 0, in the pause after the first pass
        uint32_t pause;   // a tick inside that pause: 2 ticks a character, then 9
    } cases[] = {
        {"no window, cursor on the last row", "", false, true, -1, -1, 24, "", 56},
        {"72 characters with dots", " " + std::string(72, 'w'), false, true, -1, -1, 9,
         "...." + std::string(72, 'w') + "....", 150},
        {"100 characters show their last 72", " " + std::string(28, 'a') + std::string(72, 'b'),
         false, true, -1, -1, 9, "...." + std::string(72, 'b') + "....", 205},
        {"80 characters without dots or window", " " + std::string(80, 'w'), false, false, -1, -1,
         9, std::string(80, 'w'), 165},
        {"70 characters with a window", " " + std::string(70, 'w'), true, true, -1, -1, 10,
         "\xBA...." + std::string(70, 'w') + "....\xBA", 145},
        {"/L row and column", " hi", false, true, 5, 10, 4, std::string(10, ' ') + "....hi....",
         10},
        {"/L column too large: the frame ends in column 79", " hi", false, true, 5, 75, 4,
         std::string(70, ' ') + "....hi....", 10},
        {"/L row 0 is shown on row 1, box from its column", " hi", true, true, 0, 0, 1,
         "\xBA....hi....\xBA", 10},
    };
    for (const auto& pc_ : cases) {
        SCOPED_TRACE(pc_.name);
        vpc::config c = config_with("", pc_.pause);
        c.tail = pc_.tail;
        c.cursor_row = pc_.location_row < 0 && pc_.row.empty() ? 24 : 10;
        vpc::virtual_pc m(c);
        ASSERT_TRUE(run_kliv(m, [&] {
                        if (pc_.window)
                            settings.window_attribute = 0x1E;
                        if (!pc_.dots)
                            settings.no_dots = 1;
                        if (pc_.location_row >= 0) {
                            settings.location_given = 1;
                            settings.quiet_errors = 1;
                            settings.prompt_row = int16_t(pc_.location_row);
                            settings.prompt_col = int16_t(pc_.location_col);
                        }
                    }).stopped);
        std::string want = pc_.row.empty() ? std::string(23, ' ') + "....Press Any Key To Continue!...."
                                           : pc_.row;
        EXPECT_EQ(row_text(m, pc_.r).substr(0, want.size()), want);
    }
}

TEST(kliv_layout, an_l_column_that_leaves_no_room_is_warned_about)
{
    vpc::config c = config_with("", 30);
    c.tail = " hi";
    c.snaps = {5};
    vpc::virtual_pc m(c);
    vpc::result r = run_kliv(m, [] {
        settings.location_given = 1;
        settings.prompt_row = 5;
        settings.prompt_col = 75;
    });
    // The warning stands on the /L row (the layout has made it the cursor
    // row) while it waits for a key.
    std::vector<std::string> rows = snap(r, 5);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_NE(rows[5].find("/L(col)"), std::string::npos) << rows[5];
    EXPECT_NE(rows[5].find("75"), std::string::npos) << rows[5];
}

TEST(kliv_layout, clear_and_centre_keeps_the_hour_marker)
{
    struct clear_case {
        const char* name;
        uint8_t marker_attr;
        bool window;
        bool kept;
        int r;
    } cases[] = {
        {"marker kept, now cyan on black", 0x13, false, true, 9},
        {"a cyan star on another background is cleared", 0x43, false, false, 9},
        {"with a window the prompt is on row 10", 0x13, true, true, 10},
    };
    for (const auto& cc : cases) {
        SCOPED_TRACE(cc.name);
        vpc::config c = config_with("", 56);
        c.initial = marked_screen(25, 80);
        c.initial[24 * 80 + 79] = pc::cell{'*', cc.marker_attr};
        c.cursor_row = 3;
        c.initial[3 * 80] = pc::cell{'x', 0x1C};  // the current colours: on blue
        vpc::virtual_pc m(c);
        ASSERT_TRUE(run_kliv(m, [&] {
                        settings.clear_center_mode = 1;
                        if (cc.window)
                            settings.window_attribute = 0x1E;
                    }).stopped);
        for (int row = 0; row < 25; row++) {
            if (row >= cc.r - 1 && row <= cc.r + 1)
                continue;
            std::string want(80, ' ');
            if (row == 24 && cc.kept)
                want[79] = '*';
            EXPECT_EQ(row_text(m, row), want) << row;
        }
        EXPECT_EQ(cell_at(m, 24, 79).attr, cc.kept ? 0x03 : 0x07);
        EXPECT_EQ(row_text(m, cc.r).substr(23, 34), "....Press Any Key To Continue!....");
    }
}

TEST(kliv_layout, clear_and_centre_mode_2_gives_the_whole_screen_back)
{
    vpc::config c = config_with("wait:60 key:x");
    c.initial = marked_screen(50, 80);
    c.rows = 50;
    c.cursor_row = 30;
    c.cursor_col = 5;
    c.snaps = {56};
    vpc::virtual_pc m(c);
    vpc::result r = run_kliv(m, [] {
        settings.clear_center_mode = 2;
        settings.location_given = 1;
        settings.prompt_col = 0;
    });
    EXPECT_EQ(r.exit_code, 0);
    std::vector<std::string> rows = snap(r, 56);
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[9].substr(0, 34), "....Press Any Key To Continue!....");
    EXPECT_EQ(rows[30], std::string(80, ' '));
    EXPECT_EQ(all_cells(m), c.initial);
    // The cursor as it was before the clearing: the echo check had left it on
    // row 29, and its line feed took it to the start of row 30.
    EXPECT_EQ(m.vid().cursor[0].row, 30);
    EXPECT_EQ(m.vid().cursor[0].col, 0);
    EXPECT_EQ(m.vid().rows, 50);
}

TEST(kliv_layout, a_wide_screen_centres_on_its_middle)
{
    vpc::config c = config_with("", 56);
    c.cols = 132;
    c.initial = screen_with(25, 132, {{9, "C:\\>kliv"}});
    vpc::virtual_pc m(c);
    ASSERT_TRUE(run_kliv(m, [] { settings.window_attribute = 0x1E; }).stopped);
    // 132 / 2 - 13 = 53: the box from column 48 to 83.
    EXPECT_EQ(row_text(m, 10).substr(48, 36), "\xBA....Press Any Key To Continue!....\xBA");
    EXPECT_EQ(row_text(m, 9).substr(47, 38), " \xC9" + std::string(34, '\xCD') + "\xBB ");
}

}  // namespace
