// minipause on the virtual PC: the prompt text and its length, the dots row,
// the row rules, the animation timing, the end.
#include <gtest/gtest.h>

#include <string>

#include "hosts/virtual/virtual_pc.h"
#include "minipause/minipause.h"

namespace {

struct layout_case {
    const char* name;
    std::string tail;
    int cursor_row;
    int rows;
    std::string shown;  // the text as it stands once typed in
    int prompt_row;
    int col;  // first column of the text area
};

std::string expected_row(const layout_case& c, int cols)
{
    std::string row(size_t(cols), ' ');
    int len = int(c.shown.size());
    for (int i = c.col - 4; i <= c.col + len + 3; i++)
        row[size_t(i)] = '.';
    row.replace(size_t(c.col), size_t(len), c.shown);
    return row;
}

TEST(minipause, lays_out_the_text_in_a_centred_row_of_dots)
{
    const std::string hundred(100, 'w');
    const layout_case cases[] = {
        {"default prompt", "", 10, 25, "Press Any Key To Continue!", 9, 27},
        {"only blanks", "    ", 10, 25, "Press Any Key To Continue!", 9, 27},
        {"one character", " x", 5, 25, "x", 4, 40},
        {"blanks trimmed, inner kept", "   Hello  world   ", 12, 25, "Hello  world", 11, 34},
        {"cut to 72", " " + hundred, 10, 25, std::string(72, 'w'), 9, 4},
        {"cursor on row 0", " top", 0, 25, "top", 0, 39},
        {"cursor on row 24", " low", 24, 25, "low", 24, 39},
        {"row 24 of 50: two rows below", " low", 24, 50, "low", 26, 39},
        {"row 30 of 50", " mid", 30, 50, "mid", 29, 39},
    };
    for (auto& c : cases) {
        vpc::config cfg;
        cfg.tail = c.tail;
        cfg.cursor_row = c.cursor_row;
        cfg.rows = c.rows;
        int len = int(c.shown.size());
        uint32_t typed_in = uint32_t(2 * len + 3);  // inside the pause after typing in
        cfg.snaps = {typed_in};
        std::string error;
        ASSERT_TRUE(vpc::parse_events("wait:" + std::to_string(typed_in + 4) + " key:y", cfg.input,
                                      error));
        vpc::virtual_pc m(cfg);
        vpc::result r = m.run(minipause::run);
        ASSERT_EQ(r.exit_code, 0) << c.name;
        ASSERT_FALSE(r.stopped) << c.name;
        ASSERT_GE(r.log.size(), size_t(1 + c.rows)) << c.name;
        EXPECT_EQ(r.log[size_t(1 + c.prompt_row)], expected_row(c, 80)) << c.name;
        // Afterwards the row is blank again and every key has been swallowed.
        std::string last = m.screen_text()[size_t(c.cursor_row == 24 && c.rows == 25 ? 23 : c.prompt_row)];
        EXPECT_EQ(last, std::string(80, ' ')) << c.name;
    }
}

TEST(minipause, the_dots_are_grey_and_the_text_white)
{
    vpc::config cfg;
    cfg.tail = " Hi";
    std::string error;
    ASSERT_TRUE(vpc::parse_events("wait:9 key:y", cfg.input, error));
    vpc::virtual_pc m(cfg);
    // Stop right after the animation returns, before the row is blanked.
    m.run([](pc::machine& pm) {
        pm.exit(minipause::animate_prompt(pm, "Hi", 9, 2, 39));
    });
    std::string attrs = m.screen_attrs()[9];
    std::string text = m.screen_text()[9];
    EXPECT_EQ(text.substr(39, 2), "Hi");
    EXPECT_EQ(attrs.substr(78, 4), "0f0f");
}

TEST(minipause, one_cycle_takes_four_times_the_length_plus_nine_ticks)
{
    vpc::config cfg;
    cfg.tail = " ab";
    // Type in 2 x 2 ticks, pause 9, type out 2 x 2: the text is gone by tick
    // 17 and comes back from the right two ticks later.
    cfg.snaps = {4, 12, 16, 18, 19};
    std::string error;
    ASSERT_TRUE(vpc::parse_events("wait:30 key:Enter", cfg.input, error));
    vpc::virtual_pc m(cfg);
    vpc::result r = m.run(minipause::run);
    auto row_at = [&](int snap) { return r.log[size_t(snap * 26 + 1 + 9)].substr(35, 10); };
    EXPECT_EQ(row_at(0), "....ab....");
    EXPECT_EQ(row_at(1), "....ab....");
    EXPECT_EQ(row_at(2), "....b.....");
    EXPECT_EQ(row_at(3), "..........");
    EXPECT_EQ(row_at(4), ".....a....");
    EXPECT_EQ(r.exit_code, 0);
}

TEST(minipause, a_key_ends_it_and_every_waiting_key_is_swallowed)
{
    vpc::config cfg;
    std::string error;
    ASSERT_TRUE(vpc::parse_events("wait:20 key:F1 key:a key:b key:c", cfg.input, error));
    vpc::virtual_pc m(cfg);
    vpc::result r = m.run([](pc::machine& pm) {
        // minipause ends through exit; catch what it leaves in the queue by
        // running it and then asking the keyboard in a second program.
        minipause::run(pm);
    });
    EXPECT_EQ(r.exit_code, 0);
    pc::key_code k;
    EXPECT_FALSE(m.key_peek(k));
    // The cursor is at the start of the row below the prompt, visible again.
    EXPECT_EQ(m.vid().cursor[0].row, 10);
    EXPECT_EQ(m.vid().cursor[0].col, 0);
    EXPECT_TRUE(pc::video_cursor_visible(m.vid()));
}

TEST(minipause, on_the_last_row_the_blanking_scrolls_the_screen)
{
    vpc::config cfg;
    cfg.cursor_row = 24;
    std::string error;
    ASSERT_TRUE(vpc::parse_events("wait:10 key:y", cfg.input, error));
    std::vector<pc::cell> cells(25 * 80, pc::blank_cell);
    cells[0] = {'T', 0x07};
    cells[23 * 80] = {'L', 0x07};
    cfg.initial = cells;
    vpc::virtual_pc m(cfg);
    vpc::result r = m.run(minipause::run);
    EXPECT_EQ(r.exit_code, 0);
    auto text = m.screen_text();
    EXPECT_EQ(text[0][0], ' ');  // row 0 scrolled away
    EXPECT_EQ(text[22][0], 'L');
    EXPECT_EQ(text[23], std::string(80, ' '));
    EXPECT_EQ(m.vid().cursor[0].row, 24);
}

TEST(minipause, without_its_buffer_it_says_so_and_ends_with_255)
{
    vpc::config cfg;
    cfg.fail_alloc = 1;
    vpc::virtual_pc m(cfg);
    vpc::result r = m.run(minipause::run);
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.stderr_text, "Cannot allocate buffer\n");
    EXPECT_EQ(r.ticks, 0u);
}

TEST(minipause, a_wider_screen_centres_on_its_middle)
{
    vpc::config cfg;
    cfg.cols = 120;
    cfg.tail = " x";
    cfg.snaps = {5};
    std::string error;
    ASSERT_TRUE(vpc::parse_events("wait:8 key:y", cfg.input, error));
    vpc::virtual_pc m(cfg);
    vpc::result r = m.run(minipause::run);
    EXPECT_EQ(r.log[1 + 9].substr(56, 9), "....x....");
    EXPECT_EQ(m.screen_text()[9], std::string(120, ' '));
}

}  // namespace
