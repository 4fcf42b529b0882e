// kliv's start and end on the virtual PC: the settings record as init_settings
// leaves it, the echoed command line, the default run from start to exit
// code, the /E() line, and what the clean-up gives back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "kliv/kliv.h"
#include "kliv/settings.h"
#include "kliv_fixture.h"
#include "pc/video.h"
#include "screen/kit_state.h"

namespace {

using kliv::settings;
using kliv::values;
using namespace kliv_test;

void init_only(pc::machine& m)
{
    kliv::init_settings(m);
    m.exit(0);
}

TEST(kliv_settings, init_settings_reads_the_screen_and_sets_the_defaults)
{
    vpc::config c;
    c.attr = 0x17;  // light grey on blue everywhere, the cursor cell included
    c.cursor_row = 10;
    c.cursor_col = 3;
    c.tail = " hello /x";
    vpc::virtual_pc m(c);
    ASSERT_EQ(m.run(init_only).exit_code, 0);

    EXPECT_EQ(settings.current_foreground, 7);
    EXPECT_EQ(settings.current_background, 1);
    EXPECT_EQ(settings.text_attribute, 0x1F);
    EXPECT_EQ(settings.dot_attribute, 0x17);
    EXPECT_EQ(settings.window_attribute, 999);
    EXPECT_EQ(settings.border_style, 16);
    EXPECT_EQ(settings.scroll_delay, 2);
    EXPECT_EQ(settings.cycle_gap, 999);
    EXPECT_EQ(settings.dot_char, '.');
    EXPECT_EQ(settings.sound_frequency, 0);
    EXPECT_EQ(settings.timeout_seconds, 0);
    EXPECT_EQ(settings.clear_center_mode, 0);
    EXPECT_EQ(settings.key_list_given, 0);
    EXPECT_EQ(settings.custom_prompt, 0);
    EXPECT_EQ(settings.prompt_length, 0);
    EXPECT_STREQ(settings.prompt_text, "Press Any Key To Continue!");
    EXPECT_EQ(settings.max_row, 25);
    EXPECT_EQ(settings.max_col, 80);
    EXPECT_EQ(settings.cursor_row, 10);
    EXPECT_EQ(settings.cursor_col, 3);
    EXPECT_EQ(values.start_video_mode, 3);
    EXPECT_EQ(values.start_page, 0);
    EXPECT_EQ(values.colour_display, 1);
    EXPECT_EQ(values.cursor_hidden, 0);

    // The five buffers, zero-filled past the tail copied into the Hold Buffer.
    struct buffer_case {
        const kliv::work_buffer& b;
        int size;
    } buffers[] = {{settings.system_variable, 1600}, {settings.temporary, 1600},
                   {settings.hold, 256}, {settings.keys, 100}, {settings.run, 256}};
    for (const auto& bc : buffers) {
        ASSERT_NE(bc.b.text, nullptr);
        EXPECT_EQ(bc.b.size, bc.size);
    }
    EXPECT_STREQ(settings.hold.text, " hello /x");
    for (int i = 9; i < 256; i++)
        ASSERT_EQ(settings.hold.text[i], 0) << i;
    for (int i = 0; i < 1600; i++)
        ASSERT_EQ(settings.system_variable.text[i], 0) << i;
    EXPECT_EQ(settings.exec_command, settings.run.text);
    EXPECT_EQ(settings.key_list, settings.keys.text);
}

TEST(kliv_settings, screen_facts_follow_the_screen)
{
    struct screen_case {
        const char* name;
        int rows, cols;
        bool mono;
        uint8_t attr;
        int mode, colour, fg, bg, text_attr, dot_attr;
    } cases[] = {
        // The foreground under the cursor does not enter the defaults.
        {"yellow on green", 25, 80, false, 0x2E, 3, 1, 14, 2, 0x2F, 0x27},
        {"50 rows", 50, 80, false, 0x07, 3, 1, 7, 0, 0x0F, 0x07},
        {"132 columns", 25, 132, false, 0x07, 3, 1, 7, 0, 0x0F, 0x07},
        {"monochrome", 25, 80, true, 0x07, 7, 0, 7, 0, 0x0F, 0x07},
    };
    for (const auto& sc : cases) {
        vpc::config c;
        c.rows = sc.rows;
        c.cols = sc.cols;
        c.mono = sc.mono;
        c.attr = sc.attr;
        vpc::virtual_pc m(c);
        m.run(init_only);
        EXPECT_EQ(settings.max_row, sc.rows) << sc.name;
        EXPECT_EQ(settings.max_col, sc.cols) << sc.name;
        EXPECT_EQ(values.start_video_mode, sc.mode) << sc.name;
        EXPECT_EQ(values.colour_display, sc.colour) << sc.name;
        EXPECT_EQ(settings.current_foreground, sc.fg) << sc.name;
        EXPECT_EQ(settings.current_background, sc.bg) << sc.name;
        EXPECT_EQ(settings.text_attribute, sc.text_attr) << sc.name;
        EXPECT_EQ(settings.dot_attribute, sc.dot_attr) << sc.name;
    }
}

TEST(kliv_settings, a_failed_allocation_ends_with_201_and_allocates_nothing_after_it)
{
    for (int failing = 1; failing <= 5; failing++) {
        vpc::config c = config_with("wait:5 key:Enter");
        c.fail_alloc = failing;
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 201) << failing;
        const kliv::work_buffer* order[] = {&settings.system_variable, &settings.temporary,
                                            &settings.hold, &settings.keys, &settings.run};
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(order[i]->text != nullptr, i < failing - 1) << failing << " buffer " << i;
    }
}

