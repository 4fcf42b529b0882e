// The advertisement program on the virtual PC: the image as it stands while the
// program waits (a golden screen, and the layout rules checked cell by cell on
// their own), the farewell and exit code, and the adapters and keys that matter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adscreen/adscreen.h"
#include "hosts/virtual/virtual_pc.h"
#include "pc/cp437.h"
#include "pc/video.h"

namespace {

constexpr int image_rows = 25, image_cols = 80;
constexpr uint8_t blank_attr = 0x07;

// A run that never sees its key: the limit stops it while the image is up.
vpc::config waiting_config()
{
    // The limit of 50 is reached long before the wait of 1000 is over, so the run ends as stopped
    // and the screen still holds the image. Tests that use this assert stopped before they look at
    // any cell.
    vpc::config c;
    std::string error;
    // EXPECT is needed here, as the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_TRUE(vpc::parse_events("wait:1000 key:Space", c.input, error)) << error;
    c.limit = 50;
    return c;
}

vpc::config key_config(const std::string& key)
{
    vpc::config c;
    std::string error;
    // No limit is set, so a run with this configuration is meant to end by the program's own exit.
    // The key is written as the event parser takes it, such as Space, F1 or C-c.
    EXPECT_TRUE(vpc::parse_events("wait:3 key:" + key, c.input, error)) << error;
    return c;
}

// A screen full of something the program did not draw, to see what it leaves.
std::vector<pc::cell> marked_screen(int rows, int cols)
{
    std::vector<pc::cell> cells(size_t(rows) * cols);
    // Letters run along the diagonals: (0,0) is 'a', (0,1) and (1,0) are 'b', and (1,25) is 'a'
    // again. None is a blank and the attribute is not 07h, so a cell that should have been cleared
    // but was left alone fails on both counts.
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            cells[size_t(r) * cols + c] = pc::cell{uint8_t('a' + (r + c) % 26), 0x1E};
    return cells;
}

const pc::cell& cell_at(vpc::virtual_pc& m, int row, int col)
{
    return pc::video_at(m.vid(), m.vid().active_page, row, col);
}

std::vector<std::string> lines_of(const std::string& text)
{
    // getline drops the line ends, and a newline at the very end of the text does not add an empty
    // last line.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The golden screen: "--- text" and "--- attr" sections as vpc dumps them.
struct golden_screen {
    std::vector<std::string> text, attr;
};

std::string golden_path() { return std::string(KLIV_TEST_DATA) + "/adscreen/image.txt"; }

golden_screen read_golden()
{
    // Lines before the first marker are ignored. A file that cannot be opened yields two empty
    // sections, which the size checks of the callers turn into a failure. Trailing blanks in a row
    // are kept and count in the comparison.
    golden_screen g;
    std::ifstream in(golden_path());
    std::vector<std::string>* section = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line == "--- text")
            section = &g.text;
        else if (line == "--- attr")
            section = &g.attr;
        else if (section)
            section->push_back(line);
    }
    return g;
}

// KLIV_UPDATE_GOLDEN=1 rewrites the file from the screen shown; review it by eye.
void compare_golden(const std::vector<std::string>& text, const std::vector<std::string>& attr)
{
    // The variable counts as set whatever its value, even 0. The stream is closed at the end of
    // this block, so the read below sees the complete new file, and the comparison still runs
    // after an update.
    if (std::getenv("KLIV_UPDATE_GOLDEN")) {
        std::ofstream out(golden_path());
        out << "--- text\n";
        for (const auto& row : text)
            out << row << '\n';
        out << "--- attr\n";
        for (const auto& row : attr)
            out << row << '\n';
    }
    golden_screen g = read_golden();
    // The sizes are asserted before the loop indexes the golden rows. An ASSERT leaves only this
    // function; the calling test goes on.
    ASSERT_EQ(g.text.size(), size_t(image_rows)) << golden_path();
    ASSERT_EQ(g.attr.size(), size_t(image_rows)) << golden_path();
    for (int r = 0; r < image_rows; r++) {
        EXPECT_EQ(text[r], g.text[r]) << "text of row " << r;
        EXPECT_EQ(attr[r], g.attr[r]) << "attributes of row " << r;
    }
}

