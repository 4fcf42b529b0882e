// The virtual PC: events, virtual time, console output, files, breaks,
// allocation failures, and the serial number that tells machines apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "hosts/virtual/virtual_pc.h"
#include "pc/dos.h"

namespace {

// A key event carries a character and a scan code, as the BIOS keyboard service reports them, so
// each row pins both. The checks after the table cover a click with its position, a wait with its
// ticks, texts that must be refused, and several events in one string.
TEST(virtual_pc, parses_every_kind_of_event)
{
    struct row {
        const char* text;
        vpc::event_kind kind;
        uint8_t ch, scan;
    };
    // The letters y and Y share scan code 0x15 and differ only in the character. Function and
    // keypad keys have 0 as their character, while the cursor block has 0xE0: Up and KpUp, both
    // scan code 0x48, can be told apart by that alone.
    const row rows[] = {
        {"key:y", vpc::event_kind::key, 'y', 0x15},      {"key:Y", vpc::event_kind::key, 'Y', 0x15},
        {"key:$", vpc::event_kind::key, '$', 0x05},      {"key:Enter", vpc::event_kind::key, 0x0D, 0x1C},
        {"key:Esc", vpc::event_kind::key, 0x1B, 0x01},   {"key:Space", vpc::event_kind::key, 0x20, 0x39},
        {"key:F1", vpc::event_kind::key, 0, 0x3B},       {"key:F10", vpc::event_kind::key, 0, 0x44},
        {"key:F11", vpc::event_kind::key, 0, 0x85},      {"key:F12", vpc::event_kind::key, 0, 0x86},
        {"key:Up", vpc::event_kind::key, 0xE0, 0x48},    {"key:PgDn", vpc::event_kind::key, 0xE0, 0x51},
        {"key:KpUp", vpc::event_kind::key, 0, 0x48},     {"key:KpEnd", vpc::event_kind::key, 0, 0x4F},
        {"key:C-Left", vpc::event_kind::key, 0xE0, 0x73}, {"key:C-End", vpc::event_kind::key, 0xE0, 0x75},
        {"key:C-c", vpc::event_kind::key, 0x03, 0x2E},   {"key:A-x", vpc::event_kind::key, 0, 0x2D},
        {"key:Backspace", vpc::event_kind::key, 0x08, 0x0E}, {"key:Tab", vpc::event_kind::key, 0x09, 0x0F},
    };
    for (auto& r : rows) {
        // A fresh event for each row, so that no field can pass the check with a value left by the
        // row before.
        vpc::event e;
        std::string error;
        ASSERT_TRUE(vpc::parse_event(r.text, e, error)) << r.text << ": " << error;
        EXPECT_EQ(e.kind, r.kind) << r.text;
        EXPECT_EQ(e.key.ch, r.ch) << r.text;
        EXPECT_EQ(e.key.scan, r.scan) << r.text;
    }
    vpc::event e;
    std::string error;
    ASSERT_TRUE(vpc::parse_event("click:right@3,4", e, error));
    EXPECT_EQ(e.button, pc::mouse_button::right);
    EXPECT_TRUE(e.at_given);
    EXPECT_EQ(e.row, 3);
    EXPECT_EQ(e.col, 4);
    ASSERT_TRUE(vpc::parse_event("wait:17", e, error));
    EXPECT_EQ(e.ticks, 17u);
    // In order: an unknown key, a wait that is no number, an unknown button, a row without its
    // column, an unknown event, and the enumerator's name where the event's word is "break".
    for (const char* bad : {"key:Nope", "wait:x", "click:top", "click:left@3", "jump:1", "brk"})
        EXPECT_FALSE(vpc::parse_event(bad, e, error)) << bad;

    std::vector<vpc::event> list;
    // Blanks separate events, but the one right after "key:" is the key itself. Of the two blanks
    // there the first becomes the space key and the second the separator, which gives five events:
    // wait, a, space, b, break.
    ASSERT_TRUE(vpc::parse_events("wait:3  key:a key:  key:b break", list, error)) << error;
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2].key.ch, ' ');
    EXPECT_EQ(list[4].kind, vpc::event_kind::brk);
}

