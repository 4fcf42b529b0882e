// The waits of pause-scrolling (/P), message mode (/M) and no screen output
// (/N) on the virtual PC: what stands on the screen, the write limits, what
// is left behind, the exit codes, and how often the standing text is redrawn.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv_fixture.h"
#include "kliv/kliv.h"
#include "kliv/p_music.h"

namespace {

namespace fs = std::filesystem;

using kliv_test::kliv_config;

// A screen of letters in changing colours, so that any cell touched shows.
std::vector<pc::cell> lettered_screen()
{
    std::vector<pc::cell> cells;
    for (int i = 0; i < 25 * 80; ++i)
        cells.push_back(pc::cell{uint8_t('a' + i % 23), uint8_t(0x10 + i % 0x50)});
    return cells;
}

std::vector<pc::cell> cells_of(const vpc::virtual_pc& m)
{
    const pc::video& v = m.screen();
    const pc::cell* p = pc::video_page(v, v.active_page);
    return std::vector<pc::cell>(p, p + size_t(v.rows) * size_t(v.cols));
}

bool same_cells(const std::vector<pc::cell>& a, const std::vector<pc::cell>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].ch != b[i].ch || a[i].attr != b[i].attr)
            return false;
    return true;
}

// The rows of the snap taken at `tick`.
std::vector<std::string> snap(const vpc::result& r, uint32_t tick)
{
    std::vector<std::string> rows;
    const std::string head = "--- snap " + std::to_string(tick);
    for (size_t i = 0; i < r.log.size(); ++i)
        if (r.log[i] == head) {
            for (size_t j = i + 1; j < r.log.size() && j <= i + 25; ++j)
                rows.push_back(r.log[j]);
            break;
        }
    return rows;
}

// (tick, hz) of every change of the speaker in a traced run.
std::vector<std::pair<uint32_t, int>> tones(const vpc::result& r)
{
    std::vector<std::pair<uint32_t, int>> out;
    for (const std::string& line : r.log) {
        unsigned tick = 0;
        int hz = 0;
        if (std::sscanf(line.c_str(), "trace %u tone %d", &tick, &hz) == 2)
            out.push_back({tick, hz});
    }
    return out;
}

std::string centred(const std::string& text)
{
    std::string row(80, ' ');
    row.replace(size_t(40 - int(text.size()) / 2), text.size(), text);
    return row;
}

// A run as from a fresh start: the tune player's last note is 0 when the
// program is loaded, and this process runs many programs.
void fresh_kliv(pc::machine& m)
{
    kliv::last_note_freq = 0;
    kliv::run(m);
}

const std::string dotted_prompt = "....Press Any Key To Continue!....";

// A folder that is drive C: for one test, with one file in it.
struct drive_c {
    fs::path dir;
    drive_c(const std::string& name, const std::string& content)
    {
        dir = fs::temp_directory_path() /
              ("kliv_waits_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++));
        fs::create_directories(dir);
        std::ofstream(dir / name, std::ios::binary) << content;
    }
    ~drive_c() { fs::remove_all(dir); }
    static int& counter()
    {
        static int n = 0;
        return n;
    }
};

TEST(kliv_waits, pause_scrolling_stands_the_default_prompt_still_then_restores)
{
    vpc::config c = kliv_config(" /P", "wait:40 key:x");
    c.snaps = {3, 35};
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.ticks, 40u);
    for (uint32_t t : {3u, 35u}) {
        std::vector<std::string> rows = snap(r, t);
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_EQ(rows[9], centred(dotted_prompt)) << "tick " << t;
    }
    // The prompt area is put back: the screen is blank again.
    for (const std::string& row : m.screen_text())
        EXPECT_EQ(row, std::string(80, ' '));
}

TEST(kliv_waits, the_standing_text_ends_with_every_kind_of_end)
{
    struct {
        const char* tail;
        const char* events;
        int exit_code;
    } cases[] = {
        {" /P", "wait:5 click:left", 0},
        {" /P /KYN", "wait:5 key:q wait:5 key:n", 78},
        {" /P /T2", "", 1},
        {" /P /H15:29", "", 202},  // the run starts at 15:29
    };
    for (auto t : cases) {
        vpc::virtual_pc m(kliv_config(t.tail, t.events));
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped) << t.tail;
        EXPECT_EQ(r.exit_code, t.exit_code) << t.tail;
    }
}

TEST(kliv_waits, at_most_72_characters_are_written_or_70_in_a_window)
{
    std::string text;
    for (int i = 0; i < 80; ++i)
        text += char('A' + i % 26);
    struct {
        const char* switches;
        int row;
        size_t text_at;  // byte of the snap's row where the text starts
        int written, field;
    } cases[] = {
        {" /P /B-2 ", 9, 0, 72, 80},      // no dots: the field is the whole row
        {" /P /B-2 /W ", 10, 3, 70, 78},  // after the frame's side (3 bytes of UTF-8)
    };
    for (auto t : cases) {
        vpc::config c = kliv_config(t.switches + text, "wait:5 key:x");
        c.snaps = {3};
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        ASSERT_EQ(r.exit_code, 0);
        std::string row = snap(r, 3).at(size_t(t.row));
        std::string written = text.substr(0, size_t(t.written));
        EXPECT_EQ(row.find(written), t.text_at) << t.switches << row;
        // The rest of the field keeps the blanks the layout drew.
        EXPECT_EQ(row.substr(t.text_at + written.size(), size_t(t.field - t.written)),
                  std::string(size_t(t.field - t.written), ' '))
            << t.switches << row;
    }
}