TEST(adscreen, image_while_waiting_matches_golden)
{
    vpc::virtual_pc m(waiting_config());
    vpc::result res = m.run(adscreen::run);
    // Had the program ended by itself, the screen would hold the farewell and the comparison would
    // say nothing about the image.
    ASSERT_TRUE(res.stopped);
    compare_golden(vpc::dump_rows(m, "text"), vpc::dump_rows(m, "attr"));
}

// The layout rules, checked on the screen as shown and independently of the image
// data: the background cycle, the last column, frames, interiors, shadows and the
// key hint. Every cell falls under exactly one rule.
struct box_rule {
    int top, bottom, left, right;
    uint8_t frame;
};
// All four bounds are inclusive and take in the frame itself. The boxes and their shadows stay
// above row 22 and left of column 79, and none of them overlap. The order matters too: the text
// test pairs its expected lines with these entries by index.
constexpr box_rule box_rules[] = {
    {3, 7, 6, 30, 0x0F},
    {3, 8, 41, 67, 0x0A},
    {10, 17, 2, 33, 0x0D},
    {11, 18, 40, 69, 0x0C},
};
// Row r takes entry r % 7, so rows 0, 7, 14 and 21 are all 13. Every entry is above 8, which lets
// the shadow rule subtract 8 and still have a visible colour.
constexpr uint8_t row_cycle[] = {13, 15, 9, 14, 10, 11, 12};
constexpr int background_rows = 22;

bool in_box(const box_rule& b, int r, int c)
{
    return r >= b.top && r <= b.bottom && c >= b.left && c <= b.right;
}

bool in_shadow(const box_rule& b, int r, int c)
{
    // The shadow is shifted one row down and two columns right. For the first box it is columns 31
    // and 32 on rows 4 to 8, and columns 8 to 32 on row 8. The two strips share the corner cells.
    bool right = (c == b.right + 1 || c == b.right + 2) && r >= b.top + 1 && r <= b.bottom + 1;
    bool below = r == b.bottom + 1 && c >= b.left + 2 && c <= b.right + 2;
    return right || below;
}

uint8_t frame_char(const box_rule& b, int r, int c)
{
    // This holds only for cells on the edge of the box. A cell inside would get the vertical line
    // as well, so the caller tests for the edge first.
    if (r == b.top)
        return c == b.left ? 218 : c == b.right ? 191 : 196;
    if (r == b.bottom)
        return c == b.left ? 192 : c == b.right ? 217 : 196;
    return 179;
}

std::string cell_text(int r, int c, const pc::cell& got)
{
    char buffer[80];
    // Position is in decimal, character and attribute in hex: the first box's top-left corner
    // reads "(3,6): da/0f".
    std::snprintf(buffer, sizeof buffer, "(%d,%d): %02x/%02x", r, c, got.ch, got.attr);
    return buffer;
}

