// kliv's two terminal ways out on the virtual PC. The fatal error box: golden
// screens of the five memory boxes and of the empty /E() box, its one key,
// exit code 201 and the screen and cursor given back. The Ctrl-Break box: its
// golden screen from every wait, the beep, the cursor on row 15 in its start
// shape, exit code 200; one box for two breaks; the break handed on with /A.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "kliv_fixture.h"
#include "pc/video.h"
#include "screen/kit_state.h"

namespace {

using namespace kliv_test;

// Rows of a golden screen from row `top` on: the text as vpc dumps it
// (UTF-8), and one letter a cell for the attribute: F 4Fh (error frame and
// title), E 4Eh (error box inside), Y 1Eh (break frame), W 1Fh (break box
// inside), blank 07h. Every other row is blank in 07h.
struct golden_rows {
    int top;
    std::vector<std::string> text, attrs;
};

const char* hex_of(char code)
{
    switch (code) {
    case 'F': return "4f";
    case 'E': return "4e";
    case 'Y': return "1e";
    case 'W': return "1f";
    default: return "07";
    }
}

// Pads UTF-8 text with blanks to 80 characters.
std::string padded(const std::string& utf8)
{
    size_t chars = 0;
    for (unsigned char ch : utf8)
        if ((ch & 0xC0) != 0x80)
            chars++;
    return utf8 + std::string(chars < 80 ? 80 - chars : 0, ' ');
}

void expect_golden(const vpc::virtual_pc& m, const golden_rows& g)
{
    const std::vector<std::string> text = m.screen_text(), attrs = m.screen_attrs();
    ASSERT_EQ(text.size(), 25u);
    for (int r = 0; r < 25; r++) {
        int i = r - g.top;
        bool in_box = i >= 0 && i < int(g.text.size());
        std::string want_attrs, codes = in_box ? g.attrs[size_t(i)] : "";
        codes.resize(80, ' ');
        for (char code : codes)
            want_attrs += hex_of(code);
        EXPECT_EQ(text[size_t(r)], padded(in_box ? g.text[size_t(i)] : "")) << "text of row " << r;
        EXPECT_EQ(attrs[size_t(r)], want_attrs) << "attributes of row " << r;
    }
}

// --- golden screens, each checked against the box rules: W the widest line,
// the interior W + 4 columns from column 40 - (W + 4) / 2 on rows 6 to 8,
// the frame one cell outside it, each line centred at (W + 4) / 2 - length /
// 2, the title from column (W + 6) / 2 - 8 right of the left frame (32 for
// every width).

// index 3: widest line 45, interior 49 columns from column 16, frame columns 15-65
const golden_rows box_3 = {5,
    {
        "               ╔═════════════════════════════════════════════════╗",
        "               ║                  Memory Error                   ║",
        "               ║  I cannot allocate the System Variable Buffer.  ║",
        "               ║               Program Terminated                ║",
        "               ╚════════════════╡ press any key ╞════════════════╝",
    },
    {
        "               FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
        "               FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "               FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "               FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "               FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    }};
// index 4: widest line 39, interior 43 columns from column 19, frame columns 18-62
const golden_rows box_4 = {5,
    {
        "                  ╔═══════════════════════════════════════════╗",
        "                  ║               Memory Error                ║",
        "                  ║  I cannot allocate the Temporary Buffer.  ║",
        "                  ║            Program Terminated             ║",
        "                  ╚═════════════╡ press any key ╞═════════════╝",
    },
    {
        "                  FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
        "                  FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                  FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                  FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                  FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    }};
// index 5: widest line 34, interior 38 columns from column 21, frame columns 20-59
const golden_rows box_5 = {5,
    {
        "                    ╔══════════════════════════════════════╗",
        "                    ║             Memory Error             ║",
        "                    ║  I cannot allocate the Hold Buffer.  ║",
        "                    ║          Program Terminated          ║",
        "                    ╚═══════════╡ press any key ╞══════════╝",
    },
    {
        "                    FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
        "                    FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                    FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                    FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                    FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    }};
// index 6: widest line 33, interior 37 columns from column 22, frame columns 21-59
const golden_rows box_6 = {5,
    {
        "                     ╔═════════════════════════════════════╗",
        "                     ║            Memory Error             ║",
        "                     ║  I cannot allocate the Key Buffer.  ║",
        "                     ║         Program Terminated          ║",
        "                     ╚══════════╡ press any key ╞══════════╝",
    },
    {
        "                     FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
        "                     FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                     FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                     FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                     FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    }};
// index 7: widest line 33, interior 37 columns from column 22, frame columns 21-59
const golden_rows box_7 = {5,
    {
        "                     ╔═════════════════════════════════════╗",
        "                     ║            Memory Error             ║",
        "                     ║  I cannot allocate the Run Buffer.  ║",
        "                     ║         Program Terminated          ║",
        "                     ╚══════════╡ press any key ╞══════════╝",
    },
    {
        "                     FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
        "                     FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                     FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                     FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                     FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    }};
// index 1: widest line 54, interior 58 columns from column 11, frame columns 10-69
const golden_rows box_1 = {5,
    {
        "          ╔══════════════════════════════════════════════════════════╗",
        "          ║  An empty EXEC command was found using the /E() switch.  ║",
        "          ║         This switch requires a DOS Command in the        ║",
        "          ║    parentheses.  See ZIVARUR.COM for more information.   ║",
        "          ╚═════════════════════╡ press any key ╞════════════════════╝",
    },
    {
        "          FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
        "          FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "          FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "          FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "          FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    }};

// The break box: interior rows 10-11, columns 22-57; frame rows 9-12,
// columns 21-58; the two lines from columns 24 and 31.
const golden_rows break_box = {9,
    {
        "                     ╔════════════════════════════════════╗",
        "                     ║  Control-Break Interrupt Detected  ║",
        "                     ║         KLIV Leaving...BYE!        ║",
        "                     ╚════════════════════════════════════╝",
    },
    {
        "                     YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",
        "                     YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWY",
        "                     YWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWY",
        "                     YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY",
    }};

vpc::config errors_config(const std::string& tail, const std::string& events, uint32_t limit)
{
    vpc::config c = config_with(events, limit);
    c.tail = tail;
    c.cursor_row = 10;
    c.cursor_col = 3;
    return c;
}

// The cursor's start shape in these runs: lines 6 to 7, shown.
void give_start_shape(vpc::virtual_pc& m)
{
    m.vid().cursor_start = 6;
    m.vid().cursor_end = 7;
}

void expect_start_shape(vpc::virtual_pc& m, int row, int col)
{
    EXPECT_TRUE(pc::video_cursor_visible(m.vid()));
    EXPECT_EQ(m.vid().cursor_start, 6);
    EXPECT_EQ(m.vid().cursor_end, 7);
    EXPECT_EQ(m.vid().cursor[0].row, row);
    EXPECT_EQ(m.vid().cursor[0].col, col);
}

// --- the fatal error box ----------------------------------------------------------

struct box_case {
    const char* name;
    const char* tail;
    int fail_alloc;
    const golden_rows& box;
};

const box_case box_cases[] = {
    {"System Variable Buffer", "", 1, box_3},
    {"Temporary Buffer", "", 2, box_4},
    {"Hold Buffer", "", 3, box_5},
    {"Key Buffer", "", 4, box_6},
    {"Run Buffer", "", 5, box_7},
    // The command line is read after the buffers: /Q cannot hide the box.
    {"Hold Buffer with /Q", " /Q", 3, box_5},
    {"an empty /E()", " /E()", 0, box_1},
};

TEST(kliv_errors, each_fatal_box_as_it_waits_for_its_key)
{
    for (const box_case& bc : box_cases) {
        SCOPED_TRACE(bc.name);
        vpc::config c = errors_config(bc.tail, "", 50);
        c.fail_alloc = bc.fail_alloc;
        vpc::virtual_pc m(c);
        give_start_shape(m);
        ASSERT_TRUE(m.run(kliv::run).stopped);
        expect_golden(m, bc.box);
        EXPECT_FALSE(pc::video_cursor_visible(m.vid()));
    }
}

TEST(kliv_errors, a_key_takes_the_box_away_and_ends_with_201)
{
    for (const box_case& bc : box_cases) {
        for (const char* key : {"key:Enter", "key:F1"}) {
            SCOPED_TRACE(std::string(bc.name) + " " + key);
            vpc::config c = errors_config(bc.tail, std::string("wait:20 ") + key, 100);
            c.fail_alloc = bc.fail_alloc;
            c.initial = marked_screen(25, 80);
            vpc::virtual_pc m(c);
            give_start_shape(m);
            vpc::result r = m.run(kliv::run);
            EXPECT_FALSE(r.stopped);
            EXPECT_EQ(r.exit_code, 201);
            EXPECT_GE(r.ticks, 20u);
            EXPECT_LE(r.ticks, 21u);
            EXPECT_EQ(all_cells(m), c.initial);
            expect_start_shape(m, 10, 3);
        }
    }
}

TEST(kliv_errors, a_key_typed_ahead_ends_the_box_at_once)
{
    vpc::config c = errors_config("", "key:x key:y", 100);
    c.fail_alloc = 2;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 201);
    EXPECT_EQ(r.ticks, 0u);
    pc::key_code k;
    ASSERT_TRUE(m.key_peek(k));  // the box took one key, the x
    EXPECT_EQ(k.ch, 'y');
}

// The copy of the cells under the prompt is taken from memory at the layout,
// the allocation after the five working buffers: without it the run ends
// through the memory error box, before anything of the prompt is drawn.
const golden_rows box_9 = {5,
    {
        "                   ╔════════════════════════════════════════╗",
        "                   ║              Memory Error              ║",
        "                   ║  I cannot allocate the Screen Buffer.  ║",
        "                   ║           Program Terminated           ║",
        "                   ╚════════════╡ press any key ╞═══════════╝",
    },
    {
        "                   FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
        "                   FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                   FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                   FEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEF",
        "                   FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF",
    }};

TEST(kliv_errors, no_memory_for_the_prompt_area_copy_ends_through_the_memory_box)
{
    vpc::config c = errors_config(" boxed", "", 50);
    c.fail_alloc = 6;
    vpc::virtual_pc waiting(c);
    ASSERT_TRUE(waiting.run(kliv::run).stopped);
    expect_golden(waiting, box_9);

    c = errors_config(" boxed", "wait:20 key:Enter", 100);
    c.fail_alloc = 6;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 201);
}

// --- the break ----------------------------------------------------------------------

TEST(kliv_errors, a_break_in_any_wait_leaves_the_break_box_and_ends_with_200)
{
    struct break_case {
        const char* tail;
        const char* events;
    } cases[] = {
        {"", "wait:30 break"},
        {"", "wait:30 key:C-c"},
        {" /W30 /Z112 Framed", "wait:30 break"},  // the frame and shadow are cleared too
        {" /P", "wait:30 break"},
        {" /N", "wait:30 break"},
        {" /KYN", "wait:30 break"},
        {" /T5", "wait:30 break"},
        {" /H15:45:*", "wait:20 key:x wait:10 break"},  // keys are left alone, a break is not
        {" /FNOFILE.TXT", "wait:30 break"},
    };
    for (const auto& bc : cases) {
        SCOPED_TRACE(std::string(bc.tail) + " / " + bc.events);
        vpc::config c = errors_config(bc.tail, bc.events, 200);
        c.initial = marked_screen(25, 80);
        c.trace = true;
        vpc::virtual_pc m(c);
        give_start_shape(m);
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.exit_code, 200);
        // The screen cleared, the box left on it.
        expect_golden(m, break_box);
        // Below the box, in the shape the cursor had at start.
        expect_start_shape(m, 15, 0);
        // Half a second of 450 Hz (nine tick boundaries), once.
        std::vector<std::pair<uint32_t, int>> t = tones(r);
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[0].second, 450);
        EXPECT_GE(t[0].first, 30u);
        EXPECT_LE(t[0].first, 31u);
        EXPECT_EQ(t[1].second, 0);
        EXPECT_GE(t[1].first, t[0].first + 8);
        EXPECT_LE(t[1].first, t[0].first + 9);
        EXPECT_FALSE(screen::kit_of(m).mouse_hooked);
    }
}

TEST(kliv_errors, a_second_break_during_the_farewell_changes_nothing)
{
    vpc::config c = errors_config("", "wait:30 break wait:3 break wait:3 key:C-c", 200);
    c.trace = true;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 200);
    EXPECT_EQ(tones(r).size(), 2u);
    expect_golden(m, break_box);
    // From the handler's first step on, breaks are ignored.
    EXPECT_EQ(m.dos.on_break, pc::break_action::ignore);
}

TEST(kliv_errors, a_break_at_the_fatal_box_gives_the_break_box)
{
    // Breaks reach the handler once it is installed: from the /E() box (the
    // memory boxes come before it).
    vpc::config c = errors_config(" /E()", "wait:20 break", 200);
    c.initial = marked_screen(25, 80);
    vpc::virtual_pc m(c);
    give_start_shape(m);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 200);
    expect_golden(m, break_box);
    expect_start_shape(m, 15, 0);
}

TEST(kliv_errors, with_abort_batch_the_break_is_handed_on_after_the_box)
{
    vpc::config c = errors_config(" /A", "wait:30 break", 200);
    c.trace = true;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    // The virtual PC's default action ends the program as the C library's does.
    EXPECT_EQ(r.exit_code, 3);
    expect_golden(m, break_box);
    std::vector<std::pair<uint32_t, int>> t = tones(r);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].second, 450);
    EXPECT_EQ(t[1].second, 0);
    bool handed_on = false;
    for (const std::string& line : r.log)
        handed_on = handed_on || line == "trace " + std::to_string(t[1].first) + " break handed on";
    EXPECT_TRUE(handed_on);
}

}  // namespace
