// The key-code help ("/K??") on the virtual PC: one result line per key with
// the code the program works with, two for an extended key, Return ending
// without a line, and the scroll when the prompt stands on the last row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "kliv/p_help_codes.h"
#include "kliv/parser.h"
#include "kliv/settings.h"
#include "pc/video.h"
#include "screen/kit.h"

namespace {

constexpr char prompt[] = "Press the key, I will tell you the return code (Return to exit)";

void key_code_program(pc::machine& m)
{
    kliv::init_settings(m);
    screen::set_cursor_shape(m, 1, 0, 13, 1);  // as the pre-scan leaves it
    kliv::key_code_help(m);
}


vpc::config key_config(const std::string& keys, const std::string& tail = "")
{
    vpc::config c;
    c.tail = tail;
    c.limit = 500;
    std::string error;
    EXPECT_TRUE(vpc::parse_events(keys, c.input, error)) << error;
    return c;
}

const pc::cell& cell_at(vpc::virtual_pc& m, int row, int col)
{
    return pc::video_at(m.vid(), m.vid().active_page, row, col);
}

std::string row_bytes(vpc::virtual_pc& m, int row)
{
    std::string s;
    for (int c = 0; c < m.vid().cols; c++)
        s += char(cell_at(m, row, c).ch);
    return s;
}

std::string padded(const std::string& s)
{
    return s + std::string(80 - s.size(), ' ');
}

std::string prompt_row() { return padded(std::string(8, ' ') + prompt); }

// The result line for a reported code, character and number.
std::string result_row(int code)
{
    return padded(std::string(23, ' ') + "You pressed [" + char(code) + "], the return is " +
                  std::to_string(code));
}

// The result line's cells: labels light cyan, the character white on red,
// the number yellow on red; what the prompt left around them keeps its colour.
void expect_result_colours(vpc::virtual_pc& m, int row, int code)
{
    const int digits = int(std::to_string(code).size());
    for (int c = 0; c < 80; c++) {
        uint8_t want = c < 8 ? 0x07 : c < 23 ? 0x0F : c < 36 ? 0x0B : c == 36 ? 0x4F
                     : c < 54 ? 0x0B : c < 54 + digits ? 0x4E : c <= 70 ? 0x0F : 0x07;
        EXPECT_EQ(cell_at(m, row, c).attr, want) << "row " << row << " column " << c;
    }
}

struct key_case {
    const char* keys;               // before the closing Return
    std::vector<int> codes;         // reported, one line each
};

const key_case key_cases[] = {
    {"key:a", {65}},
    {"key:A", {65}},
    {"key:z", {90}},
    {"key:Esc", {27}},
    {"key:1", {49}},
    {"key:F1", {0, 59}},
    {"key:F10", {0, 68}},
    // Ctrl+Left: its scan code 115 falls in a-z and is reported 32 lower.
    {"key:C-Left", {0, 83}},
    // The separate cursor block comes through the console as an extended key.
    {"key:Up", {0, 72}},
    {"key:y key:F1 key:n", {89, 0, 59, 78}},
};

TEST(key_code_help, reports_each_key)
{
    for (const key_case& kc : key_cases) {
        SCOPED_TRACE(kc.keys);
        vpc::virtual_pc m(key_config(std::string(kc.keys) + " key:Enter"));
        vpc::result res = m.run(key_code_program);
        ASSERT_FALSE(res.stopped);
        EXPECT_EQ(res.exit_code, 0);
        const int lines = int(kc.codes.size());
        for (int i = 0; i < lines; i++) {
            EXPECT_EQ(row_bytes(m, i), result_row(kc.codes[i])) << "line " << i;
            expect_result_colours(m, i, kc.codes[i]);
        }
        EXPECT_EQ(row_bytes(m, lines), prompt_row());
        EXPECT_EQ(cell_at(m, lines, 8).attr, 0x0F);
        for (int r = lines + 1; r < 25; r++)
            EXPECT_EQ(row_bytes(m, r), std::string(80, ' ')) << "row " << r;
        EXPECT_EQ(m.vid().cursor[0].row, lines + 1);
        EXPECT_EQ(m.vid().cursor[0].col, 0);
        EXPECT_EQ(m.vid().cursor_start, 13) << "the cursor shape found at start";
        EXPECT_EQ(m.vid().cursor_end, 14);
    }
}

TEST(key_code_help, return_ends_without_a_line)
{
    vpc::config c = key_config("key:Enter");
    // Whatever was on the screen goes.
    c.initial.assign(25 * 80, pc::cell{'x', 0x1E});
    vpc::virtual_pc m(c);
    vpc::result res = m.run(key_code_program);
    ASSERT_FALSE(res.stopped);
    EXPECT_EQ(res.exit_code, 0);
    EXPECT_EQ(row_bytes(m, 0), prompt_row());
    for (int r = 1; r < 25; r++)
        EXPECT_EQ(row_bytes(m, r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(m.vid().cursor[0].row, 1);
    EXPECT_EQ(m.vid().cursor[0].col, 0);
    EXPECT_TRUE(pc::video_cursor_visible(m.vid()));
}

// Ctrl+M is a Return to the console read: it ends at once, no line.
TEST(key_code_help, ctrl_m_ends_like_return)
{
    vpc::virtual_pc m(key_config("key:y key:C-m key:z"));
    vpc::result res = m.run(key_code_program);
    ASSERT_FALSE(res.stopped);
    EXPECT_EQ(res.exit_code, 0);
    EXPECT_EQ(row_bytes(m, 0), result_row(89));
    EXPECT_EQ(row_bytes(m, 1), prompt_row());
    EXPECT_EQ(m.vid().cursor[0].row, 2);
}

// Through the whole run: "/k??" in any case, anywhere in the tail; a
// Ctrl-Break while it waits for a key is the break handler's (200).
TEST(key_code_help, opened_by_the_pre_scan_and_broken_by_ctrl_break)
{
    {
        vpc::virtual_pc m(key_config("key:a key:Enter", " /T5 /k??x"));
        vpc::result res = m.run(kliv::run);
        ASSERT_FALSE(res.stopped);
        EXPECT_EQ(res.exit_code, 0);
        EXPECT_EQ(row_bytes(m, 0), result_row(65));
        EXPECT_EQ(row_bytes(m, 1), prompt_row());
        EXPECT_EQ(m.vid().cursor[0].row, 2);
        EXPECT_TRUE(pc::video_cursor_visible(m.vid()));
    }
    {
        vpc::virtual_pc m(key_config("key:a wait:5 break", " /K??"));
        vpc::result res = m.run(kliv::run);
        ASSERT_FALSE(res.stopped);
        EXPECT_EQ(res.exit_code, 200);
    }
}

TEST(key_code_help, waits_for_return)
{
    vpc::virtual_pc m(key_config("key:a key:b"));
    vpc::result res = m.run(key_code_program);
    EXPECT_TRUE(res.stopped);
    EXPECT_EQ(row_bytes(m, 2), prompt_row());
}

// 30 keys on a 25-row screen: from the 25th on, every newline scrolls the
// screen up one line and the prompt stays on the last row.
TEST(key_code_help, last_row_scrolls)
{
    std::string keys;
    std::vector<int> codes;
    for (int i = 0; i < 30; i++) {
        char letter = char('a' + i % 26);
        keys += std::string("key:") + letter + " ";
        codes.push_back(letter - 32);
    }
    vpc::virtual_pc m(key_config(keys + "key:Enter"));
    vpc::result res = m.run(key_code_program);
    ASSERT_FALSE(res.stopped);
    EXPECT_EQ(res.exit_code, 0);
    // The last 24 result lines on rows 0-23, the prompt on row 24.
    for (int r = 0; r < 24; r++)
        EXPECT_EQ(row_bytes(m, r), result_row(codes[6 + r])) << "row " << r;
    EXPECT_EQ(row_bytes(m, 24), prompt_row());
    // Row r + 1 is below the screen: the cursor stays on the last row.
    EXPECT_EQ(m.vid().cursor[0].row, 24);
    EXPECT_EQ(m.vid().cursor[0].col, 0);
}

}  // namespace
