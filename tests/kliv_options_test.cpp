// kliv's options on the virtual PC: every switch with its values and warnings,
// where each switch stops reading, the /E() command and its boxes, the file
// switches' search, the hour and location switches, the pre-scan words and
// the KLIV variable, and a whole run with colours and a time-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "kliv/parser.h"
#include "kliv/text_file.h"
#include "kliv_options_fixture.h"

namespace {

using kliv::settings;
using namespace kliv_test;

using field_fn = int (*)();

int text_attr() { return settings.text_attribute; }
int dot_attr() { return settings.dot_attribute; }
int no_dots() { return settings.no_dots; }
int delay() { return settings.scroll_delay; }
int gap() { return settings.cycle_gap; }
int frequency() { return settings.sound_frequency; }
int timeout() { return settings.timeout_seconds; }
int window() { return settings.window_attribute; }
int shadow() { return settings.shadow_enabled * 1000 + settings.shadow_attribute; }
int border() { return settings.border_style * 1000 + settings.border_char; }
int dot_char() { return settings.dot_char; }
int centre() { return settings.clear_center_mode; }
int modes() { return settings.message_mode * 100 + settings.no_screen_output * 10 + settings.pause_scrolling; }

struct value_case {
    const char* tail;
    field_fn field;
    int expected;
    const char* prompt;   // the prompt text left over, trimmed
    const char* warning;  // "" for none, else "NAME VALUE"
};

TEST(kliv_options, each_switch_stores_its_value_or_warns_and_keeps_the_old_one)
{
    // Defaults on light grey on blue: text 1Fh, dots 17h; the current colours are 17h.
    const value_case cases[] = {
        {" /C14", text_attr, 14, "", ""},
        {" /C-1", text_attr, 0x17, "", ""},
        {" /C256", text_attr, 0x1F, "", "/C 256"},
        {" /C256 /Q", text_attr, 0x1F, "", ""},
        {" /q /C256", text_attr, 0x1F, "", ""},
        {" /C65535", text_attr, 0x1F, "", "/C 65535"},  // never wrapped to -1
        {" /C65536", text_attr, 0x1F, "", "/C 65536"},
        {" /C", text_attr, 0, "", ""},
        {" /c+5", text_attr, 0, "+5", ""},
        {" /B200", dot_attr, 200, "", ""},
        {" /B-1", dot_attr, 0x17, "", ""},
        {" /B-2", no_dots, 1, "", ""},
        {" /B-2", dot_attr, 0, "", ""},
        {" /B-3", dot_attr, 0x17, "", "/B 65533"},
        {" /C-2", text_attr, 0x1F, "", "/C 65534"},
        {" /D20", delay, 20, "", ""},
        {" /D21", delay, 2, "", "/D 21"},
        {" /D", delay, 0, "", ""},
        {" /D-5", delay, 0, "-5", ""},
        {" /G7", gap, 7, "", ""},
        {" /G", gap, 0, "", ""},
        {" /G70000", gap, 999, "", "/G 70000"},
        {" /S", frequency, 2000, "", ""},
        {" /S0", frequency, 2000, "", ""},
        {" /S18", frequency, 0, "", "/S 18"},
        {" /S15001", frequency, 0, "", "/S 15001"},
        {" /S19", frequency, 19, "", ""},
        {" /S15000", frequency, 15000, "", ""},
        {" /S40000", frequency, 0, "", "/S 40000"},
        {" /S65536", frequency, 0, "", "/S 65536"},   // never wrapped to 0
        {" /S65555", frequency, 0, "", "/S 65555"},
        {" /T65535", timeout, 0, "", "/T 65535"}, // unsigned: no -1
        {" /T65536", timeout, 0, "", "/T 65536"},
        {" /T108736", timeout, 0, "", "/T 108736"},
        {" /T43200", timeout, 43200, "", ""},
        {" /T43201", timeout, 0, "", "/T 43201"},
        {" /T", timeout, 0, "", ""},
        {" /W255", window, 999, "", ""},
        {" /W256", window, 999, "", "/W 256"},
        {" /W-1", window, 0x17, "", ""},
        {" /W-2", window, 999, "", "/W 65534"},
        {" /W", window, 0, "", ""},
        {" /W30", window, 30, "", ""},
        {" /Z", shadow, 0, "", "/Z 0"},
        {" /Z8", shadow, 1008, "", ""},
        {" /Z256", shadow, 0, "", "/Z 256"},
        {" /O0#", border, '#', "", ""},
        {" /O0 x", border, ' ', "x", ""},
        {" /O0/C14", border, '/', "C14", ""},
        {" /O5", border, 5000, "", ""},
        {" /O17", border, 16000, "", "/O 17"},
        {" /O-1", border, 16000, "", "/O 65535"},
        {" /Ox", border, 0, "", ""},
        {" /O 7", border, 7000, "", ""},  // the blank after O belongs to the argument
        {" /Y42", dot_char, '*', "", ""},
        {" /Y*", dot_char, '*', "", ""},
        {" /Y0", dot_char, '0', "", ""},
        {" /Y-5", dot_char, '-', "", ""},
        {" /Y300", dot_char, 300, "", ""},
        {" /Y/C14", dot_char, '/', "", ""},
        {" /Y x", dot_char, ' ', "x", ""},
        {" /Y", dot_char, 0, "", ""},
        {" /X", centre, 1, "", ""},
        {" /X0", centre, 1, "", ""},
        {" /X1", centre, 2, "", ""},
        {" /Xa", centre, 1, "a", ""},
        {" /X2", centre, 1, "2", ""},
        {" /M", modes, 100, "", ""},
        {" /n", modes, 10, "", ""},
        {" /Pq", modes, 1, "q", ""},
        {" /I/Q/Ahi", modes, 0, "hi", ""},
        // Past 16 bits a number is too big, however many digits it has.
        {" /T86400", timeout, 0, "", "/T 86400"},
        {" /T99999", timeout, 0, "", "/T 99999"},
        {" /T65538", timeout, 0, "", "/T 65538"},
        {" /T000000000000000000030", timeout, 30, "", ""},
        {" /T99999999999999999999", timeout, 0, "", "/T 999999999"},
        {" /D65556", delay, 2, "", "/D 65556"},
        {" /Z65537", shadow, 0, "", "/Z 65537"},
        {" /O65552", border, 16000, "", "/O 65552"},
        {" /W65566", window, 999, "", "/W 65566"},
        {" /B65736", dot_attr, 0x17, "", "/B 65736"},
        {" /C-65535", text_attr, 0x1F, "", "/C -65535"},
        {" /G65536", gap, 999, "", "/G 65536"},
        {" /G65535", gap, 65535, "", ""},
    };
    for (const value_case& c : cases) {
        vpc::virtual_pc m(config_of(spec(c.tail)));
        vpc::result r = m.run(options_only);
        ASSERT_EQ(r.exit_code, 0) << c.tail;
        EXPECT_EQ(c.field(), c.expected) << c.tail;
        EXPECT_EQ(prompt(), c.prompt) << c.tail;
        std::string warning = c.warning;
        std::string expected;
        if (!warning.empty()) {
            size_t blank = warning.find(' ');
            expected = warning_text(warning.substr(0, blank), warning.substr(blank + 1));
        }
        EXPECT_EQ(warning_row(m), expected) << c.tail;
    }
}

TEST(kliv_options, the_warning_is_red_centred_and_waits_100_ticks_or_a_key)
{
    {
        vpc::virtual_pc m(config_of(spec(" /C256")));
        vpc::result r = m.run(options_only);
        std::string text = warning_text("/C", 256);
        int len = int(text.size()) + 6;
        int left = 40 - len / 2;
        EXPECT_EQ(m.screen_text()[10].substr(size_t(left), size_t(len)), "   " + text + "   ");
        std::string red;
        for (int i = 0; i < len; ++i)
            red += "4f";
        EXPECT_EQ(m.screen_attrs()[10].substr(size_t(2 * left), size_t(2 * len)), red);
        EXPECT_EQ(m.screen_attrs()[10].substr(size_t(2 * left - 2), 2), "17");
        EXPECT_GE(r.ticks, 99u);  // 100 tick boundaries
        EXPECT_LT(r.ticks, 110u);
    }
    {
        // A function key ends it early and is swallowed whole, so it cannot
        // end the wait that follows.
        vpc::virtual_pc m(config_of(spec(" /C256 /T1", {}, "wait:10 key:F1")));
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_LT(r.ticks, 60u);
    }
    {
        // Two warnings wait one after the other.
        vpc::virtual_pc m(config_of(spec(" /C256 /D99")));
        vpc::result r = m.run(options_only);
        EXPECT_GE(r.ticks, 199u);
        EXPECT_EQ(warning_row(m), warning_text("/D", 99));
    }
}

TEST(kliv_options, each_switch_stops_where_its_argument_ends)
{
    struct text_case {
        const char* tail;
        const char* prompt;
    };
    const text_case cases[] = {
        {" Hello /C14 world", "Hello  world"},
        {" Price 50/50", "Price 50/50"},
        {" end/", "end/"},
        {" /Rx /U /9 /[ /` /_", "/Rx /U /9 /[ /` /_"},
        {" /C14,5", ",5"},
        {" /T30s", "s"},
        {" /L3,4,5x", "x"},
        {" /H12:30:*x", "x"},
        {" /Kab/C1", ""},
        {" /Kab c", "c"},
        {" /Fno.txt rest", "rest"},
        {" /E(dir /w)done", "done"},
        {" /E(echo (hi))", ")"},
        {" /MNP", "NP"},
        {" /W-1-2x", "x"},    // signed: "-1-2" is read, its value is -1
        {" /Y12ab c", "c"},   // dot: all up to the blank
        {" /Ox5 y", "y"},     // the x and the digits after it
        {" /S19x", "x"},
        {" /Z8,9", ",9"},
    };
    for (const text_case& c : cases) {
        vpc::virtual_pc m(config_of(spec(c.tail)));
        m.run(options_only);
        EXPECT_EQ(prompt(), c.prompt) << c.tail;
    }
}

TEST(kliv_options, the_exec_switch_stores_the_first_command_and_runs_it)
{
    vpc::virtual_pc m(config_of(spec(" /E(dir /w) /E(cls) hi", {}, "", ".", "C:\\", true)));
    vpc::result r = m.run(options_only);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(settings.exec_enabled, 1);
    EXPECT_STREQ(settings.exec_command, "dir /w");
    // The later command is stored behind the first and never runs.
    EXPECT_STREQ(settings.run.text + 7, "cls");
    int runs = 0;
    for (const std::string& line : r.log)
        if (line.find(" run ") != std::string::npos) {
            ++runs;
            EXPECT_NE(line.find(" run dir /w"), std::string::npos) << line;
        }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(prompt(), "hi");
}

TEST(kliv_options, exec_switch_errors_end_with_a_box_or_are_dropped_when_quiet)
{
    struct exec_case {
        const char* tail;
        int exit_code;
        const char* box_line;  // "" for no box
        const char* prompt;    // when quiet
    };
    const exec_case cases[] = {
        {" /Exdir", 201, "is missing.  See ZIVARUR.COM for more information.", ""},
        {" /E()", 201, "An empty EXEC command was found using the /E() switch.", ""},
        {" /E(dir", 201, "and ending parenthesis.  The ending parenthesis", ""},
        {" /Exab /Q", 0, "", "ab"},
        {" /Q /E()cd", 0, "", "cd"},
        {" /Q /E(dir /C14 rest", 0, "", ""},
        {" /Q /Ex", 0, "", ""},
    };
    for (const exec_case& c : cases) {
        vpc::virtual_pc m(config_of(spec(c.tail, {}, "wait:20 key:Enter")));
        vpc::result r = m.run(options_only);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.tail;
        EXPECT_EQ(settings.exec_enabled, 0) << c.tail;
        std::string box = c.box_line;
        if (!box.empty()) {
            // The box is gone after the key; a snap shows it while it waits.
            vpc::virtual_pc shown(config_of(spec(c.tail, {}, "wait:20 key:Enter", ".", "C:\\", false, {10})));
            vpc::result rs = shown.run(options_only);
            bool found = false;
            for (const std::string& line : rs.log)
                found = found || line.find(box) != std::string::npos;
            EXPECT_TRUE(found) << c.tail;
            EXPECT_EQ(settings.text_attribute, 0x1F) << c.tail;  // nothing after it was read
        } else {
            EXPECT_EQ(prompt(), c.prompt) << c.tail;
            EXPECT_LT(r.ticks, 20u) << c.tail;  // no box waited for a key
        }
    }
}

TEST(kliv_options, the_hour_switch_arms_the_clock_wait_and_warns_even_when_quiet)
{
    struct hour_case {
        const char* tail;
        int enabled, hour, minute, shown;
        const char* warning;  // "" for none
        char corner;          // the bottom-right cell afterwards
    };
    const hour_case cases[] = {
        {" /H14:30", 1, 14, 30, 0, "", ' '},
        {" /H99:00", 1, 99, 0, 0, "", ' '},
        {" /H7:99", 1, 7, 99, 0, "", ' '},
        {" /H:30", 1, 0, 30, 0, "", ' '},
        {" /H14:75 /Q", 0, 14, 0, 0, "/H(min) 75", ' '},
        {" /H25:10 /Q", 1, 0, 10, 0, "/H(hour) 25", ' '},
        {" /H1430", 0, 0, 0, 0, "/H 1430", ' '},
        {" /H1430 /Q", 0, 0, 0, 0, "", ' '},
        {" /H", 0, 0, 0, 0, "/H 0", ' '},
        {" /H14:30:*", 1, 14, 30, 1, "", '*'},
        {" /H14:30:", 1, 14, 30, 1, "", ' '},
        {" /H14:30:x", 1, 14, 30, 1, "", ' '},
        // A clock wait turned off by a later wrong time leaves no marker behind.
        {" /H14:30:* /Q /H25:61", 0, 14, 30, 0, "/H(min) 61", ' '},
        // An hour past 16 bits is never read as a small one (65560 was 24).
        {" /H65560:00", 1, 0, 0, 0, "/H(hour) 65560", ' '},
        {" /H14:65589", 0, 14, 0, 0, "/H(min) 65589", ' '},
    };
    for (const hour_case& c : cases) {
        vpc::virtual_pc m(config_of(spec(c.tail)));
        m.run(options_only);
        EXPECT_EQ(settings.wait_until_enabled, c.enabled) << c.tail;
        EXPECT_EQ(settings.wait_hour, c.hour) << c.tail;
        EXPECT_EQ(settings.wait_minute, c.minute) << c.tail;
        EXPECT_EQ(settings.wait_clock_shown, c.shown) << c.tail;
        std::string warning = c.warning, expected;
        if (!warning.empty()) {
            size_t blank = warning.find(' ');
            expected = warning_text(warning.substr(0, blank), warning.substr(blank + 1));
        }
        EXPECT_EQ(warning_row(m), expected) << c.tail;
        EXPECT_EQ(m.screen_text()[24][79], c.corner) << c.tail;
        if (c.corner == '*') {
            EXPECT_EQ(m.screen_attrs()[24].substr(158), "13") << c.tail;  // cyan on blue
        }
    }
}

TEST(kliv_options, the_clock_marker_stays_until_the_clock_ends_the_wait)
{
    // 15:29:02 at start: the wait for 15:30 ignores keys and the time-out.
    vpc::virtual_pc m(config_of(spec(" /H15:30:* /T2", {}, "wait:40 key:a")));
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 202);
    EXPECT_GE(r.ticks, 58u * 182u / 10u - 20u);
    EXPECT_EQ(m.screen_text()[24][79], ' ');
}