TEST(adscreen, image_follows_layout_rules)
{
    vpc::virtual_pc m(waiting_config());
    ASSERT_TRUE(m.run(adscreen::run).stopped);

    std::vector<std::string> faults;
    // Mismatches are collected instead of failing at once, since one shifted row or column could
    // break hundreds of the 2000 cells and bury the report.
    auto expect_cell = [&](int r, int c, uint8_t ch, uint8_t attr, const char* rule) {
        const pc::cell& got = cell_at(m, r, c);
        if (got.ch != ch || got.attr != attr)
            faults.push_back(cell_text(r, c, got) + " should be " + cell_text(r, c, {ch, attr}) +
                             " (" + rule + ")");
    };

    for (int r = 0; r < image_rows; r++) {
        for (int c = 0; c < image_cols; c++) {
            // The order of the rules is what keeps them apart: the bottom rows go first, then the
            // last column, and only the remaining cells reach the background and box rules. Each
            // branch ends in continue, so a cell is not judged twice.
            if (r >= background_rows) {
                // The hint has 13 characters, so columns 31 to 43 index the literal from 0 to 12.
                bool hint = r == 22 && c >= 31 && c <= 43;
                if (hint)
                    expect_cell(r, c, uint8_t("press any key"[c - 31]), 0x04, "key hint");
                else
                    expect_cell(r, c, ' ', blank_attr, "bottom rows blank");
                continue;
            }
            if (c == image_cols - 1) {
                expect_cell(r, c, ' ', blank_attr, "last column blank");
                continue;
            }
            uint8_t colour = row_cycle[r % 7];
            const box_rule* box = nullptr;
            const box_rule* shade = nullptr;
            for (const box_rule& b : box_rules) {
                if (in_box(b, r, c))
                    box = &b;
                if (in_shadow(b, r, c))
                    shade = &b;
            }
            // This checks the table as much as the screen, because an overlap would leave two
            // rules for one cell. The box rule is then the one applied below.
            if (box && shade)
                faults.push_back(cell_text(r, c, cell_at(m, r, c)) + " is under box and shadow");
            // Taking 8 off clears the intensity bit, so a shadow is the dark form of its row's
            // colour. At (4,31), right of the first box, row 4 gives 10 and the shadow 2.
            if (!box) {
                expect_cell(r, c, 220, shade ? colour - 8 : colour, shade ? "shadow" : "background");
                continue;
            }
            bool edge = r == box->top || r == box->bottom || c == box->left || c == box->right;
            if (edge) {
                expect_cell(r, c, frame_char(*box, r, c), box->frame, "frame");
                continue;
            }
            // Inside: black behind everything; text is checked line by line below.
            const pc::cell& got = cell_at(m, r, c);
            // The mask covers the three background bits and leaves out the blink bit, so the
            // blinking 89h bars pass.
            if ((got.attr & 0x70) != 0)
                faults.push_back(cell_text(r, c, got) + " inside a box is not on black");
        }
    }
    // Only the first 20 faults are printed in full; the check after the loop gives the total.
    for (size_t i = 0; i < faults.size() && i < 20; i++)
        ADD_FAILURE() << faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " cells break the layout";
}

// One line of text inside a box, as UTF-8: the run from its first to its last non-blank.
struct box_line {
    std::string text;
    // This is the attribute of the first non-blank cell. one_attr turns false when a later cell of
    // the run, blanks between words included, differs from it.
    uint8_t attr = 0;
    bool one_attr = true;
    // These count the blank cells between the frame and the text on either side.
    int left_gap = 0, right_gap = 0;
};

std::vector<box_line> read_box_lines(vpc::virtual_pc& m, const box_rule& b,
                                     std::vector<std::string>& faults)
{
    // Rows without text add no entry, so an index into the result counts lines of text and not
    // screen rows. Colour faults on blank cells go to the caller's list, which lets one list
    // gather them for all the boxes.
    std::vector<box_line> lines;
    for (int r = b.top + 1; r < b.bottom; r++) {
        int first = -1, last = -1;
        for (int c = b.left + 1; c < b.right; c++) {
            if (cell_at(m, r, c).ch != ' ') {
                if (first < 0)
                    first = c;
                last = c;
            }
        }
        // first is still -1 when the row held only blanks. Such a row must carry the plain
        // attribute throughout.
        if (first < 0) {
            for (int c = b.left + 1; c < b.right; c++)
                if (cell_at(m, r, c).attr != blank_attr)
                    faults.push_back(cell_text(r, c, cell_at(m, r, c)) + " empty row, coloured");
            continue;
        }
        box_line line;
        line.attr = cell_at(m, r, first).attr;
        for (int c = b.left + 1; c < b.right; c++) {
            const pc::cell& got = cell_at(m, r, c);
            // Blanks outside the run must be plain, while those between words belong to the text
            // and fall through to the colour check below.
            if (c < first || c > last) {
                if (got.attr != blank_attr)
                    faults.push_back(cell_text(r, c, got) + " blank beside a text, coloured");
                continue;
            }
            char glyph[4];
            // The encoder's result is used as the byte count because the glyph is not ended by a
            // NUL. Four bytes hold the longest UTF-8 sequence.
            line.text.append(glyph, pc::utf8_encode(pc::cp437_to_unicode(got.ch), glyph));
            if (got.attr != line.attr)
                line.one_attr = false;
        }
        // The interior of the first box is columns 7 to 29. A text of 15 characters on columns 11
        // to 25 gives 11 - 7 = 4 on the left and 29 - 25 = 4 on the right.
        line.left_gap = first - (b.left + 1);
        line.right_gap = (b.right - 1) - last;
        lines.push_back(line);
    }
    return lines;
}

