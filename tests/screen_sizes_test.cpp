// The full-screen pictures of kliv on screens other than 25 x 80, on the
// virtual PC: a larger screen shows the 25 x 80 picture cell for cell in its
// middle, blanks round it; a smaller one shows it cut with its way out in
// view, and every run ends as it does on 25 x 80.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "pc/video.h"

namespace {

// Drive C: holds the built KLIV.HLP, or nothing (the summary instead).
const std::string with_help = KLIV_BUILD_DIR;

std::string empty_drive()
{
    const std::string dir = testing::TempDir() + "screen_sizes_empty";
    std::filesystem::create_directories(dir);
    return dir;
}

struct picture_case {
    const char* what;
    const char* tail;
    std::string events;    // the keys up to the picture looked at
    bool help_file;
    const char* way_out;   // text that must stay in view while it waits ("" none)
    bool waits;            // the picture stands while the program waits
    int across_only;       // 1: placed across only (the key-code help runs down the screen)
};

// Enough keys to page through the chart on any screen.
std::string spaces(int n)
{
    std::string keys;
    for (int i = 0; i < n; i++)
        keys += " wait:5 key:Space";
    return keys;
}

const picture_case pictures[] = {
    {"help menu", " /?", "", true, "X...Abort Help", true, 0},
    {"help topic", " /?", "wait:5 key:B", true, "", true, 0},
    {"colour chart", " /C?", "", false, "[ESCape] to EXIT", true, 0},
    {"colour chart, last page", " /C?", spaces(90), false, "That's all folks!", false, 0},
    {"version screen", " /V", "", false, "", false, 0},
    {"switch summary", " /?", "", false, "", false, 0},
    {"key-code help", " /K??", "wait:5 key:q", false, "(Return to exit)", true, 1},
};

vpc::config config_for(const picture_case& p, int rows, int cols)
{
    vpc::config c;
    c.rows = rows;
    c.cols = cols;
    c.cursor_row = rows / 2;
    c.tail = p.tail;
    c.files = p.help_file ? with_help : empty_drive();
    c.limit = 1000;
    std::string error;
    EXPECT_TRUE(vpc::parse_events(p.events, c.input, error)) << error;
    return c;
}

std::vector<pc::cell> cells_of(const vpc::virtual_pc& m)
{
    const pc::video& v = m.screen();
    const pc::cell* p = pc::video_page(v, v.active_page);
    return std::vector<pc::cell>(p, p + size_t(v.rows) * size_t(v.cols));
}

bool shows(const vpc::virtual_pc& m, const std::string& text)
{
    for (const std::string& row : m.screen_text())
        if (row.find(text) != std::string::npos)
            return true;
    return false;
}

struct size {
    int rows, cols;
};

// Runs every picture at 25 x 80 and at each size: the run ends (or waits) as
// at 25 x 80, with the same exit code; then check(picture, size, the run,
// the run at 25 x 80, what to call it) looks at the screen.
template <class F>
void over_sizes(std::initializer_list<size> sizes, F check)
{
    for (const picture_case& p : pictures) {
        vpc::virtual_pc reference(config_for(p, 25, 80));
        vpc::result at_80 = reference.run(kliv::run);
        for (size s : sizes) {
            const std::string what = std::string(p.what) + " on " + std::to_string(s.rows) + "x" +
                                     std::to_string(s.cols);
            vpc::virtual_pc m(config_for(p, s.rows, s.cols));
            vpc::result r = m.run(kliv::run);
            EXPECT_EQ(r.stopped, at_80.stopped) << what;
            EXPECT_EQ(r.exit_code, at_80.exit_code) << what;
            check(p, s, m, r, reference, what);
        }
    }
}

TEST(screen_sizes, a_larger_screen_shows_the_picture_whole_in_its_middle)
{
    over_sizes({{43, 132}, {50, 80}, {25, 100}}, [](const picture_case& p, size s,
                                                    vpc::virtual_pc& m, const vpc::result& r,
                                                    vpc::virtual_pc& reference,
                                                    const std::string& what) {
        const std::vector<pc::cell> picture = cells_of(reference);
        const int down = p.across_only ? 0 : (s.rows - 25) / 2, across = (s.cols - 80) / 2;
        const std::vector<pc::cell> got = cells_of(m);
        int wrong = 0;
        for (int row = 0; row < s.rows; row++)
            for (int col = 0; col < s.cols; col++) {
                const int pr = row - down, pcol = col - across;
                pc::cell want{' ', 0x07};
                if (pr >= 0 && pr < 25 && pcol >= 0 && pcol < 80)
                    want = picture[size_t(pr) * 80 + size_t(pcol)];
                else if (p.across_only && pcol >= 0 && pcol < 80)
                    continue;  // rows the key-code help has not reached
                const pc::cell& c = got[size_t(row) * size_t(s.cols) + size_t(col)];
                if (!(c == want) && wrong++ < 5)
                    ADD_FAILURE() << what << ": cell " << row << "," << col;
            }
        EXPECT_EQ(wrong, 0) << what;
        if (!r.stopped) {
            EXPECT_EQ(m.screen().cursor[0].row, reference.screen().cursor[0].row + down)
                << what << ": the cursor stands where it does under the picture";
        }
    });
}

TEST(screen_sizes, a_smaller_screen_shows_what_fits_with_the_way_out_in_view)
{
    over_sizes({{20, 60}, {12, 40}, {24, 80}, {2, 80}, {1, 80}},
               [](const picture_case& p, size s, vpc::virtual_pc& m, const vpc::result&,
                  vpc::virtual_pc&, const std::string& what) {
                   EXPECT_FALSE(shows(m, "Error loading")) << what;
                   if (*p.way_out && (p.waits || s.rows > 2)) {
                       EXPECT_TRUE(shows(m, p.way_out)) << what << ": " << p.way_out << " not in view";
                   }
               });
}

// The help menu keeps its whole frame wherever the screen has room for it,
// and a topic and the way back end the help as on 25 x 80.
TEST(screen_sizes, the_help_menu_keeps_its_frame_and_every_topic_ends_normally)
{
    const picture_case menu = pictures[0];
    struct menu_size {
        int rows, cols;
        bool frame_fits;
    };
    for (menu_size s : {menu_size{25, 60, true}, menu_size{20, 60, true}, menu_size{12, 44, true},
                        menu_size{12, 40, false}, menu_size{2, 80, false}, menu_size{1, 80, false}}) {
        const std::string what = std::to_string(s.rows) + "x" + std::to_string(s.cols);
        vpc::virtual_pc m(config_for(menu, s.rows, s.cols));
        ASSERT_TRUE(m.run(kliv::run).stopped) << what;
        int corners = 0;
        for (const pc::cell& c : cells_of(m))
            corners += c.ch == 0xD5 || c.ch == 0xBB || c.ch == 0xC0 || c.ch == 0xBD;  // ╒ ╗ └ ╜
        if (s.frame_fits) {
            EXPECT_EQ(corners, 4) << what;
        }
        for (const char* topic : {"A", "B", "C"}) {
            picture_case p = menu;
            p.events = std::string("wait:5 key:") + topic + " wait:5 key:Esc wait:5 key:X";
            vpc::virtual_pc t(config_for(p, s.rows, s.cols));
            vpc::result r = t.run(kliv::run);
            EXPECT_FALSE(r.stopped) << what << " topic " << topic;
            EXPECT_EQ(r.exit_code, 0) << what << " topic " << topic;
            EXPECT_FALSE(shows(t, "Error loading")) << what << " topic " << topic;
        }
    }
}

// On a short screen the colour chart's pages are shorter, on a narrow one its
// rows list fewer attributes: the footer never lands on a row of the list,
// and every attribute is listed, label and all, on some page.
TEST(screen_sizes, a_short_colour_chart_keeps_its_footer_apart_from_its_list)
{
    for (size s : {size{24, 80}, size{20, 80}, size{12, 80}, size{8, 80}, size{7, 80}, size{4, 80},
                   size{20, 60}, size{12, 40}, size{25, 30}}) {
        const int rows = s.rows;
        std::vector<bool> listed(255, false);
        std::string events;
        for (int page = 0; page < 90; page++) {
            picture_case p = pictures[2];
            p.events = events;
            vpc::virtual_pc m(config_for(p, rows, s.cols));
            vpc::result r = m.run(kliv::run);
            const std::vector<std::string> text = m.screen_text();
            bool footer = false;
            for (const std::string& row : text) {
                const bool has_footer = row.find("[ESCape]") != std::string::npos ||
                                        row.find("That's all") != std::string::npos;
                footer = footer || has_footer;
                EXPECT_FALSE(has_footer && row.find("/C") != std::string::npos)
                    << rows << "x" << s.cols << ", page " << page << ": " << row;
                for (size_t at = row.find("/C"); at != std::string::npos; at = row.find("/C", at + 1)) {
                    int n = std::atoi(row.c_str() + at + 2);
                    if (n >= 0 && n < 255)
                        listed[size_t(n)] = true;
                }
            }
            EXPECT_TRUE(footer) << rows << "x" << s.cols << ", page " << page;
            if (!r.stopped) {
                EXPECT_EQ(r.exit_code, 0);
                break;
            }
            events += " wait:5 key:Space";
        }
        for (int n = 0; n < 255; n++)
            EXPECT_TRUE(listed[size_t(n)]) << rows << "x" << s.cols << ": /C" << n << " never listed";
    }
}

}  // namespace
