// The scrolling wait on the virtual PC, counted in virtual ticks: the text
// pass, the 9-tick pause and the gap of every cycle; the idle messages the
// generator lets in; the display file read as a DOS text stream; every way
// the wait ends with its exit code, and a time-out that a wall clock set back
// or forward neither cuts short nor stretches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/get_msg.h"
#include "kliv/kliv.h"
#include "kliv/settings.h"
#include "kliv/text_file.h"
#include "kliv_fixture.h"

namespace {

using kliv::settings;
using namespace kliv_test;

constexpr const char* prompt = "Press Any Key To Continue!";

vpc::config scroll_config(const std::string& tail, const std::string& events,
                          uint32_t limit = 5000)
{
    vpc::config c = config_with(events, limit);
    c.tail = tail;
    return c;
}

// The text field of the default layout (cursor on row 10): row 9, columns
// 27-52, as the snap at `tick` shows it.
std::string field_at(const vpc::result& r, uint32_t tick, int col = 27, int width = 26)
{
    std::vector<std::string> rows = snap(r, tick);
    if (rows.size() != 25)
        return "(no snap at " + std::to_string(tick) + ")";
    return rows[9].substr(size_t(col), size_t(width));
}

std::string dots(int n) { return std::string(size_t(n), '.'); }

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

// --- the cycle ----------------------------------------------------------------

TEST(kliv_scroll, a_cycle_is_the_text_pass_a_9_tick_pause_and_the_gap)
{
    // The clock starts 0.72 tick after a tick boundary: text step k lands at
    // tick 2k - 0.65, the 9-tick pause ends at 60.3 and gap step g lands at
    // 60.35 + 2g. The snaps at 62 and 63 take the first gap step between
    // them, so a pause one tick short or long shows.
    const std::string p = prompt;
    struct step_case {
        const char* tail;
        uint32_t tick;
        std::string field;
    } cases[] = {
        // Defaults: 2 ticks a step, 26 text steps, 9 ticks, 26 gap steps.
        {"", 1, dots(26)},
        {"", 3, dots(25) + "P"},
        {"", 27, dots(13) + "Press Any Key"},
        {"", 51, "." + p.substr(0, 25)},
        {"", 53, p},
        {"", 61, p},
        {"", 62, p},
        {"", 63, p.substr(1) + "."},
        {"", 87, p.substr(13) + dots(13)},
        {"", 113, dots(26)},
        {"", 115, dots(25) + "P"},  // the next cycle: 113 ticks each
        {"", 113 + 53, p},
        // No gap: the next pass pushes the text out after the pause.
        {" /G0", 61, p},
        {" /G0", 63, p.substr(1) + "P"},
        {" /G0", 61 + 53, p},
        // A short gap.
        {" /G4", 69, p.substr(4) + dots(4)},
        {" /G4", 71, p.substr(5) + dots(4) + "P"},
        // 4 ticks a step; the pause stays 9 ticks.
        {" /D4", 53, dots(13) + "Press Any Key"},
        {" /D4", 105, p},
        {" /D4", 113, p},
        {" /D4", 117, p.substr(1) + "."},
        // No delay: a step takes only its polls (an eighth of a tick on the
        // virtual PC), the pause still 9 ticks.
        {" /D0", 5, p},
        {" /D0", 10, p},
    };
    for (const step_case& sc : cases) {
        vpc::config c = scroll_config(sc.tail, "");
        c.snaps = {sc.tick};
        c.limit = sc.tick + 1;
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        ASSERT_TRUE(r.stopped) << sc.tail;
        EXPECT_EQ(field_at(r, sc.tick), sc.field) << "\"" << sc.tail << "\" at tick " << sc.tick;
        // The four dots on either side never move.
        EXPECT_EQ(field_at(r, sc.tick, 23, 4), "....") << sc.tail << " " << sc.tick;
        EXPECT_EQ(field_at(r, sc.tick, 53, 4), "....") << sc.tail << " " << sc.tick;
    }
}

TEST(kliv_scroll, text_and_dots_keep_their_colours_as_they_move)
{
    // Stopped in the first gap: 13 characters of text, then 13 dots.
    vpc::config c = scroll_config(" /C30 /B26", "", 88);
    vpc::virtual_pc m(c);
    ASSERT_TRUE(m.run(kliv::run).stopped);
    // The switches leave no prompt text: the default prompt in yellow on
    // blue (1Eh), the dots light green on blue (1Ah).
    EXPECT_EQ(row_text(m, 9).substr(23, 34), "...." + std::string(prompt).substr(13) + dots(17));
    EXPECT_EQ(row_attrs(m, 9).substr(2 * 23, 2 * 34),
              repeat("1a", 4) + repeat("1e", 13) + repeat("1a", 17));
}

// --- idle messages --------------------------------------------------------------

TEST(kliv_scroll, the_generator_is_the_c_reference_one)
{
    // next = next * 1103515245 + 12345, giving (next / 65536) % 32768.
    kliv::random_seed(1);
    const int seeded_1[] = {16838, 5758, 10113, 17515, 31051};
    for (int want : seeded_1)
        EXPECT_EQ(kliv::random_next(), want);
    // Seeds are taken whole: the low 16 bits of the time are what the wait gives.
    kliv::random_seed(28094);  // 1991-07-14 15:29:02 UTC is 679505342, 0x6BC0 in its low bits
    EXPECT_EQ(kliv::random_next(), int(((28094u * 1103515245u + 12345u) / 65536u) % 32768u));
}

TEST(kliv_scroll, get_msg_hands_out_the_ten_messages_in_turn)
{
    const char* table[] = {
        ".Big Brother is Watching!.", "Don't have a cow. Any Key!", "Is anybody alive out there",
        "What are you waiting for?.", "Any key, Now's a Good Time", "This is really getting old",
        "You must be asleep, dude!.", "WAKE UP! Someone's Coming!", "I hear snoring! Sleeping?.",
        "I wish I had time to waste",
    };
    kliv::get_msg_reset();
    char buffer[40];
    for (int i = 0; i < 23; i++) {
        std::memset(buffer, 'x', sizeof buffer);
        kliv::get_msg(buffer);
        EXPECT_STREQ(buffer, table[i % 10]) << i;
        EXPECT_EQ(std::strlen(buffer), 26u);  // the default prompt's length
        EXPECT_EQ(buffer[27], 'x') << "only the message and its NUL are copied";
    }
    kliv::get_msg_reset();
    kliv::get_msg(buffer);
    EXPECT_STREQ(buffer, table[0]);
}

TEST(kliv_scroll, idle_messages_come_when_the_seconds_say_so)
{
    // The seconds whose low 16 bits draw a number divisible by 25 from the
    // reseeded generator are 15:29:24, :55, :30:01, :32, ... (counted with
    // the generator above). Each cycle is 113 ticks; tick 113 k + 56 stands
    // in the pause after pass k, where the field shows the pass's text.
    const std::string p = prompt;
    struct idle_case {
        const char* name;
        vpc::date_time at;
        const char* tail;
        std::vector<std::pair<int, std::string>> passes;  // pass number, text shown
    } cases[] = {
        // 15:29:24 begins between steps 25 and 26 of the gap after pass 0:
        // the last step loads message 0 and pass 1 shows it. 15:29:55 begins
        // just before the last step of the gap after pass 5 (message 1, shown
        // in pass 6); 15:30:01 covers the end of the gap after pass 6, whose
        // steps 24 and 26 load messages 2 and 3: only the last shows.
        {"a load at the last gap step",
         {1991, 7, 14, 15, 29, 17, 84},
         "",
         {{0, p},
          {1, ".Big Brother is Watching!."},
          {2, p},
          {5, p},
          {6, "Don't have a cow. Any Key!"},
          {7, "What are you waiting for?."}}},
        // 15:29:24 begins between steps 24 and 25 of the first gap: step 25
        // loads message 0, step 26 puts the prompt back. 15:29:55 covers
        // steps 22 to 26 of the gap after pass 5: loads at 22, 24 and 26
        // (messages 1, 2, 3), restores between; 15:30:01 loads messages 4 to
        // 7 at steps 20 to 26 of the gap after pass 6.
        {"a load at step 25 is put back at once, every load takes the next message",
         {1991, 7, 14, 15, 29, 18, 22},
         "",
         {{1, p}, {5, p}, {6, "What are you waiting for?."}, {7, "WAKE UP! Someone's Coming!"}}},
        // The same seconds with a prompt of one's own: never replaced.
        {"a custom prompt", {1991, 7, 14, 15, 29, 17, 84}, " Press Any Key To Continue!",
         {{1, p}, {6, p}, {7, p}}},
    };
    for (const idle_case& ic : cases) {
        SCOPED_TRACE(ic.name);
        vpc::config c = scroll_config(ic.tail, "", 113 * 8 + 60);
        c.at = ic.at;
        for (const auto& pass : ic.passes)
            c.snaps.push_back(uint32_t(113 * pass.first + 56));
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        ASSERT_TRUE(r.stopped);
        for (const auto& [pass, text] : ic.passes)
            EXPECT_EQ(field_at(r, uint32_t(113 * pass + 56)), text) << "pass " << pass;
    }
}

TEST(kliv_scroll, the_message_leaves_with_the_first_gap_step)
{
    // Pass 1 shows message 0; the first gap step after it brings the default
    // prompt back, so pass 2 starts with "P" entering again.
    vpc::config c = scroll_config("", "", 113 * 2 + 10);
    c.at = {1991, 7, 14, 15, 29, 17, 84};
    c.snaps = {113 + 61, 113 + 65, 2 * 113 + 3};
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(field_at(r, 113 + 61), ".Big Brother is Watching!.");
    EXPECT_EQ(field_at(r, 113 + 65), "Big Brother is Watching!..");
    EXPECT_EQ(field_at(r, 2 * 113 + 3), dots(25) + "P");
}

// --- the display file -------------------------------------------------------------

// Reads a file through text_file on the virtual PC: each read's character
// ("+eof" when the end-of-file indicator came with it) or "<eof>"; a rewind
// before read number `rewind_after`.
std::vector<std::string> read_stream(const std::string& bytes, int reads, int rewind_after = -1)
{
    drive_file f("KSTREAM.TXT", bytes);
    vpc::config c;
    c.files = f.dir;
    vpc::virtual_pc m(c);
    static std::vector<std::string> got;
    static int reads_wanted, rewind_at;
    got.clear();
    reads_wanted = reads;
    rewind_at = rewind_after;
    m.run([](pc::machine& pm) {
        kliv::text_file t;
        if (!kliv::text_file_open(pm, t, "C:\\KSTREAM.TXT")) {
            got.push_back("<not open>");
            pm.exit(1);
        }
        for (int i = 0; i < reads_wanted; i++) {
            if (i == rewind_at)
                kliv::text_file_rewind(pm, t);
            int ch = kliv::text_file_getc(pm, t);
            got.push_back(ch == kliv::text_eof ? "<eof>" : std::string(1, char(ch)));
            if (ch != kliv::text_eof && t.eof)
                got.back() += "+eof";
        }
        kliv::text_file_close(pm, t);
        pm.exit(0);
    });
    return got;
}

TEST(kliv_scroll, the_display_file_reads_as_a_dos_text_stream)
{
    using v = std::vector<std::string>;
    const std::string x511(511, 'x');
    struct stream_case {
        const char* name;
        std::string bytes;
        int reads, rewind_after;
        v want;
    } cases[] = {
        {"CR LF is one LF", "a\r\nb", 4, -1, {"a", "\n", "b", "<eof>"}},
        {"a lone CR stays", "a\rb\r", 5, -1, {"a", "\r", "b", "\r", "<eof>"}},
        {"Ctrl-Z ends the file for good", "a\x1A" "b", 4, -1, {"a", "<eof>", "<eof>", "<eof>"}},
        {"rewind clears the end", "ab\x1Azz", 5, 3, {"a", "b", "<eof>", "a", "b"}},
        {"an empty file", "", 2, -1, {"<eof>", "<eof>"}},
        {"tabs and high bytes come as they are", "\t\x80", 3, -1, {"\t", "\x80", "<eof>"}},
    };
    for (const stream_case& sc : cases)
        EXPECT_EQ(read_stream(sc.bytes, sc.reads, sc.rewind_after), sc.want) << sc.name;

    // A CR at the end of one 512-byte read and its LF at the start of the next.
    v got = read_stream(x511 + "\r\n" + "y", 514);
    ASSERT_EQ(got.size(), 514u);
    EXPECT_EQ(got[510], "x");
    EXPECT_EQ(got[511], "\n");
    EXPECT_EQ(got[512], "y");
    EXPECT_EQ(got[513], "<eof>");
    got = read_stream(x511 + "\r" + "z", 514);
    EXPECT_EQ(got[511], "\r");
    EXPECT_EQ(got[512], "z");
    EXPECT_EQ(got[513], "<eof>");
}

TEST(kliv_scroll, a_display_file_scrolls_endlessly_through_72_columns)
{
    // Line ends, tabs, a lone CR and bytes from 80h up show as blanks; the
    // end (here a Ctrl-Z, the rest never shows) gives one blank and the file
    // starts again. 13 characters a round, one a step, 2 ticks a step, no
    // pause: after 30 steps (tick 61) the field's right end holds 30, the
    // dots the layout drew still to their left.
    drive_file f("KSHOW.TXT", "ab\r\ncd\tef\x80g\rh\x1Azz");
    const std::string stream = "ab cd ef g h ab cd ef g h ab c";
    struct file_case {
        const char* tail;
    } cases[] = {
        {" /FKSHOW.TXT"},
        // One character of prompt text: each file character ends a pass, and
        // the pause after a pass is left out with a display file.
        {" /FKSHOW.TXT x"},
        {" /FKSHOW.TXT /P"},  // a display file scrolls even with /P
    };
    for (const file_case& fc : cases) {
        SCOPED_TRACE(fc.tail);
        vpc::config c = scroll_config(fc.tail, "", 61);
        c.files = f.dir;
        vpc::virtual_pc m(c);
        ASSERT_TRUE(m.run(kliv::run).stopped);
        EXPECT_EQ(settings.prompt_length, 72);
        // The field at columns 4-75 between four dots on either side.
        EXPECT_EQ(row_text(m, 9), "...." + dots(42) + stream + "....");
        EXPECT_EQ(row_attrs(m, 9).substr(2 * 46, 60), repeat("0f", 30));
    }
}

// A display file in UTF-8: each character is one cell, a blank as every
// character from 80h up is, however many bytes it takes; a lead byte whose
// character is cut short is one blank, and the byte after it counts again.
TEST(kliv_scroll, a_utf8_display_file_shows_one_cell_a_character)
{
    drive_file f("KUTF8.TXT", "a\xC3\xA8" "b\xE2\x82\xAC" "c\xF0\x9F\x8E\x89" "d\xC3" "e\x80\x80" "f\x1A");
    const std::string round = "a b c d e  f ";
    const std::string stream = (round + round + round).substr(0, 30);
    vpc::config c = scroll_config(" /FKUTF8.TXT", "", 61);
    c.files = f.dir;
    vpc::virtual_pc m(c);
    ASSERT_TRUE(m.run(kliv::run).stopped);
    EXPECT_EQ(row_text(m, 9), "...." + dots(42) + stream + "....");
}

TEST(kliv_scroll, with_a_display_file_of_one_character_prompt_each_character_beeps)
{
    // Each file character ends a pass: the beep follows at once, with no
    // 9-tick wait, so the steps keep their 2 ticks.
    drive_file f("KBEEP.TXT", "abc");
    vpc::config c = scroll_config(" /FKBEEP.TXT /S440 x", "", 61);
    c.files = f.dir;
    c.trace = true;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    ASSERT_TRUE(r.stopped);
    std::vector<std::pair<uint32_t, int>> want;
    for (uint32_t step = 1; step <= 30; step++) {
        want.push_back({2 * step - 1, 440});
        want.push_back({2 * step - 1, 0});
    }
    EXPECT_EQ(tones(r), want);
    EXPECT_EQ(row_text(m, 9).substr(46, 30), "abc abc abc abc abc abc abc ab");
}

TEST(kliv_scroll, a_display_file_that_will_not_open_leaves_the_prompt_in_its_wide_field)
{
    // Found by the options, gone by the time the wait opens it.
    vpc::config c = scroll_config("", "", 54);
    vpc::virtual_pc m(c);
    vpc::result r = run_kliv(m, [] {
        settings.display_file_enabled = 1;
        std::strcpy(settings.display_file_path, "C:\\GONE.TXT");
    });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(settings.display_file_enabled, 0);
    EXPECT_EQ(settings.prompt_length, 72);
    // The default prompt has scrolled in at the right of the 72 columns.
    EXPECT_EQ(row_text(m, 9), "...." + dots(46) + prompt + "....");
}

TEST(kliv_scroll, a_display_file_run_ends_and_closes_like_any_other)
{
    drive_file f("KSHOWT.TXT", "hello\n");
    vpc::config c = scroll_config(" /FKSHOWT.TXT /T3", "");
    c.files = f.dir;
    c.initial = marked_screen(25, 80);
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(all_cells(m), c.initial);
}

// --- the endings ------------------------------------------------------------------

TEST(kliv_scroll, every_ending_with_its_exit_code)
{
    struct end_case {
        const char* tail;
        const char* events;
        int exit_code;
        uint32_t min_ticks, max_ticks;
    } cases[] = {
        {"", "wait:30 key:x", 0, 30, 33},
        {"", "wait:30 key:F1", 0, 30, 33},
        {"", "wait:30 click:left", 0, 30, 33},
        {"", "wait:30 click:right@0,0", 0, 30, 33},
        {" /KYN", "wait:10 key:q wait:10 key:y", 89, 20, 23},
        // A click with a key list is no key of the list: the keys typed
        // later are tested against it, and the time-out and the clock still
        // end the wait, in every wait mode.
        {" /KY", "wait:10 click:left wait:30 key:a wait:30 key:y", 89, 70, 73},
        {" /KY /T3", "wait:10 click:left", 1, 2 * 182 / 10, 3 * 182 / 10 + 3},
        {" /KY /H15:30", "wait:10 click:middle", 202, 1055, 1059},
        {" /P /KY /T3", "wait:10 click:left", 1, 2 * 182 / 10, 3 * 182 / 10 + 3},
        {" /N /KY /T3", "wait:10 click:left", 1, 2 * 182 / 10, 3 * 182 / 10 + 3},
        // Whole seconds: 5 seconds end 4 to 5 seconds after the start.
        {" /T5", "", 1, 4 * 182 / 10, 5 * 182 / 10 + 3},
        {" /T1", "", 1, 0, 182 / 10 + 3},
        {" /T5", "wait:30 key:x", 0, 30, 33},
        // 15:29:02 to 15:30:00.
        {" /H15:30", "", 202, 1055, 1059},
        {" /H15:29", "", 202, 0, 3},  // the whole matching minute counts
        {" /H99:30", "", 202, 1055, 1059},
        {" /H15:30 /T5", "", 1, 4 * 182 / 10, 5 * 182 / 10 + 3},
        // Locked: keys and the time-out are ignored, only the clock ends it.
        {" /H15:30:* /T5", "wait:10 key:x click:left", 202, 1055, 1059},
        {"", "wait:30 break", 200, 30, 33 + 9},
        {" /T5", "wait:30 key:C-c", 200, 30, 33 + 9},
    };
    for (const end_case& ec : cases) {
        vpc::virtual_pc m(scroll_config(ec.tail, ec.events, 3000));
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped) << ec.tail << " / " << ec.events;
        EXPECT_EQ(r.exit_code, ec.exit_code) << ec.tail << " / " << ec.events;
        EXPECT_GE(r.ticks, ec.min_ticks) << ec.tail << " / " << ec.events;
        EXPECT_LE(r.ticks, ec.max_ticks) << ec.tail << " / " << ec.events;
    }
}