TEST(virtual_pc, clock_starts_at_the_given_time_and_moves_only_when_waiting)
{
    vpc::config c;  // 1991-07-14 15:29:02.00, a Sunday
    vpc::virtual_pc m(c);
    // The BIOS tick runs at 1193180 / 65536, about 18.2 a second. 15:29:02 is 55742 seconds after
    // midnight, which makes 1014865 whole ticks; the product before the division needs more than
    // 32 bits, hence the ull.
    EXPECT_EQ(m.ticks(), uint32_t((15 * 3600 + 29 * 60 + 2) * 1193180ull / 65536));
    pc::dos_date d = m.date();
    EXPECT_EQ(d.year, 1991);
    EXPECT_EQ(d.month, 7);
    EXPECT_EQ(d.day, 14);
    EXPECT_EQ(d.weekday, 0);
    // Seconds since the start of 1970 with the clock's time taken as it stands, without a time
    // zone: 679449600 for the day plus 55742 for the time.
    EXPECT_EQ(m.calendar_seconds(), 679505342);
    uint32_t t0 = m.ticks();
    EXPECT_EQ(m.ticks(), t0);
    m.wait_ticks(2);
    EXPECT_EQ(m.ticks(), t0 + 2);
    // With the two ticks before, 184 ticks have passed, about 10.1 seconds, so 15:29:02 becomes
    // 15:29:12.
    m.wait_ticks(182);  // about ten seconds
    pc::dos_time t = m.time_of_day();
    EXPECT_EQ(t.hour, 15);
    EXPECT_EQ(t.minute, 29);
    EXPECT_EQ(t.second, 12);
}

TEST(virtual_pc, midnight_rolls_the_date_and_the_tick_count)
{
    vpc::config c;
    c.at = {1999, 12, 31, 23, 59, 59, 0};
    vpc::virtual_pc m(c);
    // 40 ticks are about 2.2 seconds: one second reaches midnight and 1.2 remain, so the clock
    // shows second 1 and the tick count, begun again at midnight, is about 22.
    m.wait_ticks(40);
    EXPECT_EQ(m.date().year, 2000);
    EXPECT_EQ(m.date().day, 1);
    EXPECT_EQ(m.time_of_day().second, 1);
    EXPECT_LT(m.ticks(), 40u);
}

// Writes to both DOS output handles, 1 for standard output and 2 for standard error, so that a
// test can see where each one goes. The exit code 7 shows that the program ran to its end.
void print_lines(pc::machine& m)
{
    pc::dos_write(m, 1, "one\ntwo\n");
    pc::dos_write(m, 2, "err\n");
    m.exit(7);
}

TEST(virtual_pc, standard_output_goes_to_the_console_as_teletype)
{
    vpc::config c;
    c.rows = 3;
    c.cursor_row = 2;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(print_lines);
    EXPECT_EQ(r.exit_code, 7);
    auto text = m.screen_text();
    // Three line ends from the last row scroll three times.
    EXPECT_EQ(text[0].substr(0, 3), "two");
    EXPECT_EQ(text[1].substr(0, 3), "err");
    EXPECT_EQ(text[2].substr(0, 3), "   ");
    EXPECT_EQ(m.vid().cursor[0].row, 2);
    EXPECT_EQ(m.vid().cursor[0].col, 0);
    // Standard error is also collected in the result, with its line end as the program wrote it,
    // besides being shown on the console.
    EXPECT_EQ(r.stderr_text, "err\n");
}

TEST(virtual_pc, redirected_standard_output_is_a_dos_text_file)
{
    auto path = std::filesystem::temp_directory_path() / "vpc_stdout_test.txt";
    vpc::config c;
    c.stdout_file = path.string();
    {
        // The machine lives in a block of its own and is gone before the file is read back, so the
        // check does not depend on when the output reaches the disk.
        vpc::virtual_pc m(c);
        m.run(print_lines);
        EXPECT_EQ(m.screen_text()[10].substr(0, 3), "err");  // standard error stays on the console
    }
    // Binary mode keeps the carriage returns, which a text stream on Windows would drop.
    std::ifstream in(path, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(s, "one\r\ntwo\r\n");
    std::filesystem::remove(path);
}

// Packs two reads into one number. An extended key gives 0 first, so F1 comes out as 0 * 256 +
// 0x3B, the bare scan code.
void read_two(pc::machine& m)
{
    int a = pc::dos_read_char(m, true);
    int b = pc::dos_read_char(m, true);
    m.exit(a * 256 + b);
}

TEST(virtual_pc, console_read_gives_extended_keys_in_two_reads_and_takes_breaks)
{
    struct row {
        const char* input;
        int exit_code;
    };
    const row rows[] = {
        {"wait:5 key:F1", 0x3B},            // 0, then the scan code
        {"key:a key:b", 'a' * 256 + 'b'},
        {"key:Up", 0x48},                   // the cursor block arrives as 0 too
        {"wait:3 break", 3},                // the default action hands the break on
        {"key:C-c", 3},                     // Ctrl-C in the queue is a break at a check point
        {"key:F11 key:x key:y", 'x' * 256 + 'y'},  // the console does not know F11
    };
    for (auto& r : rows) {
        vpc::config c;
        std::string error;
        ASSERT_TRUE(vpc::parse_events(r.input, c.input, error));
        vpc::virtual_pc m(c);
        vpc::result res = m.run(read_two);
        EXPECT_FALSE(res.stopped) << r.input;
        // The exit code is a single byte, so the expected number is cut to its low byte: for the
        // keys a and b the comparison is with 'b', the second read.
        EXPECT_EQ(res.exit_code, r.exit_code & 0xFF) << r.input;
    }
}

// Has no way out of its own, so only the tick limit, reached inside wait_ticks, can end the run.
void wait_forever(pc::machine& m)
{
    for (;;)
        m.wait_ticks(1);
}

TEST(virtual_pc, the_limit_stops_a_run_and_snaps_show_the_screen_in_time)
{
    vpc::config c;
    c.limit = 50;
    c.snaps = {10, 80};
    c.trace = true;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(wait_forever);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.ticks, 50u);
    ASSERT_GE(r.log.size(), 2u);
    EXPECT_EQ(r.log[0], "--- snap 10");
    // A snap is a heading followed by the 25 rows of the screen, so the second heading is at index
    // 1 + 25 = 26.
    EXPECT_EQ(r.log[26], "--- snap 80");  // past the end: the screen as left
}