// --- the default run and the echoed command line ---------------------------

struct echo_case {
    const char* name;
    int cursor_row, cursor_col;
    std::vector<std::pair<int, std::string>> lines;  // the screen at start
    bool window;
    int prompt_row;        // where the dots line stands while waiting
    std::string output;    // what went to standard output
    int final_row;         // the cursor at the end (its column is the start column)
    std::vector<std::pair<int, std::string>> after;  // rows to check at the end
};

TEST(kliv_run, the_echoed_command_line_and_the_default_prompt)
{
    const std::string blank79(79, ' ');
    const echo_case cases[] = {
        {"echoed command blanked",
         10, 0, {{9, "C:\\>kliv"}}, false, 9, blank79 + "\r", 9, {{9, ""}}},
        {"any case, anywhere on the row",
         10, 4, {{9, "C:\\BATCH>rem then KlIv"}}, false, 9, blank79 + "\r", 9, {{9, ""}}},
        {"not found: a line feed, the row is restored",
         10, 0, {{9, "C:\\>run.bat"}}, false, 9, "\n", 9, {{9, "C:\\>run.bat"}}},
        // The options are read after the check, so a window of theirs is not
        // on yet: still one line feed.
        {"not found, a window from the options",
         10, 0, {{9, "other"}}, true, 10, "\n", 10, {{9, "other"}}},
        {"cursor on row 0 reads row 0 itself",
         0, 0, {{0, "KLIV"}}, false, 0, blank79 + "\r", 0, {{0, ""}}},
        {"cursor on the last row: the prompt on the last row",
         24, 0, {{23, "C:\\>kliv"}}, false, 24, blank79 + "\r", 24, {{23, ""}, {24, ""}}},
    };
    for (const echo_case& ec : cases) {
        SCOPED_TRACE(ec.name);
        vpc::config c = config_with("wait:70 key:x");
        c.cursor_row = ec.cursor_row;
        c.cursor_col = ec.cursor_col;
        c.initial = screen_with(25, 80, ec.lines);
        c.snaps = {60};
        auto window = [&] {
            if (ec.window)
                settings.window_attribute = 0x1E;
        };

        // Redirected: the bytes themselves.
        vpc::config redirected = c;
        redirected.stdout_file = testing::TempDir() + "kliv-echo.txt";
        vpc::virtual_pc file_run(redirected);
        EXPECT_EQ(run_kliv(file_run, window).stdout_text, ec.output);
        std::remove(redirected.stdout_file.c_str());

        // On the console: what they do to the screen.
        vpc::virtual_pc m(c);
        vpc::result r = run_kliv(m, window);
        EXPECT_EQ(r.exit_code, 0);
        // Inside the pause after the first pass: the whole prompt in its dots.
        std::vector<std::string> rows = snap(r, 60);
        ASSERT_EQ(rows.size(), 25u);
        EXPECT_NE(rows[size_t(ec.prompt_row)].find("....Press Any Key To Continue!...."),
                  std::string::npos);
        for (const auto& [row, text] : ec.after) {
            std::string want = text;
            want.resize(80, ' ');
            EXPECT_EQ(row_text(m, row), want) << "row " << row;
        }
        EXPECT_EQ(m.vid().cursor[0].row, ec.final_row);
        EXPECT_EQ(m.vid().cursor[0].col, ec.cursor_col);
    }
}