TEST(kliv_options, the_location_switch_places_the_prompt_up_to_the_last_row)
{
    struct place_case {
        const char* tail;
        int given, row, col;
        const char* warning;
    };
    const place_case cases[] = {
        {" /L30,10", 0, 25, 10, "/L(row) 30"},
        {" /L25,10", 1, 25, 10, ""},
        {" /L10", 0, 0, 0, "/L 10"},
        {" /L5,7,9", 1, 5, 7, ""},
        {" /L3,", 1, 3, 0, ""},
        {" /Q /L30,1", 0, 25, 1, ""},
        {" /L4,2 /L30,1", 1, 25, 1, "/L(row) 30"},  // the earlier placing stays on
        {" /L65537,10", 0, 25, 10, "/L(row) 65537"},  // never wrapped to row 1
    };
    for (const place_case& c : cases) {
        vpc::virtual_pc m(config_of(spec(c.tail)));
        m.run(options_only);
        EXPECT_EQ(settings.location_given, c.given) << c.tail;
        EXPECT_EQ(settings.prompt_row, c.row) << c.tail;
        EXPECT_EQ(settings.prompt_col, c.col) << c.tail;
        std::string warning = c.warning, expected;
        if (!warning.empty()) {
            size_t blank = warning.find(' ');
            expected = warning_text(warning.substr(0, blank), warning.substr(blank + 1));
        }
        EXPECT_EQ(warning_row(m), expected) << c.tail;
    }
}