TEST(adscreen, box_texts_are_centred_in_their_colours)
{
    vpc::virtual_pc m(waiting_config());
    ASSERT_TRUE(m.run(adscreen::run).stopped);

    struct expected_line {
        const char* text;  // nullptr: the maker's own words, checked by shape
        uint8_t attr;
    };
    // The table below keeps pointers into this string, so it has to outlive the table and stay
    // unchanged.
    const std::string bar = "≡≡≡≡≡≡≡≡";  // eight of 240
    // One list for each entry of box_rules, in the same order, with empty rows left out as
    // read_box_lines does. An attribute of 0 means that the colour is free, as long as the
    // background is black and nothing blinks.
    const std::vector<std::vector<expected_line>> expected = {
        {{"The Vornach BBS", 0x0E}, {nullptr, 0x0D}, {nullptr, 0}},
        {{"24 hours  per day", 0x0B},
         {"Seven Days a Week", 0x0C},
         {"U.S. Robotics  HST v.42", 0x0F},
         {"300/1200/2400/9600/14.4", 0x0E}},
        {{"Over 60 doors!", 0x0B},
         {nullptr, 0x0F},
         {nullptr, 0x0F},
         {nullptr, 0x0F},
         {nullptr, 0x0F},
         {nullptr, 0x0F}},
        {{"Extensive Files Section", 0x0A},
         {"Active Message  Section", 0x0E},
         {bar.c_str(), 0x89},
         {"FULL ACCESS ON FIRST CALL!", 0x0C},
         {bar.c_str(), 0x89},
         {"Visiting Sysops Welcome", 0x09}},
    };

    std::vector<std::string> faults;
    std::vector<std::vector<box_line>> boxes;
    for (size_t b = 0; b < expected.size(); b++) {
        SCOPED_TRACE("box " + std::to_string(b + 1));
        boxes.push_back(read_box_lines(m, box_rules[b], faults));
        // The reference is used only within this pass; the next push_back may move the elements.
        const std::vector<box_line>& lines = boxes.back();
        // An equal count is asserted first, because the loop indexes both lists with the same i.
        ASSERT_EQ(lines.size(), expected[b].size());
        for (size_t i = 0; i < lines.size(); i++) {
            const box_line& got = lines[i];
            SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + got.text);
            EXPECT_TRUE(got.one_attr);
            // One cell of difference is allowed for an odd remainder: 23 characters in the fourth
            // box's 28 columns leave 5, split as 2 and 3.
            EXPECT_LE(std::abs(got.left_gap - got.right_gap), 1) << "not centred";
            if (expected[b][i].text) {
                EXPECT_EQ(got.text, expected[b][i].text);
            }
            if (expected[b][i].attr) {
                EXPECT_EQ(got.attr, expected[b][i].attr);
            } else {
                EXPECT_EQ(got.attr & 0xF0, 0) << "on black, not blinking";
            }
        }
    }
    for (const std::string& f : faults)
        ADD_FAILURE() << f;

    // The maker's places: a telephone number, and the operator signing as sysop.
    const std::vector<box_line>& box1 = boxes[0];
    // The lines are indexed directly from here on, so their number must be certain.
    ASSERT_EQ(box1.size(), 3u);
    int digits = 0;
    for (char ch : box1[1].text) {
        EXPECT_NE(std::string("0123456789()- ").find(ch), std::string::npos) << box1[1].text;
        // The comparison adds 1 for a digit and 0 for punctuation or a blank.
        digits += ch >= '0' && ch <= '9';
    }
    EXPECT_GE(digits, 7) << box1[1].text;
    const std::string sysop = ", Sysop";
    // A strictly longer line keeps the subtraction below from wrapping round, and requires at
    // least one character in front of the comma.
    ASSERT_GT(box1[2].text.size(), sysop.size());
    EXPECT_EQ(box1[2].text.substr(box1[2].text.size() - sysop.size()), sysop);
}