// Exits with the number of the allocation that failed, counted from 1, or with 0 when all three
// succeeded.
void allocate_three(pc::machine& m)
{
    int failed = 0;
    for (int i = 1; i <= 3; i++)
        if (!m.allocate(16))
            failed = i;
    m.exit(failed);
}

TEST(virtual_pc, any_one_allocation_can_be_made_to_fail)
{
    // 0 makes no allocation fail, so the exit code equals n in all four cases.
    for (int n : {0, 1, 2, 3}) {
        vpc::config c;
        c.fail_alloc = n;
        vpc::virtual_pc m(c);
        EXPECT_EQ(m.run(allocate_three).exit_code, n);
    }
}

TEST(virtual_pc, dos_paths_map_into_the_files_folder_without_regard_to_case)
{
    auto root = std::filesystem::temp_directory_path() / "vpc_files_test";
    std::filesystem::create_directories(root / "Sub");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the machine looks for it. The mixed case of folder and file matters on hosts whose own file
    // names are case-sensitive.
    std::ofstream(root / "Sub" / "Tune.TXT") << "440 0\n";
    vpc::config c;
    c.files = root.string();
    c.cwd = "C:\\SUB";
    vpc::virtual_pc m(c);
    EXPECT_TRUE(m.file_exists("tune.txt"));
    EXPECT_TRUE(m.file_exists("C:\\SUB\\TUNE.TXT"));
    EXPECT_TRUE(m.file_exists("\\sub/tune.txt"));
    EXPECT_TRUE(m.file_exists("..\\..\\..\\sub\\tune.txt"));  // ".." stops at the root
    EXPECT_FALSE(m.file_exists("D:\\SUB\\TUNE.TXT"));
    EXPECT_FALSE(m.file_exists("\\sub"));
    int h = m.file_open("TUNE.TXT");
    ASSERT_GE(h, 0);
    // Zeroed, so that the six bytes read are followed by the terminator the string comparison
    // needs.
    char buf[16] = {};
    EXPECT_EQ(m.file_read(h, buf, sizeof buf), 6);
    EXPECT_STREQ(buf, "440 0\n");
    EXPECT_EQ(m.file_seek(h, 0, SEEK_SET), 0);
    m.file_close(h);
    char dir[64];
    // Drive 0 means the current one, as in DOS. The answer has neither the drive letter nor a
    // leading backslash.
    ASSERT_TRUE(m.current_directory(0, dir, sizeof dir));
    EXPECT_STREQ(dir, "SUB");
    std::filesystem::remove_all(root);
}

TEST(virtual_pc, every_machine_has_a_serial_of_its_own_where_one_ended_too)
{
    vpc::virtual_pc a{vpc::config{}};
    vpc::virtual_pc b{vpc::config{}};
    EXPECT_NE(a.serial(), 0u);
    EXPECT_GT(b.serial(), a.serial());
    std::optional<vpc::virtual_pc> c;
    // An optional keeps its value inside itself, so a second emplace builds the new machine at the
    // address of the old one. An address therefore cannot tell the two apart, and the serial must.
    c.emplace(vpc::config{});
    const void* place = &*c;
    const uint64_t first = c->serial();
    c.reset();
    c.emplace(vpc::config{});
    // Without the same address the next check would not show the case this test is about.
    ASSERT_EQ(static_cast<const void*>(&*c), place);
    EXPECT_GT(c->serial(), first);
    EXPECT_GT(first, b.serial());
}

}  // namespace
