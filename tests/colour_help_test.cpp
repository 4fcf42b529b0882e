// The colour help ("/C?") on the virtual PC: golden screens of the first page,
// the last page and the Escape ending, every label and sample of every page
// against its attribute, and the cursor and exit code at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "kliv/p_help_codes.h"
#include "kliv/parser.h"
#include "kliv/settings.h"
#include "pc/video.h"
#include "screen/kit.h"
#include "tests/help_golden.h"

namespace {

// The cell under the cursor at start gives the current colours of the -1 line.
constexpr uint8_t start_colours = 0x1E;

// As the run gets there: the settings read, the cursor hidden by the pre-scan.
void colour_help_program(pc::machine& m)
{
    kliv::init_settings(m);
    screen::set_cursor_shape(m, 1, 0, 13, 1);
    kliv::color_help(m);
}

// A run that is given `keys`; when they run out at a footer, the limit
// stops it there with the page on the screen.
vpc::config colour_config(const std::string& keys, const std::string& tail = "")
{
    vpc::config c;
    c.tail = tail;
    c.attr = start_colours;
    c.limit = 200;
    std::string error;
    EXPECT_TRUE(vpc::parse_events(keys, c.input, error)) << error;
    return c;
}

std::string repeat_key(const std::string& name, int times)
{
    std::string keys;
    for (int i = 0; i < times; i++)
        keys += (keys.empty() ? "key:" : " key:") + name;
    return keys;
}

const pc::cell& cell_at(vpc::virtual_pc& m, int row, int col)
{
    return pc::video_at(m.vid(), m.vid().active_page, row, col);
}

std::string text_at(vpc::virtual_pc& m, int row, int col, int length)
{
    std::string s;
    for (int i = 0; i < length; i++)
        s += char(cell_at(m, row, col + i).ch);
    return s;
}

bool cursor_shown_as_at_start(vpc::virtual_pc& m)
{
    // The virtual PC starts with the cursor on lines 13-14, visible.
    return m.vid().cursor_start == 13 && m.vid().cursor_end == 14;
}

TEST(colour_help, first_page_matches_golden)
{
    vpc::virtual_pc m(colour_config(""));
    vpc::result res = m.run(colour_help_program);
    ASSERT_TRUE(res.stopped) << "the first page waits at its footer";
    golden::compare(m, "colour_page1.txt");
}

TEST(colour_help, last_page_matches_golden_and_ends_with_zero)
{
    vpc::virtual_pc m(colour_config(repeat_key("Space", 4)));
    vpc::result res = m.run(colour_help_program);
    ASSERT_FALSE(res.stopped);
    EXPECT_EQ(res.exit_code, 0);
    golden::compare(m, "colour_last_page.txt");
    // The -1 line under the list on row 15, its note on row 16; the sample
    // starts on the label's last column, as it does after a three-digit label.
    EXPECT_EQ(text_at(m, 15, 5, 17), "/C-1  =This Color");
    EXPECT_EQ(cell_at(m, 15, 12).attr, start_colours);
    EXPECT_EQ(text_at(m, 16, 5, 6), "NOTE: ");
    EXPECT_EQ(text_at(m, 22, 31, 17), "That's all folks!");
    EXPECT_EQ(m.vid().cursor[0].row, 23);
    EXPECT_EQ(m.vid().cursor[0].col, 0);
    EXPECT_TRUE(cursor_shown_as_at_start(m));
}

TEST(colour_help, escape_at_first_footer_matches_golden)
{
    vpc::virtual_pc m(colour_config("key:Esc"));
    vpc::result res = m.run(colour_help_program);
    ASSERT_FALSE(res.stopped);
    EXPECT_EQ(res.exit_code, 0);
    golden::compare(m, "colour_escape_first_footer.txt");
    EXPECT_EQ(text_at(m, 20, 5, 17), "/C-1  =This Color");
    EXPECT_EQ(text_at(m, 21, 5, 6), "NOTE: ");
    EXPECT_EQ(text_at(m, 22, 0, 80), std::string(31, ' ') + "That's all folks!" +
                                         std::string(32, ' '));
    EXPECT_EQ(m.vid().cursor[0].row, 23);
    EXPECT_EQ(m.vid().cursor[0].col, 0);
    EXPECT_TRUE(cursor_shown_as_at_start(m));
}

// Keys other than Escape page on; Escape at a later footer ends there too.
TEST(colour_help, escape_at_a_later_footer_ends_on_row_20)
{
    vpc::virtual_pc m(colour_config("key:a key:Enter key:Esc"));
    vpc::result res = m.run(colour_help_program);
    ASSERT_FALSE(res.stopped);
    EXPECT_EQ(res.exit_code, 0);
    EXPECT_EQ(text_at(m, 2, 5, 9), "/C108 =Th");
    EXPECT_EQ(text_at(m, 20, 5, 17), "/C-1  =This Color");
}

// Every page, cell by cell of its labels and samples: the attributes listed
// three to a row, 18 rows a page, 255 never; a page 1-4 stops at its footer.
struct page_case {
    int keys_before;  // pages turned before this one
    int first, last;  // attributes on the page
    int rows;
};
constexpr page_case page_cases[] = {
    {0, 0, 53, 18}, {1, 54, 107, 18}, {2, 108, 161, 18}, {3, 162, 215, 18}, {4, 216, 254, 13},
};

TEST(colour_help, every_page_lists_its_attributes)
{
    constexpr int label_cols[] = {5, 35, 60}, sample_cols[] = {12, 42, 67};
    for (const page_case& page : page_cases) {
        SCOPED_TRACE("page starting at " + std::to_string(page.first));
        vpc::virtual_pc m(colour_config(repeat_key("Space", page.keys_before)));
        vpc::result res = m.run(colour_help_program);
        EXPECT_EQ(res.stopped, page.last != 254);
        EXPECT_EQ(text_at(m, 0, 35, 10), "Color Help");
        EXPECT_EQ(cell_at(m, 0, 35).attr, 0x0F);
        for (int value = page.first; value <= page.last; value++) {
            int index = value - page.first;
            int row = 2 + index / 3, column = index % 3;
            char label[16];
            int length = std::snprintf(label, sizeof label, "/C%d = ", value);
            // The three-digit label's last blank lies under the sample.
            int shown = sample_cols[column] - label_cols[column];
            EXPECT_EQ(text_at(m, row, label_cols[column], std::min(length, shown)),
                      std::string(label, size_t(std::min(length, shown))))
                << "label of " << value;
            EXPECT_EQ(cell_at(m, row, label_cols[column]).attr, 0x0B) << value;
            EXPECT_EQ(text_at(m, row, sample_cols[column], 10), "This Color") << value;
            for (int i = 0; i < 10; i++)
                ASSERT_EQ(cell_at(m, row, sample_cols[column] + i).attr, value)
                    << "sample of " << value;
        }
        if (page.last == 254)
            EXPECT_EQ(text_at(m, 2 + page.rows, 5, 4), "/C-1");
        else
            EXPECT_EQ(text_at(m, 22, 20, 40), "[ESCape] to EXIT, any other key for more");
    }
}

TEST(colour_help, footer_colours)
{
    vpc::virtual_pc m(colour_config(""));
    ASSERT_TRUE(m.run(colour_help_program).stopped);
    struct part {
        int from, to;
        uint8_t attr;
    };
    constexpr part parts[] = {{20, 20, 0x0F}, {21, 23, 0x0E}, {24, 26, 0x06}, {27, 27, 0x0F},
                              {28, 31, 0x0A}, {32, 35, 0x0C}, {36, 59, 0x0B}};
    for (const part& p : parts)
        for (int c = p.from; c <= p.to; c++)
            EXPECT_EQ(cell_at(m, 22, c).attr, p.attr) << "column " << c;
}

// Through the whole run: the pre-scan finds the word in any case and the page
// is the same; a Ctrl-Break at a footer is the break handler's (200).
TEST(colour_help, opened_by_the_pre_scan_and_broken_by_ctrl_break)
{
    {
        vpc::virtual_pc m(colour_config("key:Esc", " say /c? now"));
        vpc::result res = m.run(kliv::run);
        ASSERT_FALSE(res.stopped);
        EXPECT_EQ(res.exit_code, 0);
        golden::compare(m, "colour_escape_first_footer.txt");
        EXPECT_EQ(m.vid().cursor[0].row, 23);
        EXPECT_TRUE(cursor_shown_as_at_start(m));
    }
    {
        vpc::virtual_pc m(colour_config("key:Space wait:5 break", " /C?"));
        vpc::result res = m.run(kliv::run);
        ASSERT_FALSE(res.stopped);
        EXPECT_EQ(res.exit_code, 200);
    }
}

}  // namespace
