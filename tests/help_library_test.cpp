// The help screen library on the virtual PC: the reader on libraries that the
// writer makes and on damaged copies of them, the packed-image decoder, the
// directory kept per file, and the help view moved by every key of its table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "pc/keys.h"
#include "pc/video.h"
#include "screen/keyboard.h"
#include "screen/library.h"
#include "tests/screen_fixture.h"
#include "tools/hlp_writer.h"

namespace {

using bytes = std::vector<uint8_t>;

// --- libraries ---------------------------------------------------------------

// The image cell at (r, c) tells its own place: the character its column, the
// attribute its row, so a view shows exactly where it stands.
pc::cell image_cell(int r, int c) { return pc::cell{uint8_t(0x21 + c), uint8_t(0x20 + r)}; }

// It is the attribute form of the fg 14 and bg 1 that patterned() sets: 1 * 16 + 14 = 0x1E.
// Changing those colours means changing this constant too.
constexpr uint8_t blank_attr = 0x1E;  // yellow on blue: the image's blank cells

// A 40 x 100 image shown in a 10 x 20 view whose interior starts at screen
// row 2, column 4, opening at image row 5, column 10 (all 0-based here).
hlp::screen_source patterned(const std::string& name, int rows = 40, int cols = 100)
{
    hlp::screen_source s;
    s.name = name;
    s.description = "about " + name;
    // Sources count rows and columns from 1 and include both ends: 12 - 3 + 1 = 10 rows and 24 - 5
    // + 1 = 20 columns. The reader gives the same places counted from 0, so top 3 becomes 2 and
    // first_row 6 becomes 5.
    s.top = 3, s.left = 5, s.bottom = 12, s.right = 24;
    s.first_row = 6, s.first_col = 11;
    s.fg = 14, s.bg = 1;
    s.border = 15, s.border_fg = 15, s.border_bg = 1;
    s.rows = rows, s.cols = cols;
    // Cells go in row by row, the order in which the tests index them. At 40 x 100 the characters
    // run from 0x21 to 0x84 and the attributes from 0x20 to 0x47, so neither byte wraps and a cell
    // can be turned back into its row and column. An image of more than 223 columns would repeat
    // characters.
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            s.cells.push_back(image_cell(r, c));
    return s;
}

bytes library_of(const std::vector<hlp::screen_source>& screens)
{
    bytes out;
    std::string error;
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand
    // in a function that returns bytes. After a failed write the test goes on with whatever out
    // holds.
    EXPECT_TRUE(hlp::write_library(screens, out, error)) << error;
    return out;
}

// Words are stored low byte first: the bytes 0x34 0x12 give 0x1234. The caller must keep at + 1
// inside the vector, as nothing is checked here.
uint16_t word_at(const bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
// The high word is widened before the shift; as a plain int a word of 0x8000 or more would be
// shifted into the sign bit.
uint32_t long_at(const bytes& b, size_t at) { return word_at(b, at) | uint32_t(word_at(b, at + 2)) << 16; }
// Only the low 16 bits of v are stored, so a larger value is cut without notice. set_long relies
// on this signature to pass its two halves.
void set_word(bytes& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void set_long(bytes& b, size_t at, uint32_t v)
{
    set_word(b, at, v & 0xFFFF);
    set_word(b, at + 2, v >> 16);
}

// Offset of the n-th directory entry of the chain, and of its screen record.
size_t entry_at(const bytes& b, int n)
{
    // Links are offsets from the start of the file. The walk does not look for the end of the
    // chain, so n must be below the number of entries, and a test that damages a link has to take
    // the offsets it needs before it overwrites that link.
    size_t at = long_at(b, screen::lib_header_first_entry);
    for (int i = 0; i < n; i++)
        at = long_at(b, at + screen::lib_entry_next);
    return at;
}
size_t record_at(const bytes& b, int n) { return long_at(b, entry_at(b, n) + screen::lib_entry_record); }

// Puts another packed image into the record, which must be the file's last.
void splice_packed(bytes& b, size_t record, const bytes& packed)
{
    // The packed image follows the fixed part of the record directly, and its old length is read
    // from the record to know how much to cut out. Everything behind it shifts when the new image
    // has another size, and no offsets are corrected, which is why the record has to be the last.
    // The new length must fit a word.
    const size_t at = record + screen::library_record_size;
    const size_t old = word_at(b, record + screen::lib_rec_packed_length);
    b.erase(b.begin() + long(at), b.begin() + long(at + old));
    b.insert(b.begin() + long(at), packed.begin(), packed.end());
    set_word(b, record + screen::lib_rec_packed_length, uint32_t(packed.size()));
}

// A folder of its own that is drive C:, removed at the end.
struct drive {
    std::string dir;
    // The folder is named after the running test, so tests do not share one, and it is emptied
    // first in case an interrupted run left files in it. Two drives alive at once in the same test
    // would be the same folder; the loops below make a new one per case only after the last is
    // destroyed.
    drive()
        : dir(testing::TempDir() + "help_library_" +
              testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~drive() { std::filesystem::remove_all(dir); }
    void put(const std::string& name, const bytes& b) const
    {
        // Binary mode keeps bytes such as 0x0A from being translated, and trunc replaces an
        // earlier file of the same name whole. The tests that spoil and restore LIB.HLP between
        // requests count on that replacement.
        std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
};

// --- runs ----------------------------------------------------------------------

// What the program of a run asks for, and what it saw.
struct request {
    std::vector<std::string> names;
    std::string library = "C:\\LIB.HLP";
    bool enhanced = true;
    // The index counts from 0. The function may change the global request itself, since
    // library_program reads the library name anew for each request.
    std::function<void(pc::machine&, size_t)> before;  // before the n-th request
};
struct outcome {
    std::vector<bool> shown;
    std::vector<screen::library_result> closed_by;
    bool kept = false;
};
// library_program receives nothing but the machine, so its orders and its findings pass through
// these two globals. show() sets both up for a run and takes the outcome out afterwards, so one
// run at a time can use them.
request asked;
outcome seen;

request asking(std::vector<std::string> names)
{
    request q;
    q.names = std::move(names);
    return q;
}

void library_program(pc::machine& m)
{
    if (asked.enhanced)
        screen::set_extended_keyboard(m, 1);
    for (size_t i = 0; i < asked.names.size(); i++) {
        // This must come before the library name is read below, because the callback may switch
        // asked.library for the request about to be made.
        if (asked.before)
            asked.before(m, i);
        screen::library_result result;
        // Both fields are set to -1 beforehand so that a result the call did not fill in is not
        // mistaken for a closing key.
        result.ch = result.scan = -1;
        // Success is told by the call returning the very pointer it was given. The call comes back
        // only when the view is closed or was refused, so a run that ends while a view is open
        // adds nothing to seen.shown.
        bool shown = screen::show_library_screen(m, asked.library.c_str(), asked.names[i].c_str(),
                                                 nullptr, &result, 0) == &result;
        seen.shown.push_back(shown);
        seen.closed_by.push_back(result);
    }
    // Asked while the program is still running and for the library name that is current by then,
    // which may differ from the one the run began with.
    seen.kept = screen::library_directory_kept(m, asked.library.c_str());
    m.exit(0);
}

vpc::event key_event(pc::key_code k)
{
    vpc::event e;
    e.kind = vpc::event_kind::key;
    e.key = k;
    return e;
}

vpc::event wait_event(uint32_t ticks)
{
    vpc::event e;
    e.ticks = ticks;
    return e;
}

pc::key_code named(const char* name)
{
    const pc::key_entry* k = pc::key_find(name);
    // An unknown name is reported as a test failure and yields an empty key code, so the null
    // pointer is not followed. Known names give the enhanced form of the key.
    EXPECT_NE(k, nullptr) << name;
    return k ? k->enhanced : pc::key_code{};
}

// A patterned screen over drive d, with these keys one tick apart.
vpc::config config_for(const drive& d, const std::vector<pc::key_code>& keys = {})
{
    // The starting screen is the pattern that screen_unchanged() builds again for its comparison,
    // so the two calls must use the same size.
    vpc::config c = screen_test::patterned(25, 80);
    c.files = d.dir;
    for (const pc::key_code& k : keys) {
        c.input.push_back(wait_event(1));
        c.input.push_back(key_event(k));
    }
    // Tests that look at an open view supply no closing key and expect the run to come back as
    // stopped. The limit keeps such a run, whose view would wait for a key without end, from
    // hanging the test.
    c.limit = 400;
    return c;
}

struct run_result {
    vpc::result r;
    outcome o;
};

run_result show(vpc::virtual_pc& m, request q)
{
    // The order matters: the request is in place and the old outcome is wiped before the run
    // starts, and the outcome is copied once it is over. A run cut off halfway then shows what it
    // alone recorded, not leftovers of the run before.
    asked = std::move(q);
    seen = outcome{};
    run_result out;
    out.r = m.run(library_program);
    out.o = seen;
    // Clearing the request drops its callback too. Callbacks capture locals of the test by
    // reference, and those are gone when the test returns.
    asked = request{};
    return out;
}

// Every cell of the 10 x 20 view at screen (2, 4) against the image from (row, col).
::testing::AssertionResult view_at(vpc::virtual_pc& m, int row, int col)
{
    // (row, col) is the image cell expected in the view's corner. With the corner at (5, 10), view
    // cell (0, 0) must be attribute 0x25 and character 0x2B. On a mismatch the two bytes are
    // turned back into an image place, so a view that moved wrongly reports where it went.
    for (int i = 0; i < 10; i++)
        for (int j = 0; j < 20; j++) {
            const pc::cell& got = pc::video_at(m.vid(), 0, 2 + i, 4 + j);
            const pc::cell want = image_cell(row + i, col + j);
            if (!(got == want)) {
                // Say where the view stands instead.
                return ::testing::AssertionFailure()
                       << "view cell (" << i << "," << j << ") is image cell ("
                       << int(got.attr) - 0x20 << "," << int(got.ch) - 0x21 << "), want ("
                       << row << "," << col << ") at the view's corner";
            }
        }
    return ::testing::AssertionSuccess();
}

bool screen_unchanged(vpc::virtual_pc& m)
{
    // This second machine is never run, so its page still holds the starting pattern. The
    // comparison covers the whole page, border ring included, and holds only for runs that began
    // from the 25 x 80 pattern of config_for().
    vpc::virtual_pc fresh(screen_test::patterned(25, 80));
    return screen_test::page_cells(m) == screen_test::page_cells(fresh);
}

// --- the reader --------------------------------------------------------------

TEST(help_library, the_writers_library_loads_each_screen_with_its_fields)
{
    hlp::screen_source a = patterned("ALPHA");
    a.title = "Alpha";
    a.title_position = 2;
    hlp::screen_source b = patterned("BETA", 12, 30);
    // The view covers the whole 12 x 30 image, so its first row and column can only be 1.
    b.top = 1, b.left = 1, b.bottom = 12, b.right = 30, b.first_row = 1, b.first_col = 1;
    drive d;
    d.put("LIB.HLP", library_of({a, b}));
    // No program runs on this machine; the loader is called on it directly, which lets the fields
    // be compared without opening a view.
    vpc::virtual_pc m(config_for(d));
    screen::library_screen s;
    ASSERT_TRUE(screen::library_load(m, "C:\\LIB.HLP", "alpha", s));
    // Places come back counted from 0, with bottom and right still inclusive (12 becomes 11, 24
    // becomes 23), while sizes, colours, border and title position are passed on unchanged.
    EXPECT_EQ(s.d.top, 2);
    EXPECT_EQ(s.d.left, 4);
    EXPECT_EQ(s.d.bottom, 11);
    EXPECT_EQ(s.d.right, 23);
    EXPECT_EQ(s.d.first_row, 5);
    EXPECT_EQ(s.d.first_col, 10);
    EXPECT_EQ(s.d.image_rows, 40);
    EXPECT_EQ(s.d.image_cols, 100);
    EXPECT_EQ(s.d.blank_fg, 14);
    EXPECT_EQ(s.d.blank_bg, 1);
    EXPECT_EQ(s.d.border, 15);
    EXPECT_EQ(s.d.title_position, 2);
    EXPECT_STREQ(s.title, "Alpha");
    std::vector<pc::cell> cells(4000, pc::cell{' ', blank_attr});
    // The decoder returns the number of cells it made, here 40 * 100 = 4000. The vector was filled
    // with blanks first, so a stream that ended early would show in the count and in the
    // comparison.
    EXPECT_EQ(screen::library_decode(s.packed, s.packed_length, cells.data(), 4000), 4000);
    EXPECT_TRUE(cells == a.cells);
    // The loaded screen is given back before the same variable is loaded again, since the next
    // load puts its own packed image there.
    screen::library_release(m, s);

    ASSERT_TRUE(screen::library_load(m, "C:\\LIB.HLP", "  Beta\t", s));
    EXPECT_EQ(s.d.image_rows, 12);
    EXPECT_EQ(s.d.bottom, 11);
    EXPECT_STREQ(s.title, "");
    screen::library_release(m, s);
}

// Each failure of the reader's list, on a copy of a good library damaged in
// one place: nothing is returned and the screen stays as it was.
TEST(help_library, the_file_begins_with_its_signature)
{
    const bytes b = library_of({patterned("ALPHA")});
    // ASSERT, because the next line would step past the end of a shorter vector.
    ASSERT_GE(b.size(), 20u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 20), "Screen Image Library");
}

TEST(help_library, every_damage_gives_failure_and_leaves_the_screen)
{
    // Two screens, so that BETA can only be reached through the link of the first entry. The cases
    // that damage the chain or the second record ask for BETA, the others for ALPHA.
    const bytes good = library_of({patterned("ALPHA"), patterned("BETA")});
    const size_t rec = record_at(good, 0);
    // Each case changes a fresh copy of the good library and then asks for one name. Leaving name
    // out asks for ALPHA, the first entry.
    struct damage_case {
        const char* what;
        std::function<void(bytes&)> damage;
        const char* name = "ALPHA";
    };
    const size_t length = good.size();
    // Offsets stand here as plain numbers. The header takes 32 bytes, with the version at 22 and
    // the first entry's offset at 24; the first entry begins at 32, with its record offset at +18
    // and its link at +28. In the record the view is at +18 to +24, the first row and column at
    // +26 and +28, the image size at +46 and +48, all counted from 1. The last start that fits is
    // row 40 - 10 + 1 = 31 and column 100 - 20 + 1 = 81, so 32 and 82 must fail.
    const damage_case cases[] = {
        {"no damage", [](bytes&) {}},
        {"header of 31 bytes", [](bytes& b) { b.resize(31); }},
        {"first entry inside the header", [](bytes& b) { set_long(b, 24, 31); }},
        {"first entry beyond the file", [=](bytes& b) { set_long(b, 24, uint32_t(length + 1)); }},
        {"further offset beyond the file", [=](bytes& b) { set_long(b, 28, uint32_t(length + 1)); }},
        {"signature", [](bytes& b) { b[19] = 'C'; }},
        {"signature in lower case", [](bytes& b) { std::memcpy(b.data(), "screen image library", 20); }},
        {"another library's signature", [](bytes& b) { std::memcpy(b.data(), "Help Screen Library!", 20); }},
        {"version 0101h", [](bytes& b) { set_word(b, 22, 0x0101); }},
        {"version 0001h", [](bytes& b) { set_word(b, 22, 0x0001); }},
        {"entry cut short", [](bytes& b) { b.resize(32 + 20); }},
        {"description cut short", [](bytes& b) { b.resize(32 + 32 + 2); }},
        {"name not in the directory", [](bytes&) {}, "GAMMA"},
        {"chain back to its start",
         [](bytes& b) { set_long(b, entry_at(b, 1) + 28, uint32_t(entry_at(b, 0))); }, "BETA"},
        {"entry whose next is itself",
         [](bytes& b) { set_long(b, entry_at(b, 1) + 28, uint32_t(entry_at(b, 1))); }, "BETA"},
        {"record beyond the file", [=](bytes& b) { set_long(b, 32 + 18, uint32_t(length + 10)); }},
        {"record cut short", [=](bytes& b) { set_long(b, 32 + 18, uint32_t(length - 40)); }},
        {"packed image cut short", [=](bytes& b) { b.resize(record_at(good, 1) + 100); },
         "BETA"},
        {"record's first word not 0", [=](bytes& b) { set_word(b, rec, 1); }},
        {"record's header length not 62", [=](bytes& b) { set_word(b, rec + 2, 61); }},
        {"record carries another name", [=](bytes& b) { b[rec + 5] = 'E'; }},
        {"view above the screen", [=](bytes& b) { set_word(b, rec + 18, 0); }},
        {"view left of the screen", [=](bytes& b) { set_word(b, rec + 20, 0); }},
        {"view below the screen", [=](bytes& b) { set_word(b, rec + 22, 26); }},
        {"view right of the screen", [=](bytes& b) { set_word(b, rec + 24, 81); }},
        {"view taller than the image", [=](bytes& b) { set_word(b, rec + 46, 9); }},
        {"view wider than the image", [=](bytes& b) { set_word(b, rec + 48, 19); }},
        {"first row 0", [=](bytes& b) { set_word(b, rec + 26, 0); }},
        {"first row past the last view", [=](bytes& b) { set_word(b, rec + 26, 32); }},
        {"first column past the last view", [=](bytes& b) { set_word(b, rec + 28, 82); }},
        {"image of more cells than a word counts",
         [=](bytes& b) {
             // 300 * 300 is 90000 cells, above the 65535 a word can hold. The view and its first
             // row and column still fit such an image, so the cell count is the only thing left to
             // refuse.
             set_word(b, rec + 46, 300);
             set_word(b, rec + 48, 300);
         }},
    };
    for (const damage_case& c : cases) {
        bytes b = good;
        c.damage(b);
        drive d;
        d.put("LIB.HLP", b);
        // Esc is queued for each case, as the undamaged library does open its view and needs a key
        // to close it. Refused requests leave the key unread.
        vpc::virtual_pc m(config_for(d, {pc::keys::esc}));
        run_result got = show(m, asking({c.name}));
        const bool want = std::string(c.what) == "no damage";
        // A request that fails must still return to the program: one entry is expected whether the
        // view was shown or not.
        ASSERT_EQ(got.o.shown.size(), 1u) << c.what;
        EXPECT_EQ(got.o.shown[0], want) << c.what;
        // This holds for the good library as well, because closing the view puts back what it
        // covered.
        EXPECT_TRUE(screen_unchanged(m)) << c.what;
    }
    // The views that just fit: the last rows and columns of the screen, the last view.
    const std::pair<const char*, std::function<void(bytes&)>> edges[] = {
        {"bottom on the last row", [=](bytes& b) { set_word(b, rec + 22, 25); }},
        {"right on the last column", [=](bytes& b) { set_word(b, rec + 24, 80); }},
        {"last view of rows", [=](bytes& b) { set_word(b, rec + 26, 31); }},
        {"last view of columns", [=](bytes& b) { set_word(b, rec + 28, 81); }},
    };
    // Each change keeps the rest valid. With bottom 25 the view has 23 rows and its last start is
    // 40 - 23 + 1 = 18, so first row 6 still fits; with right 80 it has 76 columns, the last start
    // is 25 and first column 11 fits.
    for (const auto& [what, change] : edges) {
        bytes b = good;
        change(b);
        drive d;
        d.put("LIB.HLP", b);
        vpc::virtual_pc m(config_for(d, {pc::keys::esc}));
        // at(0) throws if the request never returned, where an index would read outside the empty
        // vector.
        EXPECT_TRUE(show(m, asking({"ALPHA"})).o.shown.at(0)) << what;
    }
}

TEST(help_library, a_missing_file_and_memory_running_out_give_failure)
{
    drive d;
    {
        vpc::virtual_pc m(config_for(d, {pc::keys::esc}));
        EXPECT_FALSE(show(m, asking({"ALPHA"})).o.shown.at(0));
    }
    d.put("LIB.HLP", library_of({patterned("ALPHA")}));
    // Every allocation the load and the view make, failing in turn.
    int failed = 0;
    // Run n has its n-th allocation fail. The loop goes up until a run shows the screen, which
    // means n has passed the last allocation of the load and the view. This needs no fixed count,
    // so an allocation added later is covered by itself.
    for (int n = 1;; n++) {
        vpc::config c = config_for(d, {pc::keys::esc});
        c.fail_alloc = n;
        vpc::virtual_pc m(c);
        run_result got = show(m, asking({"ALPHA"}));
        if (got.o.shown.at(0))
            break;
        failed++;
        EXPECT_TRUE(screen_unchanged(m)) << "allocation " << n;
        // Ends the loop if the view never succeeds, which would otherwise go on forever.
        ASSERT_LT(n, 50);
    }
    EXPECT_GE(failed, 4);  // directory node, directory, packed image, title, cells, window
}

// The library with n more directory entries in front of its own, their
// names in ascending order ("T0000000" ...), each with a short description
// and a record offset nobody asks for.
bytes with_entries(bytes b, long n)
{
    // Taken before the header is overwritten: the last new entry has to link to it, or the
    // library's own screens would drop out of the chain.
    const uint32_t old_first = long_at(b, screen::lib_header_first_entry);
    const size_t first = b.size();
    char name[16];
    for (long i = 0; i < n; i++) {
        // The new entries are appended behind the library, so its existing offsets stay good.
        // Positions are kept as indexes because the resize can move the vector's storage.
        const size_t at = b.size();
        b.resize(at + screen::library_entry_size + 4, 0);
        std::snprintf(name, sizeof name, "T%07ld", i);
        // Names are stored as a length byte followed by the characters, without a closing zero.
        b[at + screen::lib_entry_name] = uint8_t(std::strlen(name));
        std::memcpy(&b[at + screen::lib_entry_name + 1], name, std::strlen(name));
        set_long(b, at + screen::lib_entry_record, 0);
        set_word(b, at + screen::lib_entry_text_length, 4);
        std::memcpy(&b[at + screen::library_entry_size], "text", 4);
        const bool last = i + 1 == n;
        // Each entry takes library_entry_size bytes and 4 of description, so the next one starts
        // right behind it. For a file of S bytes and n = 2 the header points to S, that entry to
        // the second one, and the second to the old first entry.
        set_long(b, at + screen::lib_entry_next,
                 last ? old_first : uint32_t(at + screen::library_entry_size + 4));
    }
    // With n = 0 nothing was appended and first is the end of the file, so the header must keep
    // its old offset.
    if (n > 0)
        set_long(b, screen::lib_header_first_entry, uint32_t(first));
    return b;
}

TEST(help_library, a_directory_of_a_hundred_thousand_sorted_names_loads_at_once)
{
    drive d;
    // Ascending names are the worst order for a plain binary tree, where each would hang below the
    // one before it. ALPHA comes behind all 100000 of them in the chain, so the reader has to get
    // through the whole of it.
    d.put("LIB.HLP", with_entries(library_of({patterned("ALPHA")}), 100000));
    vpc::virtual_pc m(config_for(d, {pc::keys::esc}));
    run_result got = show(m, asking({"ALPHA"}));
    EXPECT_EQ(got.o.shown, (std::vector<bool>{true}));
    EXPECT_TRUE(got.o.kept);
}

TEST(help_library, a_break_is_answered_while_a_long_directory_loads)
{
    // The break arrives before the request; a directory of a few entries
    // has no break check, a long one is checked as it loads: the C
    // library's default action ends the program (3) and nothing shows.
    drive d;
    d.put("LIB.HLP", with_entries(library_of({patterned("ALPHA")}), 20000));
    vpc::config c = config_for(d, {pc::keys::esc});
    vpc::event brk;
    brk.kind = vpc::event_kind::brk;
    // Placed in front of the wait and the Esc, so the break is the first event the machine gets.
    c.input.insert(c.input.begin(), brk);
    vpc::virtual_pc m(c);
    run_result got = show(m, asking({"ALPHA"}));
    EXPECT_EQ(got.r.exit_code, 3);
    // Empty rather than {false}: the program ended inside its first request, before the outcome
    // could be noted.
    EXPECT_TRUE(got.o.shown.empty());
}

TEST(help_library, no_first_entry_loads_an_empty_directory)
{
    bytes b = library_of({patterned("ALPHA")});
    // An offset of 0 means a library without entries and is accepted, unlike 31 in the damage
    // cases, which points into the header and makes the read fail.
    set_long(b, screen::lib_header_first_entry, 0);
    drive d;
    d.put("LIB.HLP", b);
    vpc::virtual_pc m(config_for(d));
    screen::library_screen s;
    // The load fails because the name is not found, not because the file is bad; the directory
    // that is kept on the next line shows the difference.
    EXPECT_FALSE(screen::library_load(m, "C:\\LIB.HLP", "ALPHA", s));
    EXPECT_TRUE(screen::library_directory_kept(m, "C:\\LIB.HLP"));  // read, and empty
    EXPECT_FALSE(screen::library_load(m, "C:\\LIB.HLP", "", s));
}

TEST(help_library, names_are_cut_to_twelve_trimmed_and_upper_cased_stored_ones_are_not)
{
    // The asked name is turned to upper case and the stored one is compared as it stands, so no
    // spelling can reach an entry stored as "General". COMMAND is found in any case.
    hlp::screen_source mixed = patterned("General");
    hlp::screen_source upper = patterned("COMMAND");
    hlp::screen_source long_name = patterned("ABCDEFGHIJKLM");  // 13: the field's most
    bytes b = library_of({mixed, upper, long_name});
    drive d;
    d.put("LIB.HLP", b);
    struct name_case {
        const char* asked;
        bool found;
    };
    // Twelve characters count, so "abcdefghijklXYZ" and the full 13 both find ABCDEFGHIJKLM, while
    // 11 characters do not. A name that is a part of a stored one, or longer than it within the
    // twelve, is not a match.
    const name_case cases[] = {
        {"General", false},      {"general", false},         {"GENERAL", false},
        {"command", true},       {"Command", true},          {" \tcommand  ", true},
        {"comman", false},       {"commandx", false},        {"ABCDEFGHIJKL", true},
        {"abcdefghijklm", true}, {"abcdefghijklXYZ", true},  {"ABCDEFGHIJK", false},
        {"", false},
    };
    vpc::virtual_pc m(config_for(d));
    for (const name_case& c : cases) {
        screen::library_screen s;
        EXPECT_EQ(screen::library_load(m, "C:\\LIB.HLP", c.asked, s), c.found) << c.asked;
        // Called after failed loads too, so a failed load has to leave the screen in a state that
        // can be released.
        screen::library_release(m, s);
    }
    char out[screen::library_name_max + 1];
    // The first twelve characters are two blanks, "ab-z{c}", two blanks and "d". Trimming then
    // removes the leading blanks alone, leaving ten characters. Trimming first would have kept two
    // more letters.
    screen::library_lookup_name("  ab-z{c}  defghijklmn", out);
    EXPECT_STREQ(out, "AB-Z{C}  D");  // cut first, then trimmed
}

TEST(help_library, a_stored_length_beyond_twelve_is_compared_on_twelve)
{
    // Length bytes of 13 and 200 in the entry and the record: twelve count.
    bytes b = library_of({patterned("ABCDEFGHIJKLM")});
    b[entry_at(b, 0) + screen::lib_entry_name] = 200;
    // The record holds the name a second time and the reader compares it as well, so both length
    // bytes have to be raised for the test to reach the twelve-character rule in both places.
    b[record_at(b, 0) + screen::lib_rec_name] = 200;
    drive d;
    d.put("LIB.HLP", b);
    vpc::virtual_pc m(config_for(d));
    screen::library_screen s;
    EXPECT_TRUE(screen::library_load(m, "C:\\LIB.HLP", "abcdefghijkl", s));
    screen::library_release(m, s);
}

TEST(help_library, of_equal_names_the_earlier_entry_wins)
{
    // Names around the twins make a tree in which both sides are used.
    std::vector<hlp::screen_source> screens;
    // Each screen's row count is 12 plus its place in the chain, which makes the count tell which
    // entry was found: the three TWINs have 13, 15 and 17 rows.
    for (const char* n : {"M", "TWIN", "A", "TWIN", "Z", "TWIN", "B"})
        screens.push_back(patterned(n, 12 + int(screens.size()), 30));
    drive d;
    d.put("LIB.HLP", library_of(screens));
    vpc::virtual_pc m(config_for(d));
    screen::library_screen s;
    ASSERT_TRUE(screen::library_load(m, "C:\\LIB.HLP", "twin", s));
    EXPECT_EQ(s.d.image_rows, 13);  // the second entry of the chain, the first TWIN
    screen::library_release(m, s);
    for (const char* n : {"M", "A", "Z", "B"}) {
        EXPECT_TRUE(screen::library_load(m, "C:\\LIB.HLP", n, s)) << n;
        screen::library_release(m, s);
    }
}

TEST(help_library, the_directory_is_kept_per_file_and_forgotten_after_a_failed_read)
{
    const bytes good = library_of({patterned("ALPHA")});
    bytes bad = good;
    // One wrong byte in the signature is enough to fail a fresh read. The rest of the file is the
    // same, so a screen can still be read from it through a directory that is already in memory.
    bad[0] = 'X';
    drive d;
    d.put("LIB.HLP", good);
    d.put("OTHER.HLP", library_of({patterned("BETA")}));
    // Between the requests the file's header is spoilt on disk: a kept
    // directory does not notice, one read again does.
    auto spoil = [&](pc::machine&, size_t i) {
        if (i == 1)
            d.put("LIB.HLP", bad);
        if (i == 4)
            d.put("LIB.HLP", good);
    };
    vpc::virtual_pc m(config_for(d, {pc::keys::esc, pc::keys::esc, pc::keys::esc}));
    request q;
    q.names = {"ALPHA", "ALPHA", "ALPHA", "ALPHA", "ALPHA"};
    // show() has moved this request into the global, so the library is switched there and not in
    // q. spoil comes first, so the file on disk is settled before the request is made.
    q.before = [&](pc::machine& mm, size_t i) {
        spoil(mm, i);
        if (i == 2)
            asked.library = "C:\\OTHER.HLP";  // another file: the first is discarded
        if (i == 3)
            asked.library = "C:\\LIB.HLP";
    };
    run_result got = show(m, q);
    // Request 0 reads the good file. Request 1 uses the kept directory although the header is now
    // bad. Request 2 finds no ALPHA in OTHER.HLP and drops the first directory. Request 3 must
    // read LIB.HLP again and fails on its signature. Request 4 finds it restored. Three views
    // open, hence three Esc keys.
    const std::vector<bool> want = {true, true, false, false, true};
    EXPECT_EQ(got.o.shown, want);
    EXPECT_TRUE(got.o.kept);

    // A failed read keeps nothing: the next request reads the file again.
    d.put("LIB.HLP", bad);
    vpc::virtual_pc n(config_for(d, {pc::keys::esc}));
    request r;
    r.names = {"ALPHA", "ALPHA"};
    r.before = [&](pc::machine& mm, size_t i) {
        // Before the first request nothing has been read yet. The check belongs before the second,
        // after the first has failed on the bad file.
        if (i == 0)
            return;
        EXPECT_FALSE(screen::library_directory_kept(mm, "C:\\LIB.HLP"));
        d.put("LIB.HLP", good);
    };
    got = show(n, r);
    EXPECT_EQ(got.o.shown, (std::vector<bool>{false, true}));
}

// --- the packed image ------------------------------------------------------------

TEST(help_library, the_decoder_follows_the_token_rules)
{
    // These are the values the tests choose; the decoder takes its markers from the first two
    // bytes of the packed image, and the next test uses other ones.
    constexpr uint8_t A = 0xFE, R = 0xFF;  // attribute and run markers
    struct decode_case {
        const char* what;
        bytes packed;  // header included
        int count;
        std::string chars;  // of the cells made
        std::string attrs;  // one hex digit pair per cell
    };
    // A run is the marker, a count word with the low byte first, and the character: R, 3, 0, 'x'
    // makes "xxx". It needs three bytes behind the marker; with fewer, the marker is an ordinary
    // character. The attribute starts at 0 and holds until the next change. The length word in the
    // header is 0 throughout, so the count passed in is the only bound on the output.
    const decode_case cases[] = {
        {"characters", {A, R, 0, 0, 'a', 'b'}, 8, "ab", "0000"},
        {"attribute change", {A, R, 0, 0, 'a', A, 0x1E, 'b', 'c'}, 8, "abc", "001e1e"},
        {"run", {A, R, 0, 0, R, 3, 0, 'x', 'y'}, 8, "xxxy", "00000000"},
        {"run of a marker", {A, R, 0, 0, R, 2, 0, A}, 8, "\xFE\xFE", "0000"},
        {"run of none", {A, R, 0, 0, 'a', R, 0, 0, 'x', 'b'}, 8, "ab", "0000"},
        {"run marker with three bytes behind", {A, R, 0, 0, 'a', R, 2, 0, 'z'}, 8, "azz",
         "000000"},
        {"run marker with two bytes behind", {A, R, 0, 0, 'a', R, 2, 0}, 8,
         std::string("a\xFF\x02") + '\0', "00000000"},
        {"run marker last", {A, R, 0, 0, 'a', R}, 8, "a\xFF", "0000"},
        {"markers equal: the attribute rule wins", {A, A, 0, 0, A, 0x4F, 'a', A, 3}, 8, "a",
         "4f"},
        {"attribute marker last", {A, R, 0, 0, 'a', A}, 8, "a", "00"},
        {"more cells than asked", {A, R, 0, 0, 'a', 'b', 'c', 'd', 'e'}, 3, "abc", "000000"},
        {"a run over the end", {A, R, 0, 0, 'a', R, 10, 0, 'x', 'b'}, 4, "axxx", "00000000"},
        {"a run of 65535", {A, R, 0, 0, R, 0xFF, 0xFF, 'q'}, 5, "qqqqq", "0000000000"},
        {"header only", {A, R, 0, 0}, 8, "", ""},
        {"shorter than its header", {A, R, 0}, 8, "", ""},
    };
    for (const decode_case& c : cases) {
        // Two cells more than the decoder is told of, all filled with a value no case produces, so
        // that a run over the end or a write past the last decoded cell is seen.
        std::vector<pc::cell> cells(size_t(c.count) + 2, pc::cell{'.', 0x77});
        int made = screen::library_decode(c.packed.data(), c.packed.size(), cells.data(), c.count);
        // ASSERT, because the loops below index the cells by this number.
        ASSERT_EQ(made, int(c.chars.size())) << c.what;
        std::string chars, attrs;
        char hex[3];
        for (int i = 0; i < made; i++) {
            chars += char(cells[size_t(i)].ch);
            std::snprintf(hex, sizeof hex, "%02x", cells[size_t(i)].attr);
            attrs += hex;
        }
        EXPECT_EQ(chars, c.chars) << c.what;
        EXPECT_EQ(attrs, c.attrs) << c.what;
        // Covers the cells the stream did not reach as well as the two beyond the count. The
        // decoder leaves both as they were, which is why callers fill the image with blanks first.
        for (size_t i = size_t(made); i < cells.size(); i++) {
            EXPECT_EQ(cells[i], (pc::cell{'.', 0x77})) << c.what << ": cell " << i << " touched";
        }
    }
}

// A 3 x 4 image shown whole at screen (2, 4): too many cells are dropped,
// too few leave blanks in the record's colours.
TEST(help_library, a_view_shows_the_cells_the_stream_reaches_and_blanks_after_them)
{
    hlp::screen_source s = patterned("SMALL", 3, 4);
    // Rows 3 to 5 and columns 5 to 8 make a view of 3 x 4, the whole image.
    s.bottom = 5, s.right = 8, s.first_row = 1, s.first_col = 1;
    s.fg = 14, s.bg = 1;
    constexpr uint8_t A = 0x01, R = 0x02;
    struct cells_case {
        const char* what;
        bytes stream;
        const char* rows[3];
        uint8_t attr;
    };
    // In the second case a run of 20 meets room for 12 cells and the rest is dropped. In the third
    // the marker has two bytes behind it, so it shows as a character. Its string is split in two
    // because "\x02bc" would be read as one long hex escape.
    const cells_case cases[] = {
        {"too few", {A, 0x4F, 'a', 'b', 'c', 'd', 'e'}, {"abcd", "e   ", "    "}, 0x4F},
        {"too many", {A, 0x4F, R, 20, 0, 'x', 'y'}, {"xxxx", "xxxx", "xxxx"}, 0x4F},
        {"a run marker among the last three bytes", {A, 0x4F, 'a', R, 'b', 'c'},
         {"a\x02" "bc", "    ", "    "}, 0x4F},
    };
    for (const cells_case& c : cases) {
        bytes b = library_of({s});
        // The header's length word is the unpacked size in bytes: 3 * 4 cells of 2 bytes are 24.
        bytes packed = {A, R, 24, 0};
        packed.insert(packed.end(), c.stream.begin(), c.stream.end());
        // The library has a single screen, so its record is the last in the file, as
        // splice_packed() requires.
        splice_packed(b, record_at(b, 0), packed);
        drive d;
        d.put("LIB.HLP", b);
        vpc::config conf = config_for(d);
        vpc::virtual_pc m(conf);
        run_result got = show(m, asking({"SMALL"}));
        // The view must still be open here, because closing it would put the old screen back
        // before the cells are compared.
        ASSERT_TRUE(got.r.stopped) << c.what;  // the view waits for its key
        for (int r = 0; r < 3; r++)
            for (int col = 0; col < 4; col++) {
                const pc::cell& cell = pc::video_at(m.vid(), 0, 2 + r, 4 + col);
                EXPECT_EQ(char(cell.ch), c.rows[r][col]) << c.what << " " << r << "," << col;
                // Cells the stream did not reach take the record's fg 14 on bg 1, not the 0x4F the
                // stream had set.
                const bool blank = c.rows[r][col] == ' ';
                EXPECT_EQ(cell.attr, blank ? blank_attr : c.attr) << c.what << " " << r << "," << col;
            }
    }
}

// --- the border and the title ------------------------------------------------------

TEST(help_library, the_border_and_the_title_go_where_the_record_says)
{
    // The view spans rows 2-11 and columns 4-23: the border rows 1 and 12.
    struct title_case {
        int position;
        const char* title;
        int row, col;  // where the title starts (-1: no title)
        const char* shown;
    };
    // With 20 columns from column 4, a centred "HELP" starts at 4 + (20 - 4) / 2 = 12 and a
    // right-hand one at 24 - 4 = 20. "ODD" leaves 17 free columns, of which the odd one goes in
    // front: 9 before it, 8 behind, start at 13. Longer titles are cut to the 20 columns.
    // Positions from 6 up show the border without a title.
    const title_case cases[] = {
        {0, "HELP", 1, 12, "HELP"},
        {1, "HELP", 1, 20, "HELP"},
        {2, "HELP", 1, 4, "HELP"},
        {3, "HELP", 12, 12, "HELP"},
        {4, "HELP", 12, 20, "HELP"},
        {5, "HELP", 12, 4, "HELP"},
        {0, "ODD", 1, 13, "ODD"},
        {2, "A TITLE TOO WIDE FOR THE VIEW", 1, 4, "A TITLE TOO WIDE FOR"},
        {0, "A TITLE TOO WIDE FOR THE VIEW", 1, 4, "A TITLE TOO WIDE FOR"},
        {6, "HELP", -1, 0, ""},
        {7, "HELP", -1, 0, ""},
        {255, "HELP", -1, 0, ""},
        {0, "", -1, 0, ""},
    };
    for (const title_case& c : cases) {
        hlp::screen_source s = patterned("T");
        s.border = 15, s.border_fg = 15, s.border_bg = 1;
        s.title_position = c.position, s.title_fg = 14, s.title_bg = 4;
        s.title = c.title;
        drive d;
        d.put("LIB.HLP", library_of({s}));
        vpc::virtual_pc m(config_for(d));
        ASSERT_TRUE(show(m, asking({"T"})).r.stopped);
        std::string what = std::to_string(c.position) + " " + c.title;
        for (int row : {1, 12}) {
            // The string holds columns 3 to 24, the 20 of the view and a corner at each end, so
            // screen column col is at index col - 3.
            std::string want(22, '\xCD');
            want[0] = row == 1 ? '\xC9' : '\xC8';
            want[21] = row == 1 ? '\xBB' : '\xBC';
            std::string attrs(22, char(0x1F));
            if (row == c.row) {
                for (size_t i = 0; c.shown[i]; i++) {
                    want[size_t(c.col - 3) + i] = c.shown[i];
                    // fg 14 on bg 4 is 0x4E, and the border around it is 15 on 1, 0x1F. Just the
                    // title's own cells change colour.
                    attrs[size_t(c.col - 3) + i] = char(0x4E);
                }
            }
            std::string got, got_attrs;
            for (int col = 3; col <= 24; col++) {
                got += char(pc::video_at(m.vid(), 0, row, col).ch);
                got_attrs += char(pc::video_at(m.vid(), 0, row, col).attr);
            }
            EXPECT_EQ(got, want) << what << ": row " << row;
            EXPECT_EQ(got_attrs, attrs) << what << ": row " << row;
        }
    }
}

TEST(help_library, border_types_box_styles_none_and_a_character)
{
    struct border_case {
        int border;
        uint8_t top_left, top, left;  // the cells at (1, 3), (1, 4), (2, 3)
        bool drawn;
    };
    // Values 0 to 15 are box styles and 255 is none, so a character with one of those codes cannot
    // be given directly. From 0x100 up the low byte is the character: 0x105 draws character 5,
    // while 0x2A is free and stands for itself.
    const border_case cases[] = {
        {0, 0xDA, 0xC4, 0xB3, true},   // single all round
        {1, 0xD6, 0xC4, 0xBA, true},   // double left side
        {2, 0xD5, 0xCD, 0xB3, true},   // double top
        {15, 0xC9, 0xCD, 0xBA, true},  // double all round
        {255, 0, 0, 0, false},         // none: the screen beneath stays
        {0x2A, '*', '*', '*', true},   // a frame of one character
        {0x105, 0x05, 0x05, 0x05, true},
    };
    // Never run, so its screen stays as the runs found it and serves as the picture beneath for
    // the case without a border.
    const vpc::virtual_pc before(screen_test::patterned(25, 80));
    for (const border_case& c : cases) {
        hlp::screen_source s = patterned("B");
        s.border = c.border, s.border_fg = 12, s.border_bg = 0;
        drive d;
        d.put("LIB.HLP", library_of({s}));
        vpc::virtual_pc m(config_for(d));
        ASSERT_TRUE(show(m, asking({"B"})).r.stopped) << c.border;
        const std::pair<int, int> at[] = {{1, 3}, {1, 4}, {2, 3}};
        const uint8_t want[] = {c.top_left, c.top, c.left};
        for (int i = 0; i < 3; i++) {
            const pc::cell& got = pc::video_at(m.vid(), 0, at[i].first, at[i].second);
            const pc::cell& under = pc::video_at(before.screen(), 0, at[i].first, at[i].second);
            if (c.drawn) {
                EXPECT_EQ(got, (pc::cell{want[i], 0x0C})) << c.border << " cell " << i;
            } else {
                EXPECT_EQ(got, under) << c.border << " cell " << i;
            }
        }
    }
}

// --- the help view's keys --------------------------------------------------------------

// The view opens at image row 5, column 10; the last view is row 30, column 80.
TEST(help_library, every_key_of_the_view_moves_it_and_the_moves_are_clamped)
{
    // The keypad's Ctrl keys are written as character and scan code, with character 0; the cursor
    // block's own forms come from the key table below.
    const pc::key_code c_left_kp{0x00, 0x73}, c_right_kp{0x00, 0x74}, c_home_kp{0x00, 0x77},
        c_end_kp{0x00, 0x75};
    struct key_case {
        const char* what;
        std::vector<pc::key_code> keys;
        int row, col;
        bool enhanced = true;
    };
    const pc::key_code up = named("Up"), down = named("Down"), left = named("Left"),
                       right = named("Right"), pgup = named("PgUp"), pgdn = named("PgDn"),
                       home = named("Home"), end = named("End"), c_left = named("C-Left"),
                       c_right = named("C-Right"), c_home = named("C-Home"), c_end = named("C-End");
    // Rows move within 0 to 30 and columns within 0 to 80. Ctrl+Left and Ctrl+Right step by the
    // view's 20 columns, the page keys by its 10 rows. Four times Ctrl+Right goes 10, 30, 50, 70
    // and then stops at 80 instead of 90; three times PgDn goes 5, 15, 25, 30. The last case shows
    // that character and scan code both count: 0x1B with scan 2 does not close the view.
    const key_case cases[] = {
        {"nothing", {}, 5, 10},
        {"Left", {left}, 5, 9},
        {"Right", {right}, 5, 11},
        {"Up", {up}, 4, 10},
        {"Down", {down}, 6, 10},
        {"Ctrl+Left", {right, c_left}, 5, 0},
        {"Ctrl+Right", {c_right}, 5, 30},
        {"Ctrl+Right four times", {c_right, c_right, c_right, c_right}, 5, 80},
        {"PgUp", {pgdn, pgdn, pgup}, 15, 10},
        {"PgDn", {pgdn}, 15, 10},
        {"Home", {down, home}, 0, 10},
        {"End", {end}, 30, 10},
        {"Ctrl+Home", {c_home}, 5, 0},
        {"Ctrl+End", {c_end}, 5, 80},
        {"keypad arrows", {named("KpLeft"), named("KpDown"), named("KpDown"), named("KpUp")}, 6, 9},
        {"keypad right", {named("KpRight")}, 5, 11},
        {"keypad pages and ends",
         {named("KpPgDn"), named("KpPgDn"), named("KpPgUp"), named("KpEnd")}, 30, 10},
        {"keypad Home", {named("KpHome")}, 0, 10},
        {"keypad Ctrl keys", {c_end_kp, c_left_kp, c_left_kp}, 5, 40},
        {"keypad Ctrl+Right and Ctrl+Home", {c_right_kp, c_home_kp}, 5, 0},
        {"cursor block through the standard services", {right, down, c_end}, 6, 80, false},
        // Clamped at every edge.
        {"Up at the top", {home, up, pgup}, 0, 10},
        {"Left at the left", {c_home, left, c_left}, 5, 0},
        {"Down at the bottom", {end, down, pgdn}, 30, 10},
        {"Right at the right", {c_end, right, c_right}, 5, 80},
        {"PgUp near the top", {up, pgup}, 0, 10},
        {"PgDn near the bottom", {pgdn, pgdn, pgdn}, 30, 10},
        {"Ctrl+Right near the right", {c_end, left, c_right}, 5, 80},
        // Other keys do nothing.
        {"others", {named("Tab"), named("a"), named("F1"), named("Space"), named("C-Up"),
                    named("Ins"), named("Del"), pc::key_code{0x00, 0x01}, pc::key_code{0x1B, 0x02},
                    pc::key_code{0x0D, 0x00}, pc::key_code{0x4B, 0x4B}},
         5, 10},
    };
    hlp::screen_source s = patterned("KEYS");
    drive d;
    d.put("LIB.HLP", library_of({s}));
    for (const key_case& c : cases) {
        vpc::virtual_pc m(config_for(d, c.keys));
        request q = asking({"KEYS"});
        q.enhanced = c.enhanced;
        run_result got = show(m, q);
        // Checked first, because after a close the cells below would be those of the old screen.
        ASSERT_TRUE(got.r.stopped) << c.what << ": the view closed";
        EXPECT_TRUE(view_at(m, c.row, c.col)) << c.what;
    }
}

TEST(help_library, a_view_as_large_as_the_image_never_moves)
{
    hlp::screen_source s = patterned("WHOLE", 10, 20);
    // A 10 x 20 view of a 10 x 20 image has one place to stand, its first cell.
    s.first_row = 1, s.first_col = 1;
    drive d;
    d.put("LIB.HLP", library_of({s}));
    std::vector<pc::key_code> keys;
    for (const char* k : {"Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End", "C-Left",
                          "C-Right", "C-Home", "C-End", "KpDown", "KpRight", "KpEnd"})
        keys.push_back(named(k));
    // Each run plays one key more than the last, from none to all. A wrong move by one key is then
    // seen at once and cannot be undone by the opposite key after it.
    for (size_t n = 0; n <= keys.size(); n++) {
        vpc::virtual_pc m(config_for(d, std::vector<pc::key_code>(keys.begin(), keys.begin() + long(n))));
        ASSERT_TRUE(show(m, asking({"WHOLE"})).r.stopped);
        EXPECT_TRUE(view_at(m, 0, 0)) << "after " << n << " keys";
    }
}

// Where a view goes on a screen of another size: as made when it lies on the
// screen (a full-screen view's border off it), in the middle of a larger one,
// cut on a smaller one with its border kept where there is room for it.
TEST(help_library, a_view_is_placed_for_the_screen_it_is_shown_on)
{
    struct place_case {
        int rows, cols;
        int top, left, bottom, right;  // the record's view, 1-based
        int border;
        int shown_top, shown_left, shown_bottom, shown_right;  // the interior, 0-based
    };
    // A larger screen shifts the view by half of what it has over 25 x 80: (43 - 25) / 2 = 9 rows
    // and (132 - 80) / 2 = 26 columns, so a view at row 2, column 4 goes to 11 and 30. At 20 x 60
    // the full-screen view is cut to 18 x 58, which leaves its lower border on row 18 and its
    // right one on column 58.
    const place_case cases[] = {
        {25, 80, 1, 1, 25, 80, 15, 0, 0, 24, 79},        // full screen, border off it
        {25, 80, 1, 1, 25, 80, 255, 0, 0, 24, 79},
        {43, 132, 1, 1, 25, 80, 15, 9, 26, 33, 105},     // centred with the picture
        {43, 132, 3, 5, 12, 24, 15, 11, 30, 20, 49},
        {20, 60, 3, 5, 12, 24, 15, 2, 4, 11, 23},        // lies on the smaller screen
        {20, 60, 1, 1, 25, 80, 15, 0, 0, 17, 57},        // cut, its far border on the screen
        {2, 80, 3, 5, 12, 24, 15, 0, 4, 1, 23},          // no room for a border: all rows
        {1, 40, 1, 1, 25, 80, 255, 0, 0, 0, 39},
    };
    for (const place_case& c : cases) {
        const std::string what = std::to_string(c.rows) + "x" + std::to_string(c.cols) + " view " +
                                 std::to_string(c.top) + "," + std::to_string(c.left) + "-" +
                                 std::to_string(c.bottom) + "," + std::to_string(c.right);
        hlp::screen_source s = patterned("P");
        s.top = c.top, s.left = c.left, s.bottom = c.bottom, s.right = c.right;
        s.first_row = 1, s.first_col = 1;
        s.border = c.border;
        drive d;
        d.put("LIB.HLP", library_of({s}));
        vpc::config cfg = config_for(d);
        cfg.rows = c.rows, cfg.cols = c.cols;
        // The pattern is built again for this size, since the one from config_for() is for 25 x
        // 80. The case without a border is compared with it cell by cell.
        cfg.initial = screen_test::patterned(c.rows, c.cols).initial;
        vpc::virtual_pc m(cfg);
        run_result r = show(m, asking({"P"}));
        ASSERT_TRUE(r.r.stopped) << what << ": the view waits for its keys";
        // The interior shows the image from its first cell; the ring round it
        // is the border, or the screen as it was.
        for (int row = c.shown_top - 1; row <= c.shown_bottom + 1; row++)
            for (int col = c.shown_left - 1; col <= c.shown_right + 1; col++) {
                // A view at the edge has part of its ring off the screen, where there is no cell
                // to look at.
                if (row < 0 || row >= c.rows || col < 0 || col >= c.cols)
                    continue;
                const pc::cell& got = pc::video_at(m.vid(), 0, row, col);
                const bool inside = row >= c.shown_top && row <= c.shown_bottom &&
                                    col >= c.shown_left && col <= c.shown_right;
                const std::string where = what + " at " + std::to_string(row) + "," +
                                          std::to_string(col);
                if (inside) {
                    ASSERT_EQ(got, image_cell(row - c.shown_top, col - c.shown_left)) << where;
                } else if (c.border == 255) {
                    ASSERT_EQ(got, cfg.initial[size_t(row * c.cols + col)]) << where;
                } else {
                    // In code page 437 the box-drawing characters lie from 0xB3 to 0xDA. Image
                    // characters end at 0x84, so a view one row or column too large is not taken
                    // for its border.
                    ASSERT_TRUE(got.ch >= 0xB3 && got.ch <= 0xDA) << where << ": no border";
                }
            }
    }
}

TEST(help_library, escape_and_enter_close_the_view_and_restore_the_screen)
{
    drive d;
    d.put("LIB.HLP", library_of({patterned("CLOSE")}));
    const pc::key_code closers[] = {named("Esc"), named("Enter"), named("KpEnter")};
    // Both ways of reading the keyboard are run, as the closing key is reported differently
    // through each.
    for (bool enhanced : {true, false})
        for (const pc::key_code& k : closers) {
            // Moved first, so the restore is of a view that was drawn twice.
            vpc::virtual_pc m(config_for(d, {named("Down"), named("C-Right"), k}));
            request q = asking({"CLOSE"});
            q.enhanced = enhanced;
            run_result got = show(m, q);
            const std::string what = std::to_string(k.ch) + "/" + std::to_string(k.scan) +
                                     (enhanced ? " enhanced" : " standard");
            EXPECT_FALSE(got.r.stopped) << what;
            ASSERT_EQ(got.o.shown, std::vector<bool>{true}) << what;
            pc::key_code standard;
            ASSERT_TRUE(pc::key_standard_form(k, standard));
            // Without the enhanced services the program sees a key in its standard form, so the
            // expected code is converted before it is compared.
            const pc::key_code want = enhanced ? k : standard;
            EXPECT_EQ(got.o.closed_by[0].ch, want.ch) << what;
            EXPECT_EQ(got.o.closed_by[0].scan, want.scan) << what;
            EXPECT_TRUE(screen_unchanged(m)) << what;
        }
}

}  // namespace

// --- the writer ------------------------------------------------------------------------

namespace {

TEST(help_library, the_writer_packs_any_cells_so_that_the_reader_gets_them_back)
{
    // Every character value (the markers cannot stay clear of them all), runs
    // long and short, attribute changes, and trailing blanks left out.
    std::vector<pc::cell> cells;
    // 7 is odd, so i * 7 cut to a byte gives 256 different attributes and each cell needs an
    // attribute change of its own.
    for (int i = 0; i < 256; i++)
        cells.push_back(pc::cell{uint8_t(i), uint8_t(i * 7)});
    for (int i = 0; i < 256; i++)
        cells.push_back(pc::cell{uint8_t(i), 0x17});
    // 300 is more than a byte holds, so the high byte of the run's count is needed.
    cells.insert(cells.end(), 300, pc::cell{0x00, 0x00});
    cells.insert(cells.end(), 4, pc::cell{0x01, 0x00});
    cells.insert(cells.end(), 5, pc::cell{0x02, 0x4E});
    cells.insert(cells.end(), 99, pc::cell{' ', 0x1E});
    const pc::cell blank{' ', 0x1E};
    // The first fill equals the 99 cells at the end, which may then be left out of the stream. The
    // second has another colour, so they must be packed.
    for (const pc::cell& fill : {blank, pc::cell{' ', 0x07}}) {
        const std::vector<uint8_t> packed = hlp::pack_image(cells, fill);
        // The header gives the unpacked size whatever was left out: 920 cells make 1840 bytes.
        EXPECT_EQ(packed[2] | packed[3] << 8, int(cells.size() * 2));
        // The fill given to the packer has to be used here too, as it supplies the cells missing
        // at the end.
        std::vector<pc::cell> back(cells.size(), fill);
        screen::library_decode(packed.data(), packed.size(), back.data(), int(back.size()));
        EXPECT_TRUE(back == cells) << "blank " << int(fill.attr);
    }
    // Markers that no cell shows keep the stream short.
    std::vector<pc::cell> plain(2000, pc::cell{'.', 0x07});
    // A header of 4 bytes, one attribute change of 2 and one run of 4 are enough for 2000 equal
    // cells. The limit fails if the packer picks a marker that forces it to spell them out.
    EXPECT_LT(hlp::pack_image(plain, blank).size(), 20u);
}

TEST(help_library, the_writer_reads_its_sources_and_names_the_faulty_line)
{
    const std::string head = "name T\nview 1 1 2 4\nwidth 4\ncolour 7 1\nstyle h 14 4\n";
    hlp::screen_source s;
    std::string error;
    ASSERT_TRUE(hlp::parse_source(head + "title top-left 15 1 \"Hi\"\nbody\n{h}ab{}c\n{{}x\n\n", s,
                                  error))
        << error;
    EXPECT_EQ(s.rows, 3);
    EXPECT_EQ(s.title, "Hi");
    EXPECT_EQ(s.title_position, 2);
    // {h} switches to the style and {} back to the plain colour. A doubled { is one brace, and a }
    // outside a style mark stands for itself. Short lines are filled to the width of 4 with plain
    // blanks, and an empty line makes a whole row of them.
    const std::vector<pc::cell> want = {
        {'a', 0x4E}, {'b', 0x4E}, {'c', 0x17}, {' ', 0x17}, {'{', 0x17}, {'}', 0x17},
        {'x', 0x17}, {' ', 0x17}, {' ', 0x17}, {' ', 0x17}, {' ', 0x17}, {' ', 0x17},
    };
    EXPECT_TRUE(s.cells == want);

    struct fault_case {
        std::string source;
        const char* error;
    };
    // Faults found while reading a line carry its number; those that need the finished screen,
    // such as a view that does not fit, carry the screen's name. "start 2 1" is one of these: two
    // rows from row 2 would need a third row.
    const fault_case faults[] = {
        {head + "body\nabcde\nx\n", "line 7: the line has 5 columns, the image 4"},
        {head + "body\n{q}a\nb\n", "line 7: unknown style {q}"},
        {head + "body\n{h\nb\n", "line 7: a { without its }"},
        {head + "body\none\n", "T: the view does not fit the image (1 x 4)"},
        {head + "start 2 1\nbody\na\nb\n", "T: the view does not fit the image (2 x 4)"},
        {head + "border 16 1 1\nbody\na\nb\n", "line 6: border is a box style 0-15, none or char X"},
        {head + "colour 16 1\nbody\na\nb\n", "line 6: expected a number from 0 to 15"},
        {head + "title middle 1 1 \"x\"\nbody\na\nb\n", "line 6: unknown title position middle"},
        {head + "frobnicate\nbody\n", "line 6: unknown keyword frobnicate"},
        {"view 1 1 2 4\nbody\n", "line 2: name and width come before the body"},
        {head, "line 5: no body"},
        {"name T\nview 20 1 26 4\nwidth 4\nbody\n1\n2\n3\n4\n5\n6\n7\n",
         "T: the view does not fit a screen of 25 x 80"},
        {"name T\nview 1 70 2 81\nwidth 12\nbody\n1\n2\n",
         "T: the view does not fit a screen of 25 x 80"},
    };
    for (const fault_case& f : faults) {
        EXPECT_FALSE(hlp::parse_source(f.source, s, error)) << f.source;
        EXPECT_EQ(error, f.error) << f.source;
    }
    // A border of one character; the values of box styles and "none" move above them.
    ASSERT_TRUE(hlp::parse_source(head + "border char * 1 1\nbody\na\nb\n", s, error)) << error;
    EXPECT_EQ(s.border, '*');
    ASSERT_TRUE(hlp::parse_source(head + "border char \u263a 1 1\nbody\na\nb\n", s, error)) << error;
    // Character 1 would be the same number as box style 1, so it is stored as 0x100 + 1.
    EXPECT_EQ(s.border, 0x101);  // code page 437 has the smiley at 1
    ASSERT_TRUE(hlp::parse_source(head + "border none 1 1\nbody\na\nb\n", s, error)) << error;
    EXPECT_EQ(s.border, screen::lib_border_none);

    // Names longer than the field are refused.
    s.name = "FOURTEEN_CHARS";
    s.rows = 1, s.cols = 1, s.cells = {pc::blank_cell};
    std::vector<uint8_t> out;
    // The name has 14 characters, one more than fits; the 13 of ABCDEFGHIJKLM are accepted in the
    // tests above.
    EXPECT_FALSE(hlp::write_library({s}, out, error));
    EXPECT_EQ(error, "FOURTEEN_CHARS: the name is longer than 13 characters");
}

}  // namespace