TEST(kliv_scroll, a_click_does_not_stop_the_prompt_when_a_key_list_is_in_force)
{
    // Clicked after 5 steps; 20 steps by tick 41 all the same.
    vpc::config c = scroll_config(" /KY", "wait:10 click:left", 42);
    c.snaps = {41};
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(field_at(r, 41), dots(6) + "Press Any Key To Con");
}

TEST(kliv_scroll, the_time_out_counts_whole_seconds_from_any_start)
{
    // However far into its second the run starts, 5 seconds end between 4
    // and 5 seconds later.
    for (int hundredths : {0, 25, 50, 75, 99}) {
        vpc::config c = scroll_config(" /T5", "");
        c.at.hundredths = hundredths;
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 1) << hundredths;
        EXPECT_GE(r.ticks, 4u * 182u / 10u) << hundredths;
        EXPECT_LE(r.ticks, 5u * 182u / 10u + 3u) << hundredths;
    }
}

// A host whose wall clock is set while the program waits, as on the terminal
// host, where the ticks come from a monotonic clock and the date and time
// from the wall clock: after `after_ticks` ticks of the run, the time of day
// and the calendar move by `seconds`; the ticks run on.
struct clock_setting {
    uint32_t after_ticks = 0;
    int seconds = 0;
};
clock_setting clock_set;

