// The on-line help ("kliv /?") on the virtual PC: the switch summary when no
// help file is found, the topic menu over the library screens of KLIV.HLP,
// its keys, the search order of the help file, and error box 8.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "kliv/p_help.h"
#include "pc/video.h"
#include "screen/library.h"
#include "tests/help_golden.h"
#include "tools/hlp_writer.h"

namespace {

namespace fs = std::filesystem;

// KLIV_BUILD_DIR is a macro the build must define as a string; the file has to be built before the
// tests that copy it run.
const std::string built_help = std::string(KLIV_BUILD_DIR) + "/KLIV.HLP";

// Folders of drive C: for one test, removed at the end.
struct drive {
    // A host path with no slash at its end, so the methods add "/" themselves. help_config passes
    // it on as the folder that stands for drive C:.
    std::string dir;
    // The folder is named after the running test, so a drive can be made only while a test runs. A
    // second drive in the same test would get the same folder and empty it.
    drive()
        : dir(testing::TempDir() + "online_help_" +
              testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        // A run that broke off before the destructor leaves its folder behind, and a stale
        // KLIV.HLP in it would change which file the search finds.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~drive() { fs::remove_all(dir); }
    // Puts the file at a DOS path of the drive ("HELP\KLIV.HLP").
    void put(const std::string& dos_path, const std::vector<uint8_t>& bytes) const
    {
        // For "HELP\KLIV.HLP" the copy becomes "HELP/KLIV.HLP", which lands in the folder HELP
        // below dir.
        std::string p = dos_path;
        for (char& ch : p)
            if (ch == '\\')
                ch = '/';
        // An ofstream does not create folders, so the parent must exist before the file is opened.
        fs::create_directories(fs::path(dir + "/" + p).parent_path());
        // Truncating lets a test put a second file at the same path in place of the first, as the
        // error box test does. Binary mode keeps the bytes from newline translation.
        std::ofstream out(dir + "/" + p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The ASSERT inside leaves this method and not the test that called it: after a failure the
    // test goes on with a drive that lacks the file.
    void put_built(const std::string& dos_path) const
    {
        std::ifstream in(built_help, std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration. A file that
        // cannot be opened gives no bytes, which the next line reports with its path.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_FALSE(bytes.empty()) << built_help;
        put(dos_path, bytes);
    }
    // Makes a folder with nothing in it, for a PATH entry or a current directory that exists but
    // holds no help file.
    void mkdir(const std::string& name) const { fs::create_directories(dir + "/" + name); }
};

// A small library whose screens each show one line of text.
std::vector<uint8_t> library_of(const std::vector<std::pair<std::string, std::string>>& screens)
{
    std::vector<hlp::screen_source> sources;
    for (const auto& [name, text] : screens) {
        hlp::screen_source s;
        s.name = name;
        // Rows 3 to 5 and columns 11 to 50 are 3 by 40 cells, the same as the image size set
        // below, so the view holds the whole image.
        s.top = 3, s.left = 11, s.bottom = 5, s.right = 50;
        s.fg = 15, s.bg = 2;
        s.border = 0, s.border_fg = 15, s.border_bg = 2;
        s.rows = 3, s.cols = 40;
        // 3 rows of 40 make 120 cells. Attribute 2Fh is foreground 15 on background 2, the colours
        // set above.
        s.cells.assign(120, pc::cell{' ', 0x2F});
        // Cell 40 is the first of the middle row. A text over 40 characters would run on into the
        // last row, and one over 80 would write past the end of the vector.
        for (size_t i = 0; i < text.size(); i++)
            s.cells[40 + i].ch = uint8_t(text[i]);
        sources.push_back(s);
    }
    std::vector<uint8_t> out;
    std::string error;
    // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(hlp::write_library(sources, out, error)) << error;
    return out;
}

// With no events the program is left waiting for a key until the limit ends the run, and the
// result then has stopped set. Many tests rely on this to look at a screen while it still stands.
vpc::config help_config(const drive& d, const std::string& events = "",
                        const std::string& tail = " /?")
{
    vpc::config c;
    c.tail = tail;
    c.files = d.dir;
    c.limit = 600;
    std::string error;
    EXPECT_TRUE(vpc::parse_events(events, c.input, error)) << error;
    return c;
}

// The newline after each row keeps a search from matching across the end of one row and the start
// of the next.
std::string screen_text(const vpc::virtual_pc& m)
{
    std::string all;
    for (const std::string& row : m.screen_text())
        all += row + "\n";
    return all;
}

// The text must stand within one row. Frame characters are to be given as Unicode, as the error
// box test does, and not as code page 437 bytes.
bool shows(const vpc::virtual_pc& m, const std::string& text)
{
    return screen_text(m).find(text) != std::string::npos;
}

// The menu as it stands with no key pressed, for comparing after a topic.
std::vector<pc::cell> menu_screen(const drive& d)
{
    // The drive must already hold a KLIV.HLP that the search finds, or the summary is drawn in
    // place of the menu.
    vpc::virtual_pc m(help_config(d));
    m.run(kliv::run);
    const pc::cell* p = pc::video_page(m.screen(), 0);
    // The cells are copied out because the page belongs to the machine, which is gone when this
    // function returns.
    return std::vector<pc::cell>(p, p + 25 * 80);
}

// Reads page 0 as 25 rows of 80, so it fits the default screen size; the test with small screens
// works out its own offsets.
std::vector<pc::cell> cells_of(const vpc::virtual_pc& m)
{
    const pc::cell* p = pc::video_page(m.screen(), 0);
    return std::vector<pc::cell>(p, p + 25 * 80);
}

// --- the summary -------------------------------------------------------------------

// The summary's rows as code page 437 bytes, from column 6.
std::vector<std::string> summary_rows()
{
    const std::string h(1, '\xC4');
    auto times = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; i++)
            r += s;
        return r;
    };
    const std::string v = "\xB3";
    // Each text is 65 characters wide and gets a side piece at both ends, which makes the 67 of
    // the wide rows.
    const char* switches[] = {
        "  /A - Abort Batch file on ^C       /M - Message Output          ",
        "  /B - Coloring the Dots            /N - No Screen Output        ",
        "  /C - Setting Text Colors          /O - Specify Window Border   ",
        "  /D - Delay                        /P - Pause the Scrolling     ",
        "  /DOS - Emulate the DOS Prompt     /Q - Quite Error Messages    ",
        "  /E() - Execute a DOS Command      /S - Adding Sound            ",
        "  /F - Display File                 /T - Set TimeOut             ",
        "  /G - Set the Cycle Gap            /V - Version Information     ",
        "  /H - Wait for this Hour           /W - Enable Windows          ",
        "  /I - Ignore Environment Variable  /X - Clear and Center Prompt ",
        "  /J - Continuous \"Jingle\"          /Y - Specify the Dot Type    ",
        "  /K - Specific Key Request         /Z - Add Shadow to window    ",
        "  /L - Location of Prompt                                        ",
    };
    std::vector<std::string> rows;
    // The title box stands on the wide frame: its corners are at offsets 19 and 48, and the C1h
    // pieces of the third row meet them at 1 + 18 = 19 and 19 + 1 + 28 = 48.
    rows.push_back(std::string(19, ' ') + "\xDA" + times(h, 28) + "\xBF");
    rows.push_back(std::string(19, ' ') + v + "....COMMAND LINE SUMMARY...." + v);
    rows.push_back("\xDA" + times(h, 18) + "\xC1" + times(h, 28) + "\xC1" + times(h, 17) + "\xBF");
    rows.push_back(v + std::string(65, ' ') + v);
    for (const char* s : switches)
        rows.push_back(v + s + v);
    rows.push_back(v + std::string(65, ' ') + v);
    rows.push_back("\xC0" + times(h, 65) + "\xD9");
    return rows;
}

// Checks the whole screen cell by cell, colours included, then the cursor. The expected picture
// comes from summary_rows, apart from the stored golden file.
TEST(online_help, no_help_file_anywhere_gives_the_summary_and_exit_zero_at_once)
{
    drive d;
    // TOOLS exists but is empty and NOWHERE does not exist, so the search has to get past both
    // kinds of PATH entry.
    d.mkdir("TOOLS");
    vpc::config c = help_config(d);
    c.env = {"PATH=C:\\TOOLS;C:\\NOWHERE"};
    c.attr = 0x1E;  // the summary clears the screen to 07h
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(r.stopped);
    EXPECT_LT(r.ticks, 5u) << "the summary waits for nothing";
    golden::compare(m, "online_summary.txt");

    // The nineteen rows, column for column, light green on black.
    const std::vector<std::string> want = summary_rows();
    ASSERT_EQ(want.size(), 19u);
    for (int row = 0; row < 25; row++) {
        // Rows 4 to 22 are the nineteen rows of the summary; the rows above and below are expected
        // blank.
        const bool in = row >= 4 && row <= 22;
        const std::string text = in ? want[size_t(row - 4)] : "";
        // Checks the expected table itself: the two rows of the title box are 19 + 30 = 49 long,
        // the others 67, so a slip in a text shows here and not as a wrong column later.
        ASSERT_EQ(text.size(), in ? (row <= 5 ? 49u : 67u) : 0u) << row;
        for (int col = 0; col < 80; col++) {
            // Blanks inside a row's text count as written. The 19 blanks left of the title box are
            // therefore expected in 0Ah, while cells past the end of the text stay 07h.
            const bool written = in && col >= 6 && col < 6 + int(text.size());
            const pc::cell want_cell{written ? uint8_t(text[size_t(col - 6)]) : uint8_t(' '),
                                     uint8_t(written ? 0x0A : 0x07)};
            // ASSERT stops at the first wrong cell, since one shifted row would otherwise report
            // dozens of failures.
            ASSERT_EQ(pc::video_at(m.screen(), 0, row, col), want_cell)
                << "row " << row << ", column " << col;
        }
    }
    // The second column of switches starts at column 43; the T pieces sit at 25 and 54.
    EXPECT_EQ(pc::video_at(m.screen(), 0, 8, 43).ch, '/');
    EXPECT_EQ(pc::video_at(m.screen(), 0, 6, 25).ch, 0xC1);
    EXPECT_EQ(pc::video_at(m.screen(), 0, 6, 54).ch, 0xC1);
    // The next output goes below the frame, with the cursor shown as it was.
    EXPECT_EQ(m.screen().cursor[0].row, 23);
    EXPECT_EQ(m.screen().cursor[0].col, 0);
    EXPECT_TRUE(pc::video_cursor_visible(m.screen()));
}

TEST(online_help, the_help_word_anywhere_in_the_tail_and_files_elsewhere_give_the_summary)
{
    // A library of another name, one in a folder that is not on PATH.
    drive d;
    d.put("HELP.HLP", library_of({{"GENERAL", "x"}}));
    d.put("ELSEWHERE\\KLIV.HLP", library_of({{"GENERAL", "x"}}));
    // The help word is tried alone, between words of a prompt, and after other switches; in each
    // case it must win over the rest of the tail and end with 0.
    for (const char* tail : {" /?", " say /? now", " /Q /?", " /v /?"}) {
        vpc::virtual_pc m(help_config(d, "", tail));
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 0) << tail;
        EXPECT_TRUE(shows(m, "....COMMAND LINE SUMMARY....")) << tail;
    }
}

// --- the menu ---------------------------------------------------------------------

TEST(online_help, the_menu_is_drawn_and_waits_for_a_topic)
{
    drive d;
    d.put_built("KLIV.HLP");
    // The arrows, F1 and a plain letter are no topics. Esc and Enter close a topic, but at the
    // menu they must not end the program either.
    vpc::config c = help_config(d, "wait:5 key:F1 wait:1 key:Up wait:1 key:Left wait:1 key:Right "
                                   "wait:1 key:Down wait:1 key:KpUp wait:1 key:q wait:1 key:Esc "
                                   "wait:1 key:Enter");
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_TRUE(r.stopped) << "keys that are no topic leave the menu waiting";
    golden::compare(m, "online_menu.txt");
    struct menu_text {
        int row, col;
        const char* text;
        uint8_t attr;
    };
    const menu_text texts[] = {
        {6, 31, "KLIV On-Line Help", 0x1E},     {7, 34, "Choose Topic", 0x1F},
        {9, 30, "A...General Information", 0x1B}, {10, 30, "B...Command Line", 0x1B},
        {11, 30, "C...System Variables", 0x1B},  {12, 30, "X...Abort Help", 0x1B},
    };
    for (const menu_text& t : texts)
        for (int i = 0; t.text[i]; i++) {
            EXPECT_EQ(pc::video_at(m.screen(), 0, t.row, t.col + i),
                      (pc::cell{uint8_t(t.text[i]), t.attr}))
                << t.text;
        }
    // Double top and right side, single left side and bottom, in white on blue;
    // blanks inside in light cyan on blue.
    const std::pair<std::pair<int, int>, uint8_t> frame[] = {
        {{5, 20}, 0xD5}, {{5, 40}, 0xCD}, {{5, 60}, 0xBB}, {{9, 20}, 0xB3},
        {{9, 60}, 0xBA}, {{13, 20}, 0xC0}, {{13, 40}, 0xC4}, {{13, 60}, 0xBD},
    };
    // These are the corners and the middle of each side of a box on rows 5 to 13 and columns 20 to
    // 60. The codes are code page 437; D5h, for one, joins a double top to a single side.
    for (const auto& [at, ch] : frame) {
        EXPECT_EQ(pc::video_at(m.screen(), 0, at.first, at.second), (pc::cell{ch, 0x1F}))
            << at.first << "," << at.second;
    }
    EXPECT_EQ(pc::video_at(m.screen(), 0, 8, 25), (pc::cell{' ', 0x1B}));
}

// Follows the keys through the menu: opening a topic, closing it, opening it again, and ending.
// The menu screen taken first is the reference that each closing must restore cell for cell.
TEST(online_help, the_topic_keys_open_their_screens_and_x_ends_on_row_eighteen)
{
    drive d;
    d.put_built("KLIV.HLP");
    const std::vector<pc::cell> menu = menu_screen(d);
    struct topic_case {
        const char* key;
        const char* heading;  // a text of the screen it opens
    };
    // F7, F8 and F9 have the keyboard scan codes 41h, 42h and 43h, which are also the codes of the
    // letters A, B and C, and they are expected to act as those letters.
    const topic_case cases[] = {
        {"A", "KLIV - a pause that tells your script how it ended"},
        {"a", "KLIV - a pause that tells your script how it ended"},
        {"F7", "KLIV - a pause that tells your script how it ended"},
        {"B", "The command line"},
        {"b", "The command line"},
        {"F8", "The command line"},
        {"C", "System variables"},
        {"c", "System variables"},
        {"F9", "System variables"},
    };
    for (const topic_case& c : cases) {
        vpc::virtual_pc m(help_config(d, std::string("wait:5 key:") + c.key));
        vpc::result r = m.run(kliv::run);
        // A stopped run with the heading on the screen means the topic was still open and waiting
        // when the limit came.
        EXPECT_TRUE(r.stopped) << c.key;
        EXPECT_TRUE(shows(m, c.heading)) << c.key << "\n" << screen_text(m);
        EXPECT_FALSE(pc::video_cursor_visible(m.screen())) << c.key;

        // Escape or Enter closes it over the menu, as often as it is opened.
        for (const char* close : {"Esc", "Enter", "KpEnter"}) {
            // Opens the same topic a second time and scrolls it before closing, so that neither an
            // earlier opening nor the scroll position may spoil the menu put back.
            const std::string again = std::string(" wait:1 key:") + c.key + " wait:1 key:PgDn";
            vpc::virtual_pc n(help_config(
                d, std::string("wait:5 key:") + c.key + " wait:1 key:End wait:1 key:" + close +
                       again + " wait:1 key:" + close));
            r = n.run(kliv::run);
            EXPECT_TRUE(r.stopped) << c.key << " " << close;
            EXPECT_TRUE(cells_of(n) == menu) << c.key << " " << close << "\n" << screen_text(n);
        }
    }
    // Shift-F5 has the scan code 58h, the code of the letter X, just as F7 stands for A.
    for (const char* x : {"X", "x", "S-F5"}) {
        // A topic is opened and closed first, so the cursor and the menu are checked after a topic
        // had hidden the one and covered the other.
        vpc::virtual_pc m(help_config(d, std::string("wait:5 key:B wait:1 key:Esc wait:1 key:") + x));
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped) << x;
        EXPECT_EQ(r.exit_code, 0) << x;
        EXPECT_EQ(m.screen().cursor[0].row, 18) << x;
        EXPECT_EQ(m.screen().cursor[0].col, 0) << x;
        EXPECT_TRUE(cells_of(m) == menu) << x << ": the menu stays";
        EXPECT_TRUE(pc::video_cursor_visible(m.screen())) << x << ": the cursor is given back";
    }
    // The directory is read for the first topic only: a second opening costs
    // fewer allocations than the first.
    auto allocations = [&](const std::string& keys) {
        // Counts the allocations of a whole run, so single runs can be compared only by their
        // differences.
        vpc::virtual_pc m(help_config(d, "wait:5 " + keys));
        m.run(kliv::run);
        return m.allocations();
    };
    // The base: menu and ending with no topic opened.
    const int none = allocations("key:x");
    const int once = allocations("key:A wait:1 key:Esc wait:1 key:x");
    const int twice = allocations("key:A wait:1 key:Esc wait:1 key:B wait:1 key:Esc wait:1 key:x");
    // once - none is the cost of the first topic with the directory, twice - once that of the
    // second topic alone. If the directory were read again, the two would come closer and this
    // could fail.
    EXPECT_GT(once - none, twice - once);
    // The second topic must still allocate something for its own screen; zero would mean it was
    // not loaded.
    EXPECT_GT(twice - once, 0);
}

// Each machine stops with the topic still open, so the screens compared are those after the last
// key of its list.
TEST(online_help, the_help_screens_scroll_over_the_menu)
{
    drive d;
    d.put_built("KLIV.HLP");
    // COMMAND opens at its top; End shows its last line, Home the top again.
    vpc::virtual_pc top(help_config(d, "wait:5 key:B"));
    top.run(kliv::run);
    vpc::virtual_pc end(help_config(d, "wait:5 key:B wait:1 key:End"));
    end.run(kliv::run);
    vpc::virtual_pc home(help_config(d, "wait:5 key:B wait:1 key:End wait:1 key:Home"));
    home.run(kliv::run);
    EXPECT_TRUE(shows(top, "The command line"));
    // The heading has to leave the view, which it does only because the image is taller than the
    // view; the test of the file's screens checks that height.
    EXPECT_FALSE(shows(end, "The command line"));
    EXPECT_TRUE(shows(end, "/F and /J look for the file in the current directory"));
    // Compared cell by cell and not by heading, so leftovers of the scrolling in the frame or in
    // the menu around it would show too.
    EXPECT_TRUE(cells_of(home) == cells_of(top));
    vpc::virtual_pc down(help_config(d, "wait:5 key:B wait:1 key:Down"));
    down.run(kliv::run);
    EXPECT_FALSE(cells_of(down) == cells_of(top));
}

// --- where the help file is found ------------------------------------------------------

TEST(online_help, the_current_directory_comes_before_path_and_path_before_the_data_folder)
{
    drive d;
    // Every copy has the same screen name with a different text, so the text on the screen after
    // key A tells which file was opened.
    d.put("WORK\\KLIV.HLP", library_of({{"GENERAL", "from the current directory"}}));
    d.put("BIN\\KLIV.HLP", library_of({{"GENERAL", "from the path"}}));
    d.put("LATER\\KLIV.HLP", library_of({{"GENERAL", "from later on the path"}}));
    d.put("DATA\\KLIV.HLP", library_of({{"GENERAL", "from the data folder"}}));
    d.mkdir("EMPTY");
    struct where_case {
        const char* cwd;
        const char* path;
        const char* data;
        const char* shown;
    };
    // Besides the order, the cases cover a PATH with an empty entry between two semicolons, a
    // folder that does not exist, and an entry that already ends in a backslash.
    const where_case cases[] = {
        {"C:\\WORK", "C:\\BIN", "", "from the current directory"},
        {"C:\\EMPTY", "C:\\BIN;C:\\LATER", "", "from the path"},
        {"C:\\EMPTY", "C:\\NONE;;C:\\LATER;C:\\BIN", "", "from later on the path"},
        {"C:\\EMPTY", "C:\\BIN\\", "", "from the path"},
        {"C:\\EMPTY", "C:\\NONE", "C:\\DATA", "from the data folder"},
        {"C:\\WORK", "", "C:\\DATA", "from the current directory"},
        {"C:\\EMPTY", "C:\\BIN", "C:\\DATA", "from the path"},
    };
    for (const where_case& c : cases) {
        // The data folder is set outside any machine and lasts from one run to the next, so each
        // case sets it, if only to an empty name.
        kliv::set_help_data_folder(c.data);
        vpc::config conf = help_config(d, "wait:5 key:A");
        conf.cwd = c.cwd;
        conf.env = {std::string("PATH=") + c.path};
        vpc::virtual_pc m(conf);
        m.run(kliv::run);
        EXPECT_TRUE(shows(m, c.shown)) << c.cwd << " " << c.path << "\n" << screen_text(m);
    }
    // Later tests in this process, and the failed search below, would otherwise still find the
    // copy in DATA.
    kliv::set_help_data_folder(nullptr);

    // The path found is a full one, with the drive.
    vpc::config conf = help_config(d);
    conf.cwd = "C:\\WORK";
    vpc::virtual_pc m(conf);
    char path[kliv::help_path_size];
    EXPECT_TRUE(kliv::find_help_file(m, path));
    EXPECT_STREQ(path, "C:\\WORK\\KLIV.HLP");
    conf.cwd = "C:\\EMPTY";
    vpc::virtual_pc n(conf);
    // The buffer still holds the path found before, so the empty string checked next shows that a
    // failed search clears it.
    EXPECT_FALSE(kliv::find_help_file(n, path));
    EXPECT_STREQ(path, "");
}

// --- error box 8 -------------------------------------------------------------------------

TEST(online_help, a_topic_that_cannot_be_shown_brings_error_box_eight)
{
    drive d;
    // The topic C asks for a screen named system, which this library lacks, while the file itself
    // is found and readable.
    d.put("KLIV.HLP", library_of({{"GENERAL", "general"}, {"COMMAND", "command"}}));
    const std::vector<pc::cell> menu = menu_screen(d);
    // A and B work; C is missing.
    vpc::virtual_pc m(help_config(d, "wait:5 key:A wait:1 key:Esc wait:1 key:B wait:1 key:Esc "
                                     "wait:1 key:C"));
    vpc::result r = m.run(kliv::run);
    EXPECT_TRUE(r.stopped) << "the box waits for a key";
    golden::compare(m, "online_error_box.txt");
    // The last two lines carry frame characters next to the text, so they are searched for in
    // Unicode.
    for (const char* line : {"Error loading KLIV.HLP", "Confirm that KLIV.HLP is either in the current",
                             "directory in in your PATH.", "\u2561 press any key \u255e"})
        EXPECT_TRUE(shows(m, line)) << line;

    // A key ends the run with 201; the box is gone, the menu is back. /Q does not
    // silence it, and no topic is tried again.
    for (const char* tail : {" /?", " /? /Q"}) {
        // C brings the box at tick 5 and the first A closes it. A is itself a topic key, so ending
        // with 201 and the bare menu shows that the box took the key and the menu did not.
        vpc::virtual_pc n(help_config(d, "wait:5 key:C wait:5 key:A wait:5 key:A", tail));
        r = n.run(kliv::run);
        EXPECT_FALSE(r.stopped) << tail;
        EXPECT_EQ(r.exit_code, 201) << tail;
        EXPECT_TRUE(cells_of(n) == menu) << tail << "\n" << screen_text(n);
    }
    // A file that is no library at all fails on the first topic.
    d.put("KLIV.HLP", std::vector<uint8_t>(100, 'x'));
    // The file is found by its name, so the menu comes up as usual; its contents are first looked
    // at when B is pressed.
    vpc::virtual_pc n(help_config(d, "wait:5 key:B wait:5 key:Space"));
    r = n.run(kliv::run);
    EXPECT_EQ(r.exit_code, 201);
}

// --- the help file's screens ------------------------------------------------------------------

std::vector<pc::cell> decoded(const screen::library_screen& s)
{
    // Needs a screen that is loaded and not yet released, because the packed data is read from it.
    // The cells returned are a copy and outlive the release.
    const size_t count = size_t(s.d.image_rows) * size_t(s.d.image_cols);
    // The image starts out as blanks in the screen's own blank colours, and count tells the
    // decoder how many cells there are to fill.
    std::vector<pc::cell> cells(count, pc::cell{' ', pc::make_attr(s.d.blank_fg, s.d.blank_bg)});
    screen::library_decode(s.packed, s.packed_length, cells.data(), int(count));
    return cells;
}

// Joins the rows with nothing between them and keeps the raw character codes, so a word may also
// match across the end of a row.
std::string text_of(const std::vector<pc::cell>& cells)
{
    std::string t;
    for (const pc::cell& c : cells)
        t += char(c.ch);
    return t;
}

// Guards the contents of the help file: a switch or variable dropped from its text fails here by
// name. It also keeps the colours readable and the screens tall enough to scroll.
TEST(online_help, the_help_file_holds_three_readable_screens_taller_than_their_view)
{
    drive d;
    d.put_built("KLIV.HLP");
    vpc::config c = help_config(d);
    vpc::virtual_pc m(c);
    struct screen_case {
        const char* name;
        std::vector<std::string> mentions;
    };
    std::vector<std::string> switches;
    for (const char* s : {"/A", "/B", "/C", "/D", "/E(", "/F", "/G", "/H", "/I", "/J", "/K", "/L",
                          "/M", "/N", "/O", "/P", "/Q", "/S", "/T", "/W", "/X", "/Y", "/Z",
                          "/DOS", "/V", "/?", "/C?", "/K??", "/X1", "/O0", "-2", "0-255",
                          "0-20", "0-65535", "0-43200", "19-15000", "1-255", "0-254", "1-16",
                          "0-23", "0-59", "[F1]", "[Enter]", "[Esc]", "[Tab]", "[Space]",
                          "[Bksp]", "$R", "$r", "--default"})
        switches.push_back(s);
    std::vector<std::string> variables;
    for (const char* v : {"$$", "$!", "$%", "$\\", "$D", "$M", "$Y", "$y", "$W", "$L", "$d", "$f",
                          "$U", "$H", "$m", "$S", "$T", "$t", "$N", "$i", "$I", "$Z", "$V", "$v",
                          "$n", "$P", "$p", "$C", "$c", "$B", "$E", "$FA", "$FB", "$FC", "$FK",
                          "$FM", "$FP"})
        variables.push_back(v);
    const screen_case cases[] = {
        {"general", {"ERRORLEVEL", "$?", "exit code", "201", "202", "151-162", "33-126", "13 27"}},
        {"command", switches},
        {"system", variables},
    };
    for (const screen_case& sc : cases) {
        screen::library_screen s;
        ASSERT_TRUE(screen::library_load(m, "C:\\KLIV.HLP", sc.name, s)) << sc.name;
        // Must hold for the 25 by 80 screen that the other tests of the menu use.
        ASSERT_TRUE(screen::library_view_fits(s.d, 25, 80)) << sc.name;
        // The view has bottom - top + 1 rows; an image no taller would leave End, PgDn and Down
        // with nothing to do.
        EXPECT_GT(s.d.image_rows, s.d.bottom - s.d.top + 1) << sc.name << " fits its view";
        const std::vector<pc::cell> cells = decoded(s);
        const std::string text = text_of(cells);
        for (const std::string& word : sc.mentions)
            EXPECT_NE(text.find(word), std::string::npos) << sc.name << " lacks " << word;
        // Blanks are passed over because their foreground colour is not seen.
        for (const pc::cell& cell : cells) {
            if (cell.ch == ' ')
                continue;
            EXPECT_NE(pc::attr_foreground(cell.attr), pc::attr_background(cell.attr)) << sc.name;
            EXPECT_FALSE(pc::attr_blinks(cell.attr)) << sc.name;
        }
        EXPECT_NE(s.d.title_fg, s.d.title_bg) << sc.name;
        EXPECT_NE(s.d.border_fg, s.d.border_bg) << sc.name;
        // The loaded screen is given back to the same machine that loaded it.
        screen::library_release(m, s);
    }
}

// The inside of the topic's double-line box on the screen, found from its
// bottom line (which carries the title): false when the box is not all on
// the screen.
bool view_box(const vpc::virtual_pc& m, int& top, int& left, int& bottom, int& right)
{
    const pc::video& v = m.screen();
    const pc::cell* p = pc::video_page(v, v.active_page);
    const std::vector<std::string> rows = m.screen_text();
    // Corners are looked up in the cells and not in the row strings, where a frame character takes
    // several bytes and an offset is no column.
    auto at = [&](int r, int c) { return p[r * v.cols + c].ch; };
    for (int r = 0; r < v.rows; r++) {
        if (rows[size_t(r)].find("Esc: back to the menu") == std::string::npos)
            continue;
        // c0 becomes the last C8h met going right, and c1 the first BCh that has a C8h to its
        // left; either stays -1 when there is none.
        int c0 = -1, c1 = -1;
        for (int c = 0; c < v.cols; c++) {
            if (at(r, c) == 0xC8)  // bottom-left corner
                c0 = c;
            if (at(r, c) == 0xBC && c0 >= 0 && c1 < 0)  // bottom-right corner
                c1 = c;
        }
        // Climbs from the bottom line while the left side goes on. It must stop at a top-left
        // corner; a side that runs off the top gives -1 and is turned down below.
        int r0 = r - 1;
        while (r0 >= 0 && c0 >= 0 && at(r0, c0) == 0xBA)  // the left side
            r0--;
        if (c0 < 0 || c1 < 0 || r0 < 0 || at(r0, c0) != 0xC9 || at(r0, c1) != 0xBB)
            return false;
        // The frame is left out: corners on rows 2 and 20 give the inside rows 3 to 19. The four
        // results are set here and nowhere earlier.
        top = r0 + 1, left = c0 + 1, bottom = r - 1, right = c1 - 1;
        return bottom >= top && right >= left;
    }
    // No row carries the title, so no topic is open or its bottom line is off the screen.
    return false;
}

// Compares what the box shows with the decoded image, at the first view, at the far corner and
// back at the near one, so that a cut view can still reach both ends of the image.
TEST(online_help, a_topic_on_a_small_screen_is_shown_cut_to_it_and_scrolls_to_every_cell)
{
    drive d;
    d.put_built("KLIV.HLP");
    struct {
        int rows, cols;
    } sizes[] = {{20, 60}, {24, 80}, {25, 80}, {20, 80}, {25, 60}};
    for (auto size : sizes) {
        for (const char* topic : {"A", "B", "C"}) {
            const char* name = topic[0] == 'A' ? "general" : topic[0] == 'B' ? "command" : "system";
            // The image as the file holds it.
            vpc::virtual_pc loader(help_config(d));
            // The image is loaded by a machine of its own, apart from the runs that draw it.
            screen::library_screen s;
            ASSERT_TRUE(screen::library_load(loader, "C:\\KLIV.HLP", name, s));
            const std::vector<pc::cell> image = decoded(s);
            // Sizes and start position are copied before the screen is released.
            const int image_rows = s.d.image_rows, image_cols = s.d.image_cols;
            const int start_row = s.d.first_row, start_col = s.d.first_col;
            screen::library_release(loader, s);
            // The first view, the last one, and back to the first.
            const char* moves[] = {"", " wait:1 key:End wait:1 key:C-End",
                                   " wait:1 key:End wait:1 key:C-End wait:1 key:Home wait:1 key:C-Home"};
            for (int k = 0; k < 3; k++) {
                const std::string where = std::to_string(size.rows) + "x" + std::to_string(size.cols) +
                                          " topic " + topic + " move " + std::to_string(k);
                vpc::config c = help_config(d, std::string("wait:5 key:") + topic + moves[k]);
                c.rows = size.rows;
                c.cols = size.cols;
                // Half the rows puts the cursor on the screen at each of the sizes, row 10 of 20
                // for instance.
                c.cursor_row = size.rows / 2;
                vpc::virtual_pc m(c);
                vpc::result r = m.run(kliv::run);
                EXPECT_TRUE(r.stopped) << where << ": the topic waits for its keys";
                EXPECT_FALSE(shows(m, "Error loading")) << where;
                int top, left, bottom, right;
                ASSERT_TRUE(view_box(m, top, left, bottom, right)) << where;
                const int view_rows = bottom - top + 1, view_cols = right - left + 1;
                // Has to stop the test: with a view larger than the image the loop below would
                // read outside the image.
                ASSERT_LE(view_rows, image_rows) << where;
                ASSERT_LE(view_cols, image_cols) << where;
                // After End and Ctrl-End the last row and column touch the edge of the view: an
                // image of 40 rows in a view of 14 would start at row 26.
                int first_row = k == 1 ? image_rows - view_rows : 0;
                int first_col = k == 1 ? image_cols - view_cols : 0;
                // An untouched topic opens at the position stored in the file, which need not be
                // the top left corner that Home and Ctrl-Home lead to.
                if (k == 0) {
                    first_row = start_row;
                    first_col = start_col;
                }
                const pc::cell* screen_cells = pc::video_page(m.screen(), m.screen().active_page);
                int wrong = 0;
                for (int y = 0; y < view_rows; y++)
                    for (int x = 0; x < view_cols; x++) {
                        pc::cell want = image[size_t(first_row + y) * size_t(image_cols) +
                                              size_t(first_col + x)];
                        // A cell with character code 0 in the image is expected as a blank on the
                        // screen, with its colours kept.
                        if (want.ch == 0)
                            want.ch = ' ';
                        // Steps by the width of this screen: with 60 columns, top 3 and left 5,
                        // the inside cell at row 1, column 2 is number 4 * 60 + 7 = 247.
                        pc::cell got = screen_cells[(top + y) * size.cols + left + x];
                        // Wrong cells are counted, so a misplaced view gives one failure with its
                        // number and not one for each cell.
                        wrong += got.ch != want.ch || got.attr != want.attr;
                    }
                EXPECT_EQ(wrong, 0) << where;
            }
        }
    }
}

}  // namespace