TEST(kliv_run, default_run_on_the_console)
{
    // With the console as standard output the blanks land on the echoed row.
    vpc::config c = config_with("wait:70 key:Space");
    c.cursor_row = 10;
    c.initial = screen_with(25, 80, {{9, "C:\\>KLIV"}, {8, "above"}, {11, "below"}});
    c.limit = 40;
    vpc::virtual_pc waiting(c);
    ASSERT_TRUE(run_kliv(waiting).stopped);
    // Tick 40: 20 steps of the first pass.
    std::string row = row_text(waiting, 9);
    EXPECT_EQ(row.substr(0, 23), std::string(23, ' '));
    EXPECT_EQ(row.substr(23, 34), "..........Press Any Key To Con....");
    EXPECT_EQ(row.substr(57), std::string(23, ' '));
    EXPECT_EQ(row_attrs(waiting, 9).substr(46, 20), "07070707070707070707");  // dots
    EXPECT_EQ(row_attrs(waiting, 9).substr(2 * 33, 8), "0f0f0f0f");          // text
    EXPECT_FALSE(pc::video_cursor_visible(waiting.vid()));

    c.limit = 100000;
    vpc::virtual_pc m(c);
    vpc::result r = run_kliv(m);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(row_text(m, 9), std::string(80, ' '));
    EXPECT_EQ(row_text(m, 8).substr(0, 5), "above");
    EXPECT_EQ(row_text(m, 11).substr(0, 5), "below");
    EXPECT_EQ(m.vid().cursor[0].row, 9);
    EXPECT_EQ(m.vid().cursor[0].col, 0);
    EXPECT_TRUE(pc::video_cursor_visible(m.vid()));
    EXPECT_FALSE(screen::kit_of(m).mouse_hooked);
    EXPECT_EQ(m.tone(), 0);
}

TEST(kliv_run, typed_ahead_keys_are_swallowed_and_the_start_shape_comes_back)
{
    vpc::config c = config_with("wait:20 key:F1 key:a key:b key:c");
    vpc::virtual_pc m(c);
    // A start shape of its own: lines 6 to 7.
    m.vid().cursor_start = 6;
    m.vid().cursor_end = 7;
    vpc::result r = run_kliv(m);
    EXPECT_EQ(r.exit_code, 0);
    pc::key_code k;
    EXPECT_FALSE(m.key_peek(k));
    EXPECT_EQ(m.dos.pending_scan, -1);
    EXPECT_EQ(m.vid().cursor_start, 6);
    EXPECT_EQ(m.vid().cursor_end, 7);
}

TEST(kliv_run, the_exec_line_shows_below_the_cursor_while_the_command_runs)
{
    vpc::config c = config_with("wait:70 key:x");
    c.trace = true;
    c.limit = 30;
    c.cursor_row = 10;
    c.cursor_col = 2;
    vpc::virtual_pc m(c);
    vpc::result r = m.run([](pc::machine& pm) {
        kliv::run_start(pm);
        settings.exec_enabled = 1;
        std::strcpy(settings.exec_command, "copy a b");
        kliv::run_exec_command(pm);
        kliv::run_prompt(pm);
    });
    ASSERT_TRUE(r.stopped);
    bool ran = false;
    for (const std::string& line : r.log)
        ran = ran || (line.rfind("trace ", 0) == 0 &&
                      line.size() > 13 && line.substr(line.size() - 13) == " run copy a b");
    EXPECT_TRUE(ran);
    // One row below the cursor, from column 5, yellow on blue.
    const std::string message = " Executing copy a b... ";
    EXPECT_EQ(row_text(m, 11).substr(5, message.size()), message);
    EXPECT_EQ(row_attrs(m, 11).substr(10, 2 * message.size()),
              [&] {
                  std::string s;
                  for (size_t i = 0; i < message.size(); i++)
                      s += "1e";
                  return s;
              }());
    EXPECT_EQ(row_attrs(m, 11).substr(8, 2), "07");
    // The prompt still stands on the row above the start row, cursor hidden.
    EXPECT_NE(row_text(m, 9).find("...."), std::string::npos);
    EXPECT_FALSE(pc::video_cursor_visible(m.vid()));
}

