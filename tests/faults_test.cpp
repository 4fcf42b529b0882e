// kliv when things go wrong around it, on the virtual PC: a working buffer
// that cannot be allocated, a display or tune file that cannot be read or
// goes away while open, standard output on a full disk, and option texts of
// 100 KB. Every run must end by itself, with its exit code and its own
// message, and leave the screen as it found it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "kliv/p_music.h"
#include "kliv/settings.h"
#include "kliv/text_file.h"
#include "kliv_fixture.h"

namespace {

using namespace kliv_test;
namespace fs = std::filesystem;

// A drive C: of its own for each test, removed at the end.
struct drive {
    fs::path dir;
    drive()
    {
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(testing::TempDir()) / ("kliv-faults-" + std::string(t->name()));
        std::error_code ec;
        fs::remove_all(dir, ec);
        fs::create_directories(dir);
    }
    ~drive()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    void put(const std::string& name, const std::string& bytes) const
    {
        std::FILE* f = std::fopen(path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // A name whose open succeeds and whose every read fails (an I/O error).
    bool put_unreadable(const std::string& name) const
    {
        std::error_code ec;
        fs::create_symlink("/proc/self/mem", dir / name, ec);
        return !ec && fs::exists("/proc/self/mem");
    }
};

vpc::config run_config(const std::string& tail, const std::string& events, const drive& d)
{
    vpc::config c = config_with(events, 20000);
    c.tail = tail;
    c.files = d.dir.string();
    c.initial = marked_screen(25, 80);
    return c;
}

// The row that holds the dots line (the prompt row), or -1.
int dots_row(const std::vector<std::string>& rows)
{
    for (size_t r = 0; r < rows.size(); r++)
        if (rows[r].find("....") != std::string::npos)
            return int(r);
    return -1;
}

// --- memory ------------------------------------------------------------------

// Every allocation a run makes fails in turn (the first five are the working
// buffers, whose boxes the error tests show): the run still ends by itself,
// with the exit code of the run that had memory, or 201 when a box reports
// it, and a run that ended normally leaves the screen as it found it.
TEST(faults, every_allocation_of_a_run_failing_in_turn)
{
    drive d;
    d.put("SHOW.TXT", "display text\r\n");
    d.put("TUNE.TXT", "440 550 ");
    std::error_code ec;
    fs::copy_file(fs::path(KLIV_BUILD_DIR) / "KLIV.HLP", d.dir / "KLIV.HLP", ec);
    struct run_case {
        const char* tail;
        const char* events;
        bool same_screen;  // false: a window that cannot be made reports itself
    } cases[] = {
        {"", "wait:30 key:x", true},
        {" /W31 /Z8 /O3 boxed $%PATH% $%COMSPEC%", "wait:30 key:x", true},
        {" /FSHOW.TXT /JTUNE.TXT /T2", "wait:60 key:x", true},
        {" /E()", "wait:30 key:x", true},
        {" /?", "wait:30 key:A wait:10 key:Esc wait:10 key:x wait:10 key:x", true},
        {" /C?", "wait:30 key:Esc wait:10 key:Esc", true},
        {" /K??", "wait:30 key:a wait:10 key:Enter wait:10 key:Enter", true},
        {" /V", "wait:30 key:x", false},
    };
    for (const run_case& rc : cases) {
        vpc::config c = run_config(rc.tail, rc.events, d);
        c.env = {"PATH=C:\\", "COMSPEC=C:\\COMMAND.COM"};
        vpc::virtual_pc whole(c);
        vpc::result normal = whole.run(kliv::run);
        ASSERT_FALSE(normal.stopped) << rc.tail;
        int made = whole.allocations();
        ASSERT_GE(made, 5) << rc.tail;
        for (int failing = 1; failing <= made; failing++) {
            vpc::config fc = c;
            fc.fail_alloc = failing;
            vpc::virtual_pc m(fc);
            vpc::result r = m.run(kliv::run);
            std::string what = std::string(rc.tail) + " failing " + std::to_string(failing);
            EXPECT_FALSE(r.stopped) << what;
            if (failing <= 5) {
                EXPECT_EQ(r.exit_code, 201) << what;
            } else {
                EXPECT_TRUE(r.exit_code == normal.exit_code || r.exit_code == 201)
                    << what << ": " << r.exit_code;
            }
            if (rc.same_screen && r.exit_code == normal.exit_code && r.exit_code != 201) {
                EXPECT_TRUE(all_cells(m) == all_cells(whole)) << what;
            }
        }
    }
}

// --- the display file --------------------------------------------------------

// A display file that cannot be read, or is gone by the time the wait opens
// it: the wait goes on, ends by its key or time-out, and the screen comes back.
TEST(faults, a_display_file_that_cannot_be_read_leaves_the_wait_working)
{
    struct display_case {
        const char* name;
        bool removed_before_the_wait;  // present while the options are read
        bool unreadable;               // opens, but every read fails
        bool directory;
        bool prompt_shown;             // the prompt text scrolls instead
    } cases[] = {
        {"removed after the options were read", true, false, false, true},
        {"a folder of that name", false, false, true, true},
        {"every read fails", false, true, false, false},
    };
    for (const display_case& dc : cases) {
        drive d;
        if (dc.unreadable && !d.put_unreadable("SHOW.TXT")) {
            GTEST_SKIP() << "no /proc/self/mem on this system";
        }
        if (dc.directory)
            fs::create_directory(d.dir / "SHOW.TXT");
        for (const char* events : {"wait:30 key:x", ""}) {
            if (dc.removed_before_the_wait)
                d.put("SHOW.TXT", "file text\r\n");
            vpc::config c = run_config(" /FSHOW.TXT /T3 Fallback", events, d);
            c.snaps = {24};
            vpc::virtual_pc m(c);
            std::string path = d.path("SHOW.TXT");
            vpc::result r = run_kliv_on(m, [&](pc::machine&) {
                if (dc.removed_before_the_wait)
                    std::remove(path.c_str());
            });
            std::string what = std::string(dc.name) + (*events ? " + key" : " + time-out");
            EXPECT_FALSE(r.stopped) << what;
            EXPECT_EQ(r.exit_code, *events ? 0 : 1) << what;
            std::vector<std::string> rows = snap(r, 24);
            int row = dots_row(rows);
            ASSERT_GE(row, 0) << what;
            EXPECT_EQ(rows[size_t(row)].find("file text"), std::string::npos) << what;
            EXPECT_EQ(rows[size_t(row)].find("Fallback") != std::string::npos, dc.prompt_shown)
                << what << "\n" << rows[size_t(row)];
            EXPECT_EQ(all_cells(m), marked_screen(25, 80)) << what;
        }
    }
}

// The stream under the display and tune files, when the file shrinks or goes
// while open: the bytes already read are given, then the end; a rewind finds
// what the file holds then; nothing ever blocks or repeats for good.
TEST(faults, a_stream_whose_file_shrinks_or_goes_while_open)
{
    drive d;
    // Longer than any read-ahead, so that a cut loses the rest.
    std::string text(100000, 'a');
    text[70000] = 'b';
    vpc::config c;
    c.files = d.dir.string();
    struct shrink_case {
        const char* name;
        bool removed;
        std::string after;  // what the name holds afterwards
        std::string after_rewind;  // what reads give after the rewind
    } cases[] = {
        {"cut to nothing", false, "", ""},
        {"cut short", false, "xyz", "xyz"},
        {"removed", true, "", std::string(text)},  // the open file stays whole
        {"replaced", true, "new", std::string(text)},
    };
    for (const shrink_case& sc : cases) {
        d.put("F.TXT", text);
        vpc::virtual_pc m(c);
        kliv::text_file t;
        ASSERT_TRUE(kliv::text_file_open(m, t, "F.TXT")) << sc.name;
        std::string got;
        for (int i = 0; i < 10; i++)
            got += char(kliv::text_file_getc(m, t));
        if (sc.removed)
            fs::remove(d.dir / "F.TXT");
        if (!sc.removed || !sc.after.empty())
            d.put("F.TXT", sc.after);  // truncates the open file in place, or a new one
        int ch;
        size_t reads = 0;
        while ((ch = kliv::text_file_getc(m, t)) != kliv::text_eof && reads < 200000) {
            got += char(ch);
            reads++;
        }
        EXPECT_TRUE(t.eof) << sc.name;
        if (sc.removed) {
            EXPECT_EQ(got, text) << sc.name;
        } else {
            // What was read ahead before the cut, and no more.
            EXPECT_LT(got.size(), text.size()) << sc.name;
            EXPECT_EQ(got, text.substr(0, got.size())) << sc.name;
        }
        EXPECT_EQ(kliv::text_file_getc(m, t), kliv::text_eof) << sc.name;
        kliv::text_file_rewind(m, t);
        std::string again;
        for (reads = 0; (ch = kliv::text_file_getc(m, t)) != kliv::text_eof && reads < 200000; reads++)
            again += char(ch);
        EXPECT_EQ(again, sc.after_rewind) << sc.name;
        kliv::text_file_close(m, t);
    }
}

// --- the tune file -------------------------------------------------------------

std::vector<int> tone_values(const vpc::result& r)
{
    std::vector<int> out;
    for (auto& [tick, hz] : tones(r))
        out.push_back(hz);
    return out;
}

TEST(faults, a_tune_file_that_cannot_be_read_or_goes_while_open)
{
    struct tune_case {
        const char* name;
        int change;  // 0 none, 1 removed once open, 2 cut to nothing once open, 3 unreadable
        bool plays;  // the tune's notes sound
    } cases[] = {
        {"as it is", 0, true},
        {"removed once open", 1, true},  // the open file is still read
        {"cut to nothing once open", 2, false},
        {"every read fails", 3, false},
    };
    for (const tune_case& tc : cases) {
        drive d;
        if (tc.change == 3) {
            if (!d.put_unreadable("TUNE.TXT")) {
                GTEST_SKIP() << "no /proc/self/mem on this system";
            }
        } else {
            d.put("TUNE.TXT", "440 550 660 ");
        }
        vpc::config c = run_config(" /JTUNE.TXT", "wait:100 key:x", d);
        c.trace = true;
        vpc::virtual_pc m(c);
        std::string path = d.path("TUNE.TXT");
        vpc::result r = run_kliv_on(m, [&](pc::machine&) {
            ASSERT_EQ(kliv::settings.jingle_enabled, 1) << tc.name;  // opened by /J
            if (tc.change == 1)
                std::remove(path.c_str());
            if (tc.change == 2)
                fs::resize_file(path, 0);
        });
        EXPECT_FALSE(r.stopped) << tc.name;
        EXPECT_EQ(r.exit_code, 0) << tc.name;
        std::vector<int> hz = tone_values(r);
        if (!hz.empty()) {
            EXPECT_EQ(hz.back(), 0) << tc.name;  // the end of the run silences the speaker
        }
        EXPECT_EQ(m.tone(), 0) << tc.name;
        bool played = false;
        for (int f : hz)
            played = played || f == 550;
        EXPECT_EQ(played, tc.plays) << tc.name;
        EXPECT_EQ(all_cells(m), marked_screen(25, 80)) << tc.name;
    }
}

// --- standard output -----------------------------------------------------------

// kliv writes to standard output only to blank the echoed command line or to
// step below it; redirected to a full disk, the run is the same as to a file.
TEST(faults, standard_output_on_a_full_disk_changes_nothing_of_the_run)
{
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this system";
    }
    drive d;
    for (const char* tail : {"", " /W31 boxed", " /N /T1", " /V"}) {
        std::vector<std::vector<pc::cell>> screens;
        std::vector<int> codes;
        for (const std::string& out : {d.path("out.txt"), std::string("/dev/full")}) {
            vpc::config c = config_with("wait:40 key:y", 20000);
            c.tail = tail;
            c.files = d.dir.string();
            c.initial = screen_with(25, 80, {{9, "C:\\>kliv"}});
            c.stdout_file = out;
            vpc::virtual_pc m(c);
            vpc::result r = m.run(kliv::run);
            EXPECT_FALSE(r.stopped) << tail << " " << out;
            codes.push_back(r.exit_code);
            screens.push_back(all_cells(m));
        }
        EXPECT_EQ(codes[0], codes[1]) << tail;
        EXPECT_TRUE(screens[0] == screens[1]) << tail;
    }
}

// --- 100 KB of options ---------------------------------------------------------

TEST(faults, option_texts_of_100_kb_are_cut_and_the_run_goes_on)
{
    const size_t big = 100 * 1024;
    std::string warnings;
    while (warnings.size() < big)
        warnings += "/C999 ";
    std::string dates;
    while (dates.size() < big)
        dates += "$U";
    struct big_case {
        const char* name;
        std::string kliv;  // "-": no KLIV variable
        std::string tail;
        int code;
        std::string shown;  // on the prompt row while waiting ("" not checked)
        uint32_t max_ticks;
        std::string warning;  // the range warning left on the cursor row
    } cases[] = {
        {"KLIV of text", std::string(big, 'v'), "", 0, "vvvvvvvvvv", 400, ""},
        {"KLIV of text, tail kept", std::string(big, 'v'), " /T5", 1, "vvvvvvvvvv", 400, ""},
        {"KLIV of quiet warnings", warnings, " /Q", 0, "", 400, ""},
        {"KLIV of dates", dates, " /T5", 1, "Sun Jul 14 15:29:02 1991", 400, ""},
        {"tail", "-", " " + std::string(big, 't'), 0, "tttttttttt", 400, ""},
        {"tail of keys", "-", " /K" + std::string(big, 'q'), 'Q', "", 400, "Value for /K is 123."},
    };
    for (const big_case& bc : cases) {
        drive d;
        vpc::config c = run_config(bc.tail, "wait:150 key:q", d);
        if (bc.kliv != "-")
            c.env = {"KLIV=" + bc.kliv};
        c.snaps = {70};
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped) << bc.name;
        EXPECT_EQ(r.exit_code, bc.code) << bc.name;
        EXPECT_LE(r.ticks, bc.max_ticks) << bc.name;
        std::vector<std::string> rows = snap(r, 70);
        int row = dots_row(rows);
        if (!bc.shown.empty()) {
            ASSERT_GE(row, 0) << bc.name;
            EXPECT_NE(rows[size_t(row)].find(bc.shown), std::string::npos)
                << bc.name << "\n" << rows[size_t(row)];
        }
        // The warning line shows during the run; at the end what it covered
        // is given back with the rest.
        if (!bc.warning.empty()) {
            EXPECT_NE(rows[10].find(bc.warning), std::string::npos) << rows[10];
        }
        std::vector<pc::cell> want = marked_screen(25, 80), got = all_cells(m);
        EXPECT_TRUE(got == want) << bc.name << "\n" << row_text(m, 10);
    }
}

}  // namespace
