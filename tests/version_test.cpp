// The version screen ("/V") on the virtual PC: golden screens in colour (mode 3)
// and monochrome (mode 7), each also held against the layout of its windows;
// the palette by video mode and adapter; the revision text; the maker's lines
// in their places; the error line of a window that cannot be made; and how
// the pre-scan ends it: no key awaited, the cursor back as found, on row 23.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "kliv/version.h"
#include "pc/video.h"
#include "screen/kit.h"
#include "tests/help_golden.h"
#include "tests/version_golden.h"

namespace {

// The project's version, as the screen shows it.
const std::string revision_shown = " Revision:   " KLIV_VERSION "  ";

const pc::cell& cell_at(const vpc::virtual_pc& m, int row, int col)
{
    return pc::video_at(m.screen(), m.screen().active_page, row, col);
}

std::string text_at(const vpc::virtual_pc& m, int row, int col, int length)
{
    std::string s;
    for (int i = 0; i < length; i++)
        s += char(cell_at(m, row, col + i).ch);
    return s;
}

// Every cell against the layout; a maker's cell may hold any character.
void expect_layout(const vpc::virtual_pc& m, const version_golden::palette& p,
                   const std::string& revision)
{
    const std::vector<pc::cell> want = version_golden::expected_screen(p, revision);
    int wrong = 0;
    for (int r = 0; r < version_golden::rows; r++) {
        for (int c = 0; c < version_golden::cols; c++) {
            const pc::cell& w = want[size_t(r) * version_golden::cols + size_t(c)];
            const pc::cell& got = cell_at(m, r, c);
            const bool ok =
                got.attr == w.attr && (w.ch == version_golden::any_char || got.ch == w.ch);
            if (!ok && ++wrong <= 10) {
                ADD_FAILURE() << "cell " << r << "," << c << ": " << int(got.ch) << "/" << std::hex
                              << int(got.attr) << " where the layout has " << std::dec
                              << int(w.ch) << "/" << std::hex << int(w.attr);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A screen full of other text, so that the clearing shows.
vpc::config version_config(bool mono, const std::string& tail = " /V")
{
    vpc::config c;
    c.mono = mono;
    c.tail = tail;
    c.limit = 50;
    c.initial.assign(25 * 80, pc::cell{'x', 0x1E});
    return c;
}

TEST(version_screen, colour_mode_3_matches_golden_and_layout)
{
    vpc::virtual_pc m(version_config(false));
    vpc::result r = m.run(kliv::run);
    ASSERT_FALSE(r.stopped) << "no key is awaited";
    EXPECT_EQ(r.exit_code, 0);
    golden::compare(m, "version_colour.txt");
    expect_layout(m, version_golden::colour, revision_shown);
}

TEST(version_screen, monochrome_mode_7_matches_golden_and_layout)
{
    vpc::virtual_pc m(version_config(true));
    vpc::result r = m.run(kliv::run);
    ASSERT_FALSE(r.stopped);
    EXPECT_EQ(r.exit_code, 0);
    golden::compare(m, "version_mono.txt");
    expect_layout(m, version_golden::mono, revision_shown);
}

// show_version alone, on a display set up as `setup` says.
struct display_setup {
    int mode;
    bool colour_adapter;
    int page;
};

display_setup& display()
{
    static display_setup d{3, true, 0};
    return d;
}

char revision_buffer[64];

void version_alone(pc::machine& m)
{
    m.vid().mode = uint8_t(display().mode);
    m.vid().colour_adapter = display().colour_adapter;
    screen::select_display_page(m, display().page);
    kliv::show_version(m, revision_buffer);
    m.exit(0);
}

vpc::result run_alone(vpc::virtual_pc& m, const display_setup& d, const char* revision)
{
    display() = d;
    std::strncpy(revision_buffer, revision, sizeof revision_buffer - 1);
    return m.run(version_alone);
}

TEST(version_screen, palette_follows_the_video_mode_and_the_adapter)
{
    struct palette_case {
        int mode;
        bool colour_adapter;
        bool mono;
    };
    constexpr palette_case cases[] = {
        {3, true, false},  {1, true, false},  {4, true, false}, {3, false, true},
        {0, true, true},   {2, true, true},   {5, true, true},  {6, true, true},
        {15, true, true},  {0x83, true, false},  // bit 7 (keep video memory) is not the mode
    };
    for (const palette_case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.colour_adapter ? " colour" : " mono"));
        vpc::virtual_pc m(vpc::config{});
        run_alone(m, {c.mode, c.colour_adapter, 0}, kliv::revision_keyword);
        expect_layout(m, c.mono ? version_golden::mono : version_golden::colour, revision_shown);
    }
}

TEST(version_screen, drawn_on_the_active_page)
{
    vpc::config cfg;
    cfg.initial.assign(25 * 80, pc::cell{'x', 0x1E});
    vpc::virtual_pc m(cfg);
    run_alone(m, {3, true, 1}, kliv::revision_keyword);
    ASSERT_EQ(m.screen().active_page, 1);
    expect_layout(m, version_golden::colour, revision_shown);
    EXPECT_EQ(pc::video_at(m.screen(), 0, 1, 6), (pc::cell{'x', 0x1E})) << "page 0 untouched";
}

// The keyword's first character becomes a blank and its last one goes,
// whatever they are; the line is centred on column 15 of window 1.
TEST(version_screen, revision_text_is_changed_in_place_and_centred)
{
    struct revision_case {
        const char* given;
        const char* shown;
    };
    constexpr revision_case cases[] = {
        {"$Revision:   2.7  $", " Revision:   2.7  "},
        {"#ab#", " ab"},
        {"Xv3.10!", " v3.10"},
        {"ab", " "},
    };
    for (const revision_case& c : cases) {
        SCOPED_TRACE(c.given);
        vpc::virtual_pc m(vpc::config{});
        run_alone(m, {3, true, 0}, c.given);
        EXPECT_STREQ(revision_buffer, c.shown);
        expect_layout(m, version_golden::colour, c.shown);
    }
    // The keyword as the program passes it, centred on column 15 of window 1
    // (screen column 21).
    vpc::virtual_pc m(vpc::config{});
    run_alone(m, {3, true, 0}, kliv::revision_keyword);
    const int length = int(revision_shown.size());
    EXPECT_EQ(text_at(m, 3, 6 + 15 - length / 2, length), revision_shown);
}

// The maker's lines: on their own rows, starting where they must, of the
// length they must have, inside their windows.
TEST(version_screen, maker_lines_have_their_places_and_lengths)
{
    struct maker_line {
        const char* what;
        int row, window_left, window_cols;
        int col;     // inside the window
        int length;  // 0: any that fits
    };
    constexpr maker_line lines[] = {
        {"author credit", 1 + 3, 6, 30, 5, 20},
        {"telephone number", 2 + 1, 45, 30, 8, 14},
        {"notice with the year", 18 + 0, 2, 32, 7, 17},
        {"company", 18 + 2, 2, 32, 3, 0},
        {"street", 18 + 3, 2, 32, 1, 0},
        {"city and postal code", 18 + 4, 2, 32, 6, 0},
    };
    for (bool mono : {false, true}) {
        vpc::virtual_pc m(version_config(mono));
        m.run(kliv::run);
        for (const maker_line& l : lines) {
            SCOPED_TRACE(std::string(l.what) + (mono ? " (mono)" : " (colour)"));
            const std::string row = text_at(m, l.row, l.window_left, l.window_cols);
            const size_t first = row.find_first_not_of(' ');
            const size_t last = row.find_last_not_of(' ');
            ASSERT_NE(first, std::string::npos);
            EXPECT_EQ(int(first), l.col);
            if (l.length) {
                EXPECT_EQ(int(last - first + 1), l.length) << row;
            }
        }
        const std::string notice = text_at(m, 18, 2 + 7, 17);
        EXPECT_NE(notice.find_first_of("0123456789"), std::string::npos) << notice;
    }
}

// A window that cannot be made: windows 1 and 2 say so on standard output and
// the drawing goes on; the others are left out without a word.
TEST(version_screen, a_window_that_cannot_be_made)
{
    struct failure_case {
        int allocation;  // show_version alone: the N-th allocation is window N
        const char* out;
        int missing_row, missing_col;  // an interior cell of the missing window
    };
    constexpr failure_case cases[] = {
        {1, "Error 1 while creating window\n", 2, 6},
        {2, "Error 1 while creating window\n", 3, 45},
        {3, "", 12, 50},
        {4, "", 21, 60},
        {5, "", 21, 10},
    };
    const std::string out_file = testing::TempDir() + "version_stdout.txt";
    for (const failure_case& c : cases) {
        SCOPED_TRACE("window " + std::to_string(c.allocation));
        vpc::config cfg;
        cfg.fail_alloc = c.allocation;
        cfg.stdout_file = out_file;
        vpc::virtual_pc m(cfg);
        vpc::result r = run_alone(m, {3, true, 0}, kliv::revision_keyword);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.stdout_text, c.out);
        EXPECT_EQ(cell_at(m, c.missing_row, c.missing_col), pc::blank_cell);
        // The windows drawn after it are all there.
        const char* later[] = {"", "", "", "The DOS Pause Replacement", "PLUS...", "by"};
        const int later_rows[] = {0, 0, 0, 7, 18, 19};
        const int later_cols[] = {0, 0, 0, 27, 52, 16};
        for (int w = c.allocation + 1; w <= 5; w++) {
            if (w < 3)
                continue;
            EXPECT_EQ(text_at(m, later_rows[w], later_cols[w], int(std::strlen(later[w]))),
                      later[w]);
        }
        if (c.allocation != 2) {
            EXPECT_EQ(text_at(m, 2, 52, 3), "THE") << "window 2 is drawn";
        }
    }
    {
        // The whole run: the five working buffers come first, so window 1 is
        // the sixth allocation; the screen still ends the run with 0. (The
        // first line end is the start's, no echoed command being above.)
        vpc::config cfg = version_config(false);
        cfg.fail_alloc = 6;
        cfg.stdout_file = out_file;
        vpc::virtual_pc m(cfg);
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.stdout_text, "\nError 1 while creating window\n");
        EXPECT_EQ(text_at(m, 2, 52, 3), "THE");
        EXPECT_EQ(m.screen().cursor[0].row, 23);
    }
    std::remove(out_file.c_str());
}

// Without a file, the error line goes to the console at the cursor, which
// the last window left after its last line.
TEST(version_screen, the_error_line_is_written_at_the_cursor)
{
    vpc::config cfg;
    cfg.fail_alloc = 2;
    vpc::virtual_pc m(cfg);
    run_alone(m, {3, true, 0}, kliv::revision_keyword);
    // Window 1's cursor stood after the author credit: row 4, column 31.
    EXPECT_EQ(text_at(m, 4, 31, 29), "Error 1 while creating window");
}

// The pre-scan's ending: the cursor shape found at start, the cursor on row
// 23 column 0 of the picture (which a taller screen shows in its middle),
// exit code 0, on any screen height.
TEST(version_screen, the_cursor_comes_back_on_row_23)
{
    struct cursor_case {
        uint8_t start, end;  // the cursor shape at start
        int rows;
    };
    constexpr cursor_case cases[] = {
        {13, 14, 25}, {6, 7, 25}, {0x20 | 6, 7, 25}, {6, 7, 50},
    };
    for (const cursor_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + " on " +
                     std::to_string(c.rows) + " rows");
        vpc::config cfg = version_config(false);
        cfg.rows = c.rows;
        cfg.initial.clear();
        cfg.cursor_row = 7;
        cfg.cursor_col = 33;
        vpc::virtual_pc m(cfg);
        m.vid().cursor_start = c.start;
        m.vid().cursor_end = c.end;
        vpc::result r = m.run(kliv::run);
        ASSERT_FALSE(r.stopped);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(m.screen().cursor[0].row, 23 + (c.rows - 25) / 2);
        EXPECT_EQ(m.screen().cursor[0].col, 0);
        EXPECT_EQ(m.screen().cursor_start, c.start);
        EXPECT_EQ(m.screen().cursor_end, c.end);
        EXPECT_LT(r.ticks, 5u);
    }
}

}  // namespace