class wall_clock_set final : public pc::machine {
public:
    explicit wall_clock_set(pc::machine& inner) : in_(inner), start_(inner.ticks()) {}

    pc::video& vid() override { return in_.vid(); }
    bool set_video_mode(uint8_t mode, int rows) override { return in_.set_video_mode(mode, rows); }
    void beep() override { in_.beep(); }
    bool key_peek(pc::key_code& k) override { return in_.key_peek(k); }
    pc::key_code key_read() override { return in_.key_read(); }
    bool enhanced_keyboard_present() override { return in_.enhanced_keyboard_present(); }
    int mouse_reset() override { return in_.mouse_reset(); }
    void mouse_watch(bool on) override { in_.mouse_watch(on); }
    bool mouse_next(pc::mouse_event& e) override { return in_.mouse_next(e); }
    uint32_t ticks() override { return in_.ticks(); }
    void wait_ticks(uint16_t n) override { in_.wait_ticks(n); }
    pc::dos_date date() override { return in_.date(); }  // the settings stay within the day
    pc::dos_time time_of_day() override
    {
        pc::dos_time t = in_.time_of_day();
        int s = t.hour * 3600 + t.minute * 60 + t.second + shift();
        s = ((s % 86400) + 86400) % 86400;
        return {uint8_t(s / 3600), uint8_t(s / 60 % 60), uint8_t(s % 60), t.hundredths};
    }
    int64_t calendar_seconds() override { return in_.calendar_seconds() + shift(); }
    void speaker(uint16_t hz) override { in_.speaker(hz); }
    const uint8_t* psp() override { return in_.psp(); }
    const char* environment() override { return in_.environment(); }
    uint16_t dos_version() override { return in_.dos_version(); }
    int current_drive() override { return in_.current_drive(); }
    bool current_directory(int drive, char* out, size_t size) override
    {
        return in_.current_directory(drive, out, size);
    }
    bool disk_free(int drive, pc::disk_space& out) override { return in_.disk_free(drive, out); }
    int file_open(const char* path) override { return in_.file_open(path); }
    int file_read(int handle, void* buffer, size_t count) override
    {
        return in_.file_read(handle, buffer, count);
    }
    long file_seek(int handle, long offset, int whence) override
    {
        return in_.file_seek(handle, offset, whence);
    }
    void file_close(int handle) override { in_.file_close(handle); }
    bool file_exists(const char* path) override { return in_.file_exists(path); }
    int run_command(const char* command) override { return in_.run_command(command); }
    void write_handle(int handle, const char* data, size_t count) override
    {
        in_.write_handle(handle, data, count);
    }
    bool take_break() override { return in_.take_break(); }
    [[noreturn]] void break_default() override
    {
        in_.break_default();
        std::abort();  // a virtual call is not known not to return
    }
    void* allocate(size_t size) override { return in_.allocate(size); }
    void release(void* block) override { in_.release(block); }
    [[noreturn]] void exit(int code) override
    {
        in_.exit(code);
        std::abort();
    }

private:
    int shift() { return in_.ticks() - start_ >= clock_set.after_ticks ? clock_set.seconds : 0; }