TEST(adscreen, only_the_bars_blink)
{
    vpc::virtual_pc m(waiting_config());
    ASSERT_TRUE(m.run(adscreen::run).stopped);
    int blinking = 0;
    for (int r = 0; r < image_rows; r++)
        for (int c = 0; c < image_cols; c++)
            if (pc::attr_blinks(cell_at(m, r, c).attr)) {
                blinking++;
                EXPECT_EQ(cell_at(m, r, c).ch, 240) << r << "," << c;
                EXPECT_EQ(cell_at(m, r, c).attr, 0x89) << r << "," << c;
            }
    // There are two bars of eight cells each. The count catches a bar that is missing or does not
    // blink, which the checks inside the loop cannot notice.
    EXPECT_EQ(blinking, 16);
}

// The screen after the key: cleared in 07h, the farewell on the third row (two
// line feeds first), the cursor on the row after it.
void expect_farewell_screen(vpc::virtual_pc& m)
{
    const pc::video& v = m.vid();
    for (int r = 0; r < v.rows; r++) {
        std::string row;
        for (int c = 0; c < v.cols; c++) {
            const pc::cell& got = cell_at(m, r, c);
            row += char(got.ch);
            EXPECT_EQ(got.attr, blank_attr) << r << "," << c;
        }
        // Starting from the top row, two line feeds lead to row 2, and the one after the text
        // leaves the cursor at row 3, column 0. The expected row is padded to the screen's width,
        // so the check also covers the blanks right of the text.
        std::string want = r == 2 ? "The Vornach Awaits" : "";
        want.resize(size_t(v.cols), ' ');
        EXPECT_EQ(row, want) << "row " << r;
    }
    EXPECT_EQ(v.cursor[v.active_page].row, 3);
    EXPECT_EQ(v.cursor[v.active_page].col, 0);
}

TEST(adscreen, key_clears_and_prints_farewell_with_its_length_as_exit_code)
{
    vpc::config c = key_config("Space");
    // Starting from a marked screen proves the clearing: any cell the program did not reach would
    // still show a letter in 1Eh.
    c.initial = marked_screen(25, 80);
    vpc::virtual_pc m(c);
    vpc::result res = m.run(adscreen::run);
    EXPECT_FALSE(res.stopped);
    // The farewell is 18 characters of text, two line feeds before it and one after it: 18 + 3 =
    // 21.
    EXPECT_EQ(res.exit_code, 21);
    expect_farewell_screen(m);
}

TEST(adscreen, farewell_goes_to_redirected_output)
{
    vpc::config c = key_config("Space");
    c.stdout_file = testing::TempDir() + "adscreen-farewell.txt";
    vpc::virtual_pc m(c);
    vpc::result res = m.run(adscreen::run);
    EXPECT_EQ(res.exit_code, 21);
    // The file may hold DOS line ends; the count is of the characters printed.
    std::string text;
    for (char ch : res.stdout_text)
        if (ch != '\r')
            text += ch;
    EXPECT_EQ(text, adscreen::farewell);
    // With the output redirected, the screen must be cleared all the same and stay empty, with no
    // copy of the farewell on it.
    for (int r = 0; r < 25; r++)
        for (int col = 0; col < 80; col++)
            ASSERT_EQ(cell_at(m, r, col), pc::blank_cell) << r << "," << col;
    std::remove(c.stdout_file.c_str());
}