class kliv_files : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() /
               ("kliv_options_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "bin");
        std::filesystem::create_directories(root / "doc");
        std::ofstream(root / "show.txt") << "shown\n";
        std::ofstream(root / "bin" / "tune.txt") << "440 880\n";
        std::ofstream(root / "doc" / "readme.txt") << "read me\n";
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

TEST_F(kliv_files, file_switches_look_in_the_current_directory_then_along_path)
{
    struct file_case {
        const char* tail;
        const char* path_var;  // PATH, or nullptr for none
        const char* cwd;
        int display, jingle;
        const char* display_path;
        const char* jingle_path;
    };
    const file_case cases[] = {
        {" /Fshow.txt", nullptr, "C:\\", 1, 0, "show.txt", ""},
        {" /FSHOW.TXT", nullptr, "C:\\", 1, 0, "SHOW.TXT", ""},
        {" /Ftune.txt", "C:\\DOC;C:\\BIN", "C:\\", 1, 0, "C:\\BIN\\tune.txt", ""},
        {" /Ftune.txt", "C:\\DOC:/bin", "C:\\", 1, 0, "/bin\\tune.txt", ""},
        {" /Ftune.txt", "C:\\BIN\\", "C:\\", 1, 0, "C:\\BIN\\tune.txt", ""},
        {" /Ftune.txt", nullptr, "C:\\BIN", 1, 0, "tune.txt", ""},
        {" /Fshow.txt", "C:\\", "C:\\DOC", 1, 0, "C:\\show.txt", ""},
        {" /Fshow.txt", nullptr, "C:\\DOC", 0, 0, "show.txt", ""},
        {" /Fnone.txt", "C:\\BIN", "C:\\", 0, 0, "none.txt", ""},
        {" /F", "C:\\BIN", "C:\\", 0, 0, "", ""},
        {" /Jtune.txt", "C:\\BIN", "C:\\", 0, 1, "", "C:\\BIN\\tune.txt"},
        {" /Jnone.txt", "C:\\BIN", "C:\\", 0, 0, "", "none.txt"},
        {" /Jtune.txt /Jnone.txt", "C:\\BIN", "C:\\", 0, 0, "", "none.txt"},
    };
    for (const file_case& c : cases) {
        run_spec s = spec(c.tail);
        if (c.path_var)
            s.env.push_back(std::string("PATH=") + c.path_var);
        s.files = root.string();
        s.cwd = c.cwd;
        vpc::virtual_pc m(config_of(s));
        m.run(options_only);
        EXPECT_EQ(settings.display_file_enabled, c.display) << c.tail << " " << c.cwd;
        EXPECT_EQ(settings.jingle_enabled, c.jingle) << c.tail;
        EXPECT_STREQ(settings.display_file_path, c.display_path) << c.tail;
        EXPECT_STREQ(settings.jingle_file_path, c.jingle_path) << c.tail;
        EXPECT_EQ(kliv::text_file_is_open(settings.jingle_stream), c.jingle == 1) << c.tail;
        EXPECT_EQ(warning_row(m), "") << c.tail;
    }
}

TEST_F(kliv_files, the_tune_file_is_open_for_reading)
{
    run_spec s = spec(" /Jtune.txt");
    s.env = {"PATH=C:\\BIN"};
    s.files = root.string();
    vpc::virtual_pc m(config_of(s));
    m.run(options_only);
    ASSERT_TRUE(kliv::text_file_is_open(settings.jingle_stream));
    std::string text;
    for (int ch; (ch = kliv::text_file_getc(m, settings.jingle_stream)) != kliv::text_eof;)
        text += char(ch);
    EXPECT_EQ(text, "440 880\n");
}

TEST(kliv_options, pre_scan_words_count_only_in_the_command_tail)
{
    struct source_case {
        std::string tail;
        std::string kliv;  // the KLIV variable; "-" for none
        field_fn field;
        int expected;
        std::string prompt;
        bool warned;
    };
    auto quiet = [] { return int(settings.quiet_errors); };
    auto abort_batch = [] { return int(settings.abort_batch); };
    auto keys_given = [] { return int(settings.key_list_given); };
    const source_case cases[] = {
        {" Hi", "/C14", text_attr, 14, "Hi", false},
        {" /C10", "/C14", text_attr, 10, "", false},
        {"", "Hello", text_attr, 0x1F, "Hello", false},
        {" Hi", "", text_attr, 0x1F, "Hi", false},
        {" Hi", "-", text_attr, 0x1F, "Hi", false},
        {" /I Hi", "/C14", text_attr, 0x1F, "Hi", false},
        {" hi/i", "/C14", text_attr, 0x1F, "hi", false},
        {" Hi", "/I /C14", text_attr, 14, "Hi", false},
        {" Hi", "/Q/C256", quiet, 0, "Hi", true},
        {" /q", "/C256", quiet, 1, "", false},
        {" say/QUIT", "/C256", quiet, 1, "sayUIT", false},
        {" /a", "", abort_batch, 1, "", false},
        {" x", "/A", abort_batch, 0, "x", false},
        {"", "/DOS", delay, 0, "OS", false},
        {"", "/C?", text_attr, 0, "?", false},
        {"", "/K??", keys_given, 1, "", false},
        {"", "/V /?", keys_given, 0, "/V /?", false},
        {" /K?", "-", keys_given, 1, "", false},
        {" B", "A ", text_attr, 0x1F, "A  B", false},  // no separator is added
    };
    for (const source_case& c : cases) {
        vpc::virtual_pc m(config_of(with_kliv(c.tail, c.kliv)));
        vpc::result r = m.run(options_only);
        ASSERT_EQ(r.exit_code, 0) << c.tail << " / " << c.kliv;
        EXPECT_EQ(c.field(), c.expected) << c.tail << " / " << c.kliv;
        EXPECT_EQ(prompt(), c.prompt) << c.tail << " / " << c.kliv;
        EXPECT_EQ(settings.custom_prompt, c.prompt.empty() ? 0 : 1) << c.tail;
        EXPECT_EQ(warning_row(m).empty(), !c.warned) << c.tail << " / " << c.kliv;
    }
    // The key lists of the KLIV words.
    {
        vpc::virtual_pc m(config_of(spec("", {"KLIV=/K??"})));
        m.run(options_only);
        EXPECT_STREQ(settings.key_list, "??");
    }
}

TEST(kliv_options, pre_scan_screens_end_the_run_first_in_table_order)
{
    struct screen_case {
        const char* tail;
        const char* input;
        const char* seen;  // a text on the screen afterwards, or in the trace
    };
    const screen_case cases[] = {
        {" /dos /C14 Hi", "wait:5 key:a", "run pause"},
        {" /DOSSHELL", "wait:5 key:a", "run pause"},
        {" /DOS /V /C?", "wait:5 key:a", "run pause"},
        {" /V", "", "K L I V"},
        {" hello/v", "", "K L I V"},
        {" /C? /V", "wait:5 key:Esc wait:5 key:Esc wait:5 key:Esc wait:5 key:Esc", "/C"},
        {" /K?? /V", "wait:5 key:Enter", ""},
    };
    for (const screen_case& c : cases) {
        run_spec s = spec(c.tail, {}, c.input);
        s.trace = true;
        vpc::virtual_pc m(config_of(s));
        vpc::result r = m.run(options_only);
        EXPECT_EQ(r.exit_code, 0) << c.tail;
        EXPECT_FALSE(r.stopped) << c.tail;
        std::string all;
        for (const std::string& line : r.log)
            all += line + "\n";
        for (const std::string& line : m.screen_text())
            all += line + "\n";
        EXPECT_NE(all.find(c.seen), std::string::npos) << c.tail;
        bool ran_pause = all.find("run pause") != std::string::npos;
        EXPECT_EQ(ran_pause, std::string(c.seen) == "run pause") << c.tail;
        bool version = all.find("K L I V") != std::string::npos;
        EXPECT_EQ(version, std::string(c.seen) == "K L I V") << c.tail;
    }
    {
        // The pause runs with the cursor shown; every other screen with it back as found.
        vpc::virtual_pc m(config_of(spec(" /DOS", {}, "wait:5 key:a")));
        m.run(options_only);
        EXPECT_TRUE(pc::video_cursor_visible(m.vid()));
        vpc::virtual_pc v(config_of(spec(" /V")));
        v.run(options_only);
        EXPECT_TRUE(pc::video_cursor_visible(v.vid()));
        EXPECT_EQ(v.vid().cursor[0].row, 23);
        EXPECT_EQ(v.vid().cursor[0].col, 0);
    }
    {
        // Without a pre-scan screen the cursor stays hidden for the prompt.
        vpc::virtual_pc m(config_of(spec(" /C14")));
        m.run(options_only);
        EXPECT_FALSE(pc::video_cursor_visible(m.vid()));
    }
}

// "/DOS": the command interpreter's own pause, whatever else the tail holds;
// then the run ends with 0, nothing of kliv drawn, no switch acted on.
TEST(kliv_options, dos_runs_the_interpreters_pause_and_ends_with_zero)
{
    {
        // With /T1 and /Kyn a prompt would end after a second with 1, or
        // take no x; the pause waits for its key, any key.
        run_spec s = spec(" Hi /T1 /Kyn /C14 /dos", {}, "wait:60 key:x");
        s.trace = true;
        vpc::virtual_pc m(config_of(s));
        vpc::result r = m.run(kliv::run);
        ASSERT_FALSE(r.stopped);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_GE(r.ticks, 60u);
        int runs = 0;
        for (const std::string& line : r.log)
            runs += line.find(" run ") != std::string::npos;
        EXPECT_EQ(runs, 1);
        EXPECT_NE(std::find(r.log.begin(), r.log.end(), "trace 0 run pause"), r.log.end());
        EXPECT_EQ(m.screen_text()[10].substr(0, 31), "Press any key to continue . . .");
        EXPECT_EQ(m.screen_text()[9], std::string(80, ' ')) << "no prompt";
        EXPECT_TRUE(pc::video_cursor_visible(m.vid()));
    }
    {
        // No key: the pause is still waiting.
        vpc::config cfg = config_of(spec(" /DOS"));
        cfg.limit = 500;
        vpc::virtual_pc m(cfg);
        vpc::result r = m.run(kliv::run);
        EXPECT_TRUE(r.stopped);
    }
}

TEST(kliv_options, the_variable_is_named_kliv_exactly)
{
    vpc::virtual_pc m(config_of(spec(" Hi", {"kliv=/C14", "KLIVX=/C12", "XKLIV=/C13"})));
    m.run(options_only);
    EXPECT_EQ(settings.text_attribute, 0x1F);
    EXPECT_EQ(prompt(), "Hi");
}

TEST(kliv_options, arguments_too_long_for_their_buffers_are_cut_with_a_warning)
{
    const std::string long_name(300, 'n');
    const std::string long_keys(120, 'k');
    const std::string long_command(300, 'c');
    {
        vpc::virtual_pc m(config_of(spec(" Hi", {"KLIV=/F" + long_name + " "})));
        m.run(options_only);
        EXPECT_EQ(settings.display_file_enabled, 0);
        EXPECT_EQ(warning_row(m), warning_text("/F", 300));
        EXPECT_EQ(prompt(), "Hi");  // the rest of the name is not prompt text
    }
    {
        // An earlier tune is not played instead of the one whose name was cut.
        std::string tune = std::string(KLIV_TEST_DATA) + "/..";
        vpc::virtual_pc n(config_of(spec(" /Q", {"KLIV=/JCMakeLists.txt /J" + long_name}, "", tune)));
        n.run(options_only);
        EXPECT_EQ(settings.jingle_enabled, 0);
        EXPECT_STREQ(settings.jingle_file_path, "");
        EXPECT_FALSE(kliv::text_file_is_open(settings.jingle_stream));
    }
    {
        // The key list keeps its first 99 characters; the warning names /K
        // with the length typed (the last of two warnings stays on the row).
        struct keys_case {
            std::string tail, kliv;  // kliv "-": none
            std::string list;        // the key list afterwards
            std::string warning;     // "" for none
            unsigned length;
            uint32_t min_ticks;      // one warning waits 100 ticks
        };
        const std::string kept(99, 'k');
        const keys_case cases[] = {
            {" /K" + long_keys, "-", kept, "/K", 120, 99},
            {" /Kyn", "/K" + long_keys, kept, "/K", 2, 199},
            {" /Q", "/K" + long_keys, kept, "", 0, 0},
            {" x", "/K" + std::string(300, 'k'), kept, "/K", 300, 99},
            {" /K" + std::string(97, 'k') + "yn", "-", std::string(97, 'k') + "yn", "", 0, 0},
        };
        for (const keys_case& c : cases) {
            vpc::virtual_pc m(config_of(with_kliv(c.tail, c.kliv)));
            vpc::result r = m.run(options_only);
            EXPECT_EQ(std::string(settings.key_list), c.list) << c.tail;
            EXPECT_EQ(warning_row(m), c.warning.empty() ? "" : warning_text(c.warning, c.length))
                << c.tail;
            EXPECT_GE(r.ticks, c.min_ticks) << c.tail;
            EXPECT_EQ(settings.key_list_given, 1) << c.tail;
        }
    }
    {
        vpc::virtual_pc m(config_of(spec("", {"KLIV=/C" + std::string(260, '0') + "14"})));
        m.run(options_only);
        EXPECT_EQ(warning_row(m), warning_text("/C", 262));
    }
    {
        // A long argument that fits leaves little room behind it in the Hold
        // Buffer: the warning is still shown whole, and the minute of a clock
        // time after a wrong hour is still read.
        struct room_case {
            std::string kliv;
            std::string warning;
            unsigned value;
        };
        const room_case cases[] = {
            {"/C" + std::string(250, '0') + "256", "/C", 256},
            {"/H" + std::string(240, '0') + "25:10", "/H(hour)", 25},
            {"/L" + std::string(240, '0') + "30,5", "/L(row)", 30},
        };
        for (const room_case& c : cases) {
            vpc::virtual_pc m(config_of(spec("", {"KLIV=" + c.kliv})));
            m.run(options_only);
            EXPECT_EQ(warning_row(m), warning_text(c.warning, c.value)) << c.warning;
        }
        EXPECT_EQ(settings.prompt_col, 5);
        vpc::virtual_pc m(config_of(spec("", {"KLIV=" + cases[1].kliv})));
        m.run(options_only);
        EXPECT_EQ(settings.wait_until_enabled, 1);
        EXPECT_EQ(settings.wait_minute, 10);
        EXPECT_EQ(settings.text_attribute, 0x1F);
    }
    {
        // A command that does not fit whole is not run at all.
        vpc::virtual_pc m(config_of(spec(" x", {"KLIV=/E(" + long_command + ")"}, "", ".", "C:\\", true)));
        vpc::result r = m.run(options_only);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(settings.exec_enabled, 0);
        EXPECT_EQ(warning_row(m), warning_text("/E", 300));
        for (const std::string& line : r.log)
            EXPECT_EQ(line.find(" run "), std::string::npos) << line;
        EXPECT_EQ(prompt(), "x");
    }
    {
        // A KLIV value too long to go in front of the tail is cut; the tail is whole.
        vpc::virtual_pc m(config_of(spec(" /C14 Hi", {"KLIV=" + std::string(2000, 'v')})));
        m.run(options_only);
        EXPECT_EQ(settings.text_attribute, 14);
        std::string p = prompt();
        EXPECT_EQ(p.substr(p.size() - 4), "  Hi");
        EXPECT_EQ(p.size(), size_t(1599 - 8 + 4));
    }
}

TEST(kliv_options, a_whole_run_with_colour_and_time_out)
{
    // 30 virtual seconds without a key end with 1; a key after ten with 0.
    {
        vpc::virtual_pc m(config_of(spec(" /C14 /T30 Backup done at $t", {}, "", ".", "C:\\", false, {40})));
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_GE(r.ticks, 29u * 182u / 10u);
        EXPECT_LE(r.ticks, 31u * 182u / 10u);
        // The snap once the text has scrolled in: "--- snap 40", then the
        // rows; the prompt stands on row 9, the row above the cursor.
        ASSERT_GE(r.log.size(), 26u);
        const std::string& row = r.log[1 + 9];
        EXPECT_NE(row.find("....Backup done at "), std::string::npos) << row;
    }
    {
        vpc::virtual_pc m(config_of(spec(" /C14 /T30 Backup done at $t", {}, "wait:182 key:a")));
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_GE(r.ticks, 182u);
        EXPECT_LE(r.ticks, 185u);
    }
    {
        // After 23 steps of 2 ticks the whole text stands in its field,
        // centred: 23 cells from column 40 - 23/2 = 29 in attribute 14,
        // four dots on each side in the dots' colours; the run is stopped
        // there, in the pause after the pass.
        vpc::config cfg = config_of(spec(" /C14 /T30 Backup done at $t"));
        cfg.limit = 50;
        vpc::virtual_pc m(cfg);
        vpc::result r = m.run(kliv::run);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(settings.prompt_length, 23);
        EXPECT_EQ(m.screen_text()[9].substr(25, 31), "....Backup done at 15:29:02....");
        std::string attrs = "17171717";
        for (int i = 0; i < 23; ++i)
            attrs += "0e";
        attrs += "17171717";
        EXPECT_EQ(m.screen_attrs()[9].substr(2 * 25, 62), attrs);
        EXPECT_EQ(m.screen_text()[9].substr(0, 25), std::string(25, ' '));
        EXPECT_EQ(m.screen_text()[9].substr(56), std::string(24, ' '));
    }
    {
        // The text's cells carry attribute 14 once it has scrolled in (the
        // run is stopped while the text stands, before the clean-up).
        vpc::config cfg = config_of(spec(" /C14 /T30 Hi"));
        cfg.limit = 8;
        vpc::virtual_pc m(cfg);
        vpc::result r = m.run(kliv::run);
        EXPECT_TRUE(r.stopped);
        std::string text = m.screen_text()[9], attrs = m.screen_attrs()[9];
        size_t at = text.find("....Hi....");
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(attrs.substr(2 * at, 20), "17171717" "0e0e" "17171717");
    }
}

}  // namespace