    pc::machine& in_;
    uint32_t start_;
};

void kliv_under_a_set_clock(pc::machine& m)
{
    wall_clock_set host(m);
    kliv::run(host);
}

TEST(kliv_scroll, setting_the_clock_neither_ends_nor_stretches_the_time_out)
{
    struct setting_case {
        const char* name;
        const char* tail;
        clock_setting set;
        int exit_code;
        uint32_t min_ticks, max_ticks;
    } cases[] = {
        {"not set", " /T10", {0, 0}, 1, 9 * 182 / 10, 10 * 182 / 10 + 3},
        {"an hour back after 3 s", " /T10", {55, -3600}, 1, 9 * 182 / 10, 10 * 182 / 10 + 3},
        {"an hour on after 3 s", " /T10", {55, 3600}, 1, 9 * 182 / 10, 10 * 182 / 10 + 3},
        {"ten hours back", " /T10", {55, -36000}, 1, 9 * 182 / 10, 10 * 182 / 10 + 3},
        // The wait-until time follows the wall clock: set on to 15:30:02, it
        // is reached at the next step.
        {"the hour wait follows the clock", " /H15:30 /T30", {30, 59}, 202, 29, 33},
    };
    for (const setting_case& sc : cases) {
        clock_set = sc.set;
        vpc::virtual_pc m(scroll_config(sc.tail, ""));
        vpc::result r = m.run(kliv_under_a_set_clock);
        EXPECT_FALSE(r.stopped) << sc.name;
        EXPECT_EQ(r.exit_code, sc.exit_code) << sc.name;
        EXPECT_GE(r.ticks, sc.min_ticks) << sc.name;
        EXPECT_LE(r.ticks, sc.max_ticks) << sc.name;
    }
    clock_set = {};
}

TEST(kliv_scroll, a_time_out_runs_on_over_midnight)
{
    // The tick count starts again at midnight; the seconds carry on.
    vpc::config c = scroll_config(" /T6", "");
    c.at = {1991, 7, 14, 23, 59, 57, 0};
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_GE(r.ticks, 5u * 182u / 10u);
    EXPECT_LE(r.ticks, 6u * 182u / 10u + 3u);
}

}  // namespace