TEST(adscreen, image_is_up_until_the_key)
{
    vpc::config c;
    std::string error;
    ASSERT_TRUE(vpc::parse_events("wait:20 key:Space", c.input, error)) << error;
    // The snapshot at 10 falls before the key at 20, so a single run shows both the image and, at
    // its end, the farewell.
    c.snaps = {10};
    vpc::virtual_pc m(c);
    vpc::result res = m.run(adscreen::run);
    EXPECT_EQ(res.exit_code, 21);

    // A log entry may hold several lines, so the entries are joined and split again to give one
    // element for each screen row.
    std::string log;
    for (const std::string& entry : res.log)
        log += entry + "\n";
    std::vector<std::string> lines = lines_of(log);
    size_t at = 0;
    while (at < lines.size() && lines[at] != "--- snap 10")
        at++;
    // The last row read is at + 25, so this bound covers the whole loop. It fails as well when the
    // marker was not found, because at then equals the number of lines.
    ASSERT_LT(at + image_rows, lines.size()) << log;
    golden_screen g = read_golden();
    ASSERT_EQ(g.text.size(), size_t(image_rows));
    for (int r = 0; r < image_rows; r++)
        EXPECT_EQ(lines[at + 1 + r], g.text[r]) << "row " << r;
    expect_farewell_screen(m);
}

TEST(adscreen, monochrome_adapter_shows_the_image_too)
{
    vpc::config c = waiting_config();
    vpc::virtual_pc colour(c);
    ASSERT_TRUE(colour.run(adscreen::run).stopped);
    c.mono = true;
    // The colour run did not start from these marks, so equal cells also prove that the program
    // wrote over every one of them.
    c.initial = marked_screen(25, 80);
    vpc::virtual_pc waiting(c);
    ASSERT_TRUE(waiting.run(adscreen::run).stopped);
    // The same cells as on the colour display: the monochrome one shows them
    // in its own way (intensity, underline, blink), but it shows them.
    for (int r = 0; r < 25; r++)
        for (int col = 0; col < 80; col++)
            ASSERT_EQ(cell_at(waiting, r, col), cell_at(colour, r, col)) << r << "," << col;

    // A configuration of its own is needed, since c carries the limit that stops the run before
    // any key.
    vpc::config k = key_config("Space");
    k.mono = true;
    k.initial = c.initial;
    vpc::virtual_pc m(k);
    vpc::result res = m.run(adscreen::run);
    EXPECT_EQ(res.exit_code, 21);
    expect_farewell_screen(m);
}

// Every other screen size: the screen is covered all over, the image whole and
// centred where there is room (blanks round it), cut where there is not, with
// "press any key" in view on every size; the clear afterwards takes the whole
// screen.
struct screen_size {
    int rows, cols;
};

// The fixture adds nothing of its own; it ties the screen size to the test as its parameter.
class adscreen_sizes : public testing::TestWithParam<screen_size> {};