TEST(kliv_run, a_long_exec_line_is_cut_at_the_screen_edge)
{
    vpc::config c = config_with("", 10);
    vpc::virtual_pc m(c);
    vpc::result r = m.run([](pc::machine& pm) {
        kliv::run_start(pm);
        settings.exec_enabled = 1;
        std::memset(settings.exec_command, 'z', 255);
        settings.exec_command[255] = 0;
        kliv::run_exec_command(pm);
        kliv::run_prompt(pm);
    });
    ASSERT_TRUE(r.stopped);
    EXPECT_EQ(std::strlen(settings.scratch_line), 259u);
    EXPECT_EQ(row_text(m, 11), std::string(5, ' ') + " Executing " + std::string(64, 'z'));
}

// --- the clean-up of the special modes --------------------------------------

TEST(kliv_run, a_locked_hour_wait_blanks_the_marker_cell_at_the_end)
{
    vpc::config c = config_with("wait:20 key:y");
    c.initial = screen_with(25, 80, {});
    c.initial[24 * 80 + 79] = pc::cell{'*', 0x03};
    vpc::virtual_pc m(c);
    vpc::result r = run_kliv(m, [] {
        settings.wait_until_enabled = 1;
        settings.wait_clock_shown = 1;
        settings.wait_hour = 15;
        settings.wait_minute = 30;  // the clock starts at 15:29:02
    });
    EXPECT_EQ(r.exit_code, 202);
    // 58 seconds: about 1056 ticks; the key at tick 20 did not end it.
    EXPECT_GT(r.ticks, 1050u);
    EXPECT_LT(r.ticks, 1060u);
    EXPECT_EQ(cell_at(m, 24, 79), (pc::cell{' ', 0x07}));
}

TEST(kliv_run, message_mode_with_a_window_ends_below_the_prompt)
{
    vpc::config c = config_with("");
    c.cursor_row = 10;
    c.cursor_col = 7;
    vpc::virtual_pc m(c);
    vpc::result r = run_kliv(m, [] {
        settings.message_mode = 1;
        settings.window_attribute = 0x1E;
    });
    EXPECT_EQ(r.exit_code, 0);
    // The prompt stays (nothing is put back), the box round it.
    EXPECT_EQ(row_text(m, 10).substr(27, 26), "Press Any Key To Continue!");
    EXPECT_EQ(cell_at(m, 9, 22).ch, 0xC9);
    EXPECT_EQ(m.vid().cursor[0].row, 11);
    EXPECT_EQ(m.vid().cursor[0].col, 7);
}

TEST(kliv_run, no_screen_output_draws_nothing_and_opens_no_file)
{
    vpc::config c = config_with("wait:30 key:x");
    c.initial = marked_screen(25, 80);
    c.cursor_row = 12;
    vpc::virtual_pc m(c);
    vpc::result r = run_kliv(m, [] {
        settings.no_screen_output = 1;
        settings.display_file_enabled = 1;
        std::strcpy(settings.display_file_path, "C:\\NOWHERE.TXT");
    });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_GE(r.ticks, 30u);
    // The scrolling wait would have found the file missing and said so.
    EXPECT_EQ(settings.display_file_enabled, 1);
    EXPECT_EQ(all_cells(m), c.initial);
}

TEST(kliv_run, pause_scrolling_stands_the_prompt_still_and_a_display_file_still_scrolls)
{
    vpc::config c = config_with("wait:100 key:x");
    c.snaps = {5, 40};
    vpc::virtual_pc m(c);
    vpc::result r = run_kliv(m, [] { settings.pause_scrolling = 1; });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(snap(r, 5)[9].substr(27, 26), "Press Any Key To Continue!");
    EXPECT_EQ(snap(r, 40)[9].substr(27, 26), "Press Any Key To Continue!");

    const std::string dir = testing::TempDir();
    {
        std::FILE* f = std::fopen((dir + "SHOW.TXT").c_str(), "wb");
        std::fputs("abc", f);
        std::fclose(f);
    }
    vpc::config d = config_with("wait:100 key:x");
    d.files = dir;
    d.snaps = {6};
    vpc::virtual_pc file_run(d);
    vpc::result fr = run_kliv(file_run, [] {
        settings.pause_scrolling = 1;
        settings.display_file_enabled = 1;
        std::strcpy(settings.display_file_path, "C:\\SHOW.TXT");
    });
    EXPECT_EQ(fr.exit_code, 0);
    // Three steps by tick 6: the file's text scrolls in at the right of a 72-column field.
    EXPECT_EQ(snap(fr, 6)[9].substr(73, 7), "abc....");
    std::remove((dir + "SHOW.TXT").c_str());
}

}  // namespace