TEST(kliv_waits, message_mode_writes_once_and_leaves_the_text)
{
    struct {
        const char* tail;
        int prompt_row, cursor_row;
    } cases[] = {
        {" /M Backup done", 9, 9},
        {" /M /W Backup done", 10, 11},  // with a window the cursor goes below the prompt
    };
    for (auto t : cases) {
        vpc::config c = kliv_config(t.tail, "key:x");  // typed ahead
        c.cursor_col = 7;
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 0) << t.tail;
        EXPECT_EQ(r.ticks, 0u) << t.tail;  // no waiting at all
        std::string row = m.screen_text().at(size_t(t.prompt_row));
        EXPECT_NE(row.find("....Backup done...."), std::string::npos) << t.tail << ": " << row;
        EXPECT_EQ(m.screen().cursor[m.screen().active_page].row, t.cursor_row) << t.tail;
        EXPECT_EQ(m.screen().cursor[m.screen().active_page].col, 7) << t.tail;
        pc::key_code k{};
        EXPECT_FALSE(m.key_peek(k)) << t.tail << ": the key typed ahead is swallowed";
    }
}

TEST(kliv_waits, message_mode_starts_one_note_per_character)
{
    drive_c files("TUNE.TXT", "100 200 300 400 500\n");
    vpc::config c = kliv_config(" /M /JTUNE.TXT ABC");
    c.files = files.dir.string();
    c.trace = true;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(fresh_kliv);
    EXPECT_EQ(r.exit_code, 0);
    // Three characters, three notes; the end of the run silences the speaker.
    EXPECT_EQ(tones(r), (std::vector<std::pair<uint32_t, int>>{{0, 100}, {0, 200}, {0, 300}, {0, 0}}));
}

TEST(kliv_waits, the_standing_text_is_redrawn_once_a_tick)
{
    // Each redraw of the two characters plays two notes of a tune of ever
    // new notes, so the trace counts the redraws of every tick.
    std::string tune;
    for (int hz = 100; hz < 1100; ++hz)
        tune += std::to_string(hz) + " ";
    drive_c files("TUNE.TXT", tune);
    vpc::config c = kliv_config(" /P /JTUNE.TXT AB", "wait:40 key:x");
    c.files = files.dir.string();
    c.trace = true;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(fresh_kliv);
    ASSERT_EQ(r.exit_code, 0);
    int notes = 0;
    for (auto [tick, hz] : tones(r))
        notes += hz != 0;
    // 40 ticks, one redraw in each: not one in every poll of the keyboard.
    EXPECT_GE(notes, 2 * 39);
    EXPECT_LE(notes, 2 * 41);
}

TEST(kliv_waits, no_screen_output_leaves_the_screen_alone)
{
    drive_c files("SHOW.TXT", "a display file\n");
    struct {
        const char* tail;
        const char* events;
        int exit_code;
        uint32_t min_ticks, max_ticks;
    } cases[] = {
        // Ten seconds from the start of the wait: 182.07 ticks.
        {" /N /T10", "", 1, 182, 182},
        {" /N /T10", "wait:30 key:x", 0, 30, 30},
        {" /N /KYN", "wait:5 key:q wait:5 key:Y", 89, 10, 10},
        // A display file is never opened, and nothing scrolls.
        {" /N /FSHOW.TXT /T1", "", 1, 0, 19},
    };
    for (auto t : cases) {
        vpc::config c = kliv_config(t.tail, t.events);
        c.initial = lettered_screen();
        c.files = files.dir.string();
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped) << t.tail;
        EXPECT_EQ(r.exit_code, t.exit_code) << t.tail;
        EXPECT_GE(r.ticks, t.min_ticks) << t.tail;
        EXPECT_LE(r.ticks, t.max_ticks) << t.tail;
        EXPECT_TRUE(same_cells(cells_of(m), lettered_screen())) << t.tail;
    }
}

TEST(kliv_waits, a_locked_hour_wait_with_a_key_typed_does_not_spin)
{
    // The key stays waiting, so the keyboard poll never sleeps; the wait
    // must still let time pass and end when 15:30 comes, 58 seconds on.
    for (const char* tail : {" /N /H15:30:1", " /P /H15:30:1"}) {
        vpc::virtual_pc m(kliv_config(tail, "wait:3 key:x"));
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped) << tail;
        EXPECT_EQ(r.exit_code, 202) << tail;
        EXPECT_NEAR(double(r.ticks), 58 * 18.2065, 2) << tail;
    }
}

}  // namespace