TEST_P(adscreen_sizes, image_covers_the_screen_with_its_key_hint_in_view)
{
    const int rows = GetParam().rows, cols = GetParam().cols;
    vpc::config c = waiting_config();
    c.rows = rows;
    c.cols = cols;
    c.initial = marked_screen(rows, cols);
    vpc::virtual_pc waiting(c);
    ASSERT_TRUE(waiting.run(adscreen::run).stopped);
    // This makes sure that the machine really took the size asked for, before rows is used to walk
    // its screen.
    ASSERT_EQ(waiting.vid().rows, rows);

    // Where the image went, found by its hint.
    const std::string hint = "press any key";
    int at_row = 0, at_col = 0;
    bool found = false;
    std::vector<std::string> text = vpc::dump_rows(waiting, "text");
    for (int r = 0; r < rows && !found; r++) {
        size_t at = text[size_t(r)].find(hint);
        if (at != std::string::npos) {
            found = true;
            // Subtracting the hint's place in the image gives the screen position of image cell
            // (0,0), which is negative when the top or left is cut off. A hint from image row 22
            // found on screen row 11 gives -11. The offset in the string serves as a column
            // because only blanks stand before the hint.
            at_row = r - adscreen::hint_row;
            at_col = int(at) - adscreen::hint_col;
        }
    }
    ASSERT_TRUE(found) << "the key hint is not in view";
    // The exact place is checked only on an axis with room for the whole image: 43 rows give (43 -
    // 25) / 2 = 9, and 132 columns give 26. On a smaller axis the hint decides the origin, and the
    // cells below must agree with it.
    if (rows >= image_rows) {
        EXPECT_EQ(at_row, (rows - image_rows) / 2);
    }
    if (cols >= image_cols) {
        EXPECT_EQ(at_col, (cols - image_cols) / 2);
    }

    for (int r = 0; r < rows; r++)
        for (int col = 0; col < cols; col++) {
            // These are the coordinates within the image. Outside 0 to 24 and 0 to 79 the screen
            // must show plain blanks, so the starting marks may not survive around the image
            // either.
            const int ir = r - at_row, ic = col - at_col;
            pc::cell want = pc::cell{' ', blank_attr};
            if (ir >= 0 && ir < image_rows && ic >= 0 && ic < image_cols) {
                // The image is stored row by row with two bytes to a cell, the character first and
                // then the attribute. Cell (1,0) is therefore at byte 160.
                const uint8_t* p = adscreen::image + (size_t(ir) * image_cols + size_t(ic)) * 2;
                want = pc::cell{p[0], p[1]};
            }
            ASSERT_EQ(cell_at(waiting, r, col), want) << r << "," << col;
        }

    vpc::config k = key_config("Space");
    k.rows = rows;
    k.cols = cols;
    k.initial = c.initial;
    vpc::virtual_pc m(k);
    EXPECT_EQ(m.run(adscreen::run).exit_code, 21);
    // The farewell check needs rows 0 to 3, the last one for the cursor. On the screens of one and
    // two rows only the exit code is checked.
    if (rows > 3)
        expect_farewell_screen(m);
}

// The sizes cover extra rows alone, extra rows and columns together, both axes cut, and rows cut
// to two and to one while the columns fit exactly.
INSTANTIATE_TEST_SUITE_P(sizes, adscreen_sizes,
                         testing::Values(screen_size{43, 80}, screen_size{50, 80},
                                         screen_size{43, 132}, screen_size{20, 60},
                                         screen_size{12, 40}, screen_size{2, 80},
                                         screen_size{1, 80}));

// Any key ends the wait, Ctrl-C too (the console read does not check for a
// break); of an extended key the scan code stays for the next console read.
struct key_case {
    // The key's name serves both as the input event and, after a small change, as the name of the
    // test.
    const char* key;
    int pending_scan;  // -1: nothing left
};

class adscreen_keys : public testing::TestWithParam<key_case> {};

TEST_P(adscreen_keys, any_key_ends_the_wait)
{
    vpc::virtual_pc m(key_config(GetParam().key));
    vpc::result res = m.run(adscreen::run);
    EXPECT_FALSE(res.stopped);
    EXPECT_EQ(res.exit_code, 21);
    expect_farewell_screen(m);
    // The program reads the console once, so the second half of an extended key is still waiting
    // when it exits. F1 leaves 3Bh, while a plain key such as Space leaves -1.
    EXPECT_EQ(m.dos.pending_scan, GetParam().pending_scan);
}

INSTANTIATE_TEST_SUITE_P(keys, adscreen_keys,
                         testing::Values(key_case{"Space", -1}, key_case{"Enter", -1},
                                         key_case{"Esc", -1}, key_case{"C-c", -1},
                                         key_case{"F1", 0x3B}, key_case{"F10", 0x44},
                                         key_case{"KpUp", 0x48}, key_case{"Del", 0x53}),
                         [](const testing::TestParamInfo<key_case>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so C-c becomes C_c. The names must also differ from each
                             // other, which the distinct keys ensure.
                             std::string name = info.param.key;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

}  // namespace
