// kliv's shell interface on the virtual PC: each long option against its
// switch (the same settings record, the same warning), "--" before literal
// text, usage errors, --help and --version as text, --default and --print,
// and the one-line messages on standard error when nobody sees the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "adscreen/adscreen.h"
#include "kliv/command_line.h"
#include "kliv/option_table.h"
#include "kliv/settings.h"
#include "kliv_options_fixture.h"
#include "minipause/minipause.h"

namespace {

namespace fs = std::filesystem;
using kliv::settings;
using namespace kliv_test;

using args = std::vector<std::string>;

// A machine whose arguments are kept apart, as a POSIX system hands them over.
vpc::config config_with_args(const args& a, std::vector<std::string> env = {},
                             const std::string& input = "")
{
    // The base is the fixture's configuration for an empty tail; arguments, tail, environment and
    // input are then laid over it, so everything else matches a run built from a DOS tail by
    // config_of(spec(...)).
    vpc::config cfg = config_of(spec(""));
    cfg.args = a;
    // Set even for an empty list, since an empty args alone could not be told from no list at all.
    cfg.args_given = true;
    cfg.tail.clear();
    // The tail gets the same words with one blank before each: {"--timeout", "30"} becomes "
    // --timeout 30". Blanks inside an argument are not marked, so {"--exec=echo hi"} and
    // {"--exec=echo", "hi"} give one and the same tail; only args keeps such words apart.
    for (const std::string& s : a)
        cfg.tail += " " + s;
    cfg.env = std::move(env);
    std::string error;
    // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in a
    // function that returns one. A malformed event string thus fails the test, but the
    // configuration is still handed back.
    EXPECT_TRUE(vpc::parse_events(input, cfg.input, error)) << error;
    return cfg;
}

// The result goes into failure messages only, so it need not be a form that could be split into
// arguments again.
std::string joined(const args& a)
{
    std::string s;
    for (const std::string& x : a)
        s += (s.empty() ? "" : " ") + x;
    return s;
}

// Every field a switch can set, and the prompt text, as one line.
std::string record()
{
    std::ostringstream o;
    // settings is one global shared by all runs in the process, so this string tells of the latest
    // run. Take it before another machine runs.
    const kliv::settings_record& s = settings;
    // The letters name the switch behind each field, so a mismatch between two records can be read
    // off directly. The tests also search for parts such as "T3 ", whose closing blank keeps T3
    // from matching T30; keep the separators when a field is added.
    o << "C" << s.text_attribute << " B" << s.dot_attribute << "/" << s.no_dots << " D"
      << s.scroll_delay << " G" << s.cycle_gap << " E" << s.exec_enabled << "[" << s.exec_command
      << "] F" << s.display_file_enabled << "[" << s.display_file_path << "] H"
      << s.wait_until_enabled << ":" << s.wait_hour << ":" << s.wait_minute << ":"
      << s.wait_clock_shown << " J" << s.jingle_enabled << "[" << s.jingle_file_path << "] K["
      << s.key_list << "]" << s.key_list_given << s.key_count << " marks";
    // int() writes the mark as a number; as a char it would go into the string as a raw byte,
    // possibly a zero or a control byte.
    for (char mark : s.fkey_marks)
        o << int(mark);
    o << " L" << s.location_given << ":" << s.prompt_row << "," << s.prompt_col << " M"
      << s.message_mode << " N" << s.no_screen_output << " O" << s.border_style << ":"
      << int(s.border_char) << " P" << s.pause_scrolling << " Q" << s.quiet_errors << " S"
      << s.sound_frequency << " T" << s.timeout_seconds << " W" << s.window_attribute << " X"
      << s.clear_center_mode << " Y" << s.dot_char << " Z" << s.shadow_enabled << ":"
      << s.shadow_attribute << " A" << s.abort_batch << " text[" << s.temporary.text << "]";
    return o.str();
}

// What one option run leaves behind, copied out as plain strings so that two runs over the same
// global settings can be compared.
struct outcome {
    std::string record, warning;
};

// Runs the option stage only and collects both results while the machine still exists: the record
// from the global settings, the warning from m's screen. The configuration comes by value because
// files is changed here.
outcome options_of(vpc::config cfg, const std::string& files)
{
    cfg.files = files;
    vpc::virtual_pc m(cfg);
    m.run(options_only);
    return {record(), warning_row(m)};
}

// Gives each case its own small drive: a text file in a folder with a blank in its name, and a
// tune file. The tests hand root to the machine as its files, so /F and /J find them by plain
// name.
class kliv_long_options : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One folder a test process: ctest runs the cases side by side.
        root = fs::path(testing::TempDir()) / ("kliv_long_options_" + std::to_string(::getpid()));
        // This creates root on the way to the inner folder, and must come before the two streams,
        // which cannot create folders. Both streams are temporaries and are closed at the end of
        // their statement, so the contents are on disk before a machine reads them.
        fs::create_directories(root / "notes dir");
        std::ofstream(root / "notes dir" / "notes.txt") << "Notes\n";
        std::ofstream(root / "tune.txt") << "440 0\n";
    }
    // googletest calls this after a failed assertion in the body too, so the folder goes in either
    // case.
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

// One pair of spellings that must have the same effect. env and long_warning have defaults, so a
// plain row gives just the two command lines.
struct same_case {
    const char* tail;  // the DOS form
    args long_form;
    std::vector<std::string> env = {};
    // The warning of the long form, which names the option as typed and
    // says what it expects (nullptr: the DOS form's warning).
    const char* long_warning = nullptr;
};

TEST_F(kliv_long_options, each_long_option_sets_the_record_as_its_switch_does)
{
    // The variable of a row goes to both runs. In the KLIV=/C300 row long_warning stays null, so
    // the long form must show the very warning of the DOS form although the command line itself
    // has a long option. A numeric value out of range gives a warning and the run goes on; usage
    // errors, which end the program, have a test of their own below.
    const same_case cases[] = {
        {" /T30", {"--timeout=30"}},
        {" /T30", {"--timeout", "30"}},
        {" /T50000", {"--timeout=50000"}, {}, "--timeout=50000 is out of range: expected 0-43200 seconds"},
        {" /KYN", {"--keys=YN"}},
        {" /KY[F12]N", {"--keys", "Y[F12]N"}},
        {" /KYN /Kq", {"--keys=YN", "--keys=q"}},
        {" /H18:00", {"--until=18:00"}},
        {" /H18:00:*", {"--until", "18:00:*"}},
        {" /H25:10", {"--until=25:10"}, {}, "--until=25:10 is out of range: expected an hour 0-23 or 99"},
        {" /P", {"--static"}},
        {" /N", {"--silent"}},
        {" /M", {"--message"}},
        {" /C14", {"--colour=14"}},
        {" /C14", {"--color", "14"}},
        {" /C-1", {"--colour=-1"}},
        {" /C256", {"--color=256"}, {}, "--color=256 is out of range: expected 0-255 or -1"},
        {" /B-2", {"--dot-colour=-2"}},
        {" /B30", {"--dot-color=30"}},
        {" /Y42", {"--dot=42"}},
        {" /Y*", {"--dot=*"}},
        {" /W31", {"--window=31"}},
        {" /W-1", {"--window", "-1"}},
        {" /O5", {"--border=5"}},
        {" /O5", {"--border=005"}},
        {" /O0", {"--border=0"}},
        {" /O17", {"--border=17"}, {}, "--border=17 is out of range: expected 0-16"},
        {" /O-1", {"--border=-1"}, {}, "--border=-1 is out of range: expected 0-16"},
        {" /O0#", {"--border-char=#"}},
        {" /Z8", {"--shadow=8"}},
        {" /Z", {"--shadow=0"}, {}, "--shadow=0 is out of range: expected 1-255"},
        {" /L5,10", {"--at=5,10"}},
        {" /L30,10", {"--at=30,10"}, {}, "--at=30,10 is out of range: expected a row 0-25"},
        {" /X", {"--clear"}},
        {" /X0", {"--clear=0"}},
        {" /X1", {"--clear=1"}},
        {" /D5", {"--delay=5"}},
        {" /D21", {"--delay=21"}, {}, "--delay=21 is out of range: expected 0-20"},
        {" /G3", {"--gap=3"}},
        {" /S", {"--beep"}},
        {" /S800", {"--beep=800"}},
        {" /S18", {"--beep=18"}, {}, "--beep=18 is out of range: expected 19-15000 or 0"},
        {" /Q /C300", {"--quiet", "--colour=300"}},
        {" /A", {"--abort-batch"}},
        {" /I Hi", {"--ignore-env", "Hi"}, {"KLIV=/C14"}},
        {" /E(echo hi)", {"--exec=echo hi"}},
        {" /E(dir /w)", {"--exec", "dir /w"}},
        {" /Ftune.txt", {"--file=tune.txt"}},
        {" /Jtune.txt", {"--tune=tune.txt"}},
        {" /C14 Hello world", {"--colour=14", "Hello", "world"}},
        // Later settings win, the command line's over the variable's.
        {" /T5 /T9", {"/T5", "--timeout=9"}},
        {" /T9 /T5", {"--timeout=9", "/T5"}},
        {" /C10 Hi", {"--colour=10", "Hi"}, {"KLIV=/C14 /T3"}},
        // The option as typed, its value given apart; a DOS form in KLIV keeps its name.
        {" /L5", {"--at", "5"}, {}, "--at=5 is out of range: expected ROW,COL"},
        {" /T65536", {"--timeout", "65536"}, {}, "--timeout=65536 is out of range: expected 0-43200 seconds"},
        {" /C300 /T1", {"--timeout=1"}, {"KLIV=/C300"}},
    };
    for (const same_case& c : cases) {
        run_spec dos = spec(c.tail);
        dos.env = c.env;
        // want is a finished copy before the second run overwrites the global settings; taking
        // both records after both runs would compare the second with itself.
        outcome want = options_of(config_of(dos), root.string());
        outcome got = options_of(config_with_args(c.long_form, c.env), root.string());
        EXPECT_EQ(got.record, want.record) << c.tail << " vs " << joined(c.long_form);
        // The conditional mixes a const char* with a std::string, so both sides become a
        // std::string and the comparison is by content, not by address.
        EXPECT_EQ(got.warning, c.long_warning ? c.long_warning : want.warning)
            << c.tail << " vs " << joined(c.long_form);
    }

    // Every long option with a switch of its own is in the table above.
    for (int i = 0; i < kliv::long_option_count; ++i) {
        const kliv::long_option& o = kliv::long_options[i];
        // Options that answer with text or belong to the answer for a script are covered by other
        // tests. dos_form can be null, so it is tested before its first character is read.
        if (o.action == kliv::option_action::help || o.action == kliv::option_action::version ||
            o.action == kliv::option_action::default_key ||
            o.action == kliv::option_action::print || (o.dos_form && o.dos_form[0] == '/' &&
                                                       std::string("/DOS /? /C? /K?? /V")
                                                               .find(o.dos_form) != std::string::npos))
            continue;
        bool tested = false;
        // An option counts as covered when an argument is exactly "--name" or starts with
        // "--name=" (rfind from position 0 is a starts-with test). The "=" matters: without it
        // "--dot-colour=-2" would count as a case for --dot.
        for (const same_case& c : cases)
            for (const std::string& a : c.long_form)
                tested = tested || a == std::string("--") + o.name ||
                         a.rfind(std::string("--") + o.name + "=", 0) == 0;
        // An option added to long_options without a row in the table above fails here, so the
        // table has to grow with it.
        EXPECT_TRUE(tested) << "--" << o.name << " has no case";
    }
}

TEST_F(kliv_long_options, file_options_take_the_path_as_given)
{
    // A Unix path, with its slashes and a blank, that /F cannot carry.
    std::string path = (root / "notes dir" / "notes.txt").string();
    // display and jingle are pieces of the record string: "F1" or "F0" tells whether a file to
    // display is set, "J1" or "J0" the same for the tune.
    struct path_case {
        args a;
        const char* display, *jingle;
    };
    // The last row names a file that is not there: the option is well formed, so the run goes on,
    // but the display must be off (F0).
    const path_case cases[] = {
        {{"--file=" + path}, "F1", "J0"},
        {{"--file", path, "--tune", (root / "tune.txt").string()}, "F1", "J1"},
        {{"--file=" + path + ".missing"}, "F0", "J0"},
    };
    for (const path_case& c : cases) {
        vpc::config cfg = config_with_args(c.a);
        cfg.files = "/";  // drive C: is the root, so a Unix path names the host file
        vpc::virtual_pc m(cfg);
        m.run(options_only);
        std::string r = record();
        EXPECT_NE(r.find(c.display), std::string::npos) << r;
        EXPECT_NE(r.find(c.jingle), std::string::npos) << r;
        // The stored path is compared only where the file was found; for the missing file nothing
        // is claimed about what the path field keeps.
        if (std::string(c.display) == "F1") {
            EXPECT_NE(r.find(path), std::string::npos) << r;
        }
    }
}

TEST(kliv_long_options_run, a_file_given_by_its_unix_path_scrolls)
{
    fs::path dir = fs::path(testing::TempDir()) / "kliv_file_scroll";
    // An existing folder is accepted, and opening the stream truncates notes.txt, so remains of an
    // earlier run change nothing.
    fs::create_directories(dir);
    std::ofstream(dir / "notes.txt") << "ABCDEFGHIJ\n";
    vpc::config cfg = config_with_args({"--file=" + (dir / "notes.txt").string()}, {},
                                       "wait:200 key:Space");
    cfg.files = "/";
    // The picture is taken at 40, well before the Space that follows wait:200, so the file's text
    // must be moving across the screen by then.
    cfg.snaps = {40};
    vpc::virtual_pc m(cfg);
    vpc::result r = m.run(kliv::run);
    // The snapshot arrives in the log. With an empty log the search below would fail without
    // saying why, so the test stops here.
    ASSERT_FALSE(r.log.empty());
    std::string snap;
    for (const std::string& line : r.log)
        snap += line + "\n";
    EXPECT_NE(snap.find("ABCDEFGHIJ"), std::string::npos) << snap;
    EXPECT_EQ(r.exit_code, 0);
    fs::remove_all(dir);
}

TEST(kliv_long_options_run, after_the_double_dash_text_is_taken_literally)
{
    struct literal_case {
        args a;
        std::vector<std::string> env;
        const char* prompt;  // the collected text, trimmed, before expansion
        const char* part;    // a part of the record that must be there
    };
    // The record part shows that a switch look-alike did nothing. "Delete (Y/N)?" contains /N,
    // which would turn screen output off, yet N0 is expected; "/C10 Y/N" after "/C14" must leave
    // C14. {"Hello", "--", "/tmp"} shows that words on both sides of "--" join into one text with
    // a single blank, and that only the first "--" itself disappears.
    const literal_case cases[] = {
        {{"--", "Log is in /tmp/log"}, {}, "Log is in /tmp/log", "T0 "},
        {{"--timeout=3", "--", "Files are in /tmp"}, {}, "Files are in /tmp", "T3 "},
        {{"/T3", "--", "Delete (Y/N)?"}, {}, "Delete (Y/N)?", "N0 "},
        {{"/C14", "--", "/C10 Y/N"}, {}, "/C10 Y/N", "C14 "},
        {{"Hello", "--", "/tmp"}, {}, "Hello /tmp", "T0 "},
        {{"--", "--timeout=3", "/?"}, {}, "--timeout=3 /?", "T0 "},
        {{"--", "Cost: $$5 at $t"}, {}, "Cost: $$5 at $t", "T0 "},
        {{"--", "x/y"}, {"KLIV=/C14"}, "x/y", "C14 "},
        {{"--"}, {}, "", "T0 "},
        // Single dashes are text, as before.
        {{"-=-", "Ready", "-=-"}, {}, "-=- Ready -=-", "T0 "},
    };
    for (const literal_case& c : cases) {
        vpc::virtual_pc m(config_with_args(c.a, c.env));
        vpc::result r = m.run(options_only);
        EXPECT_EQ(r.exit_code, 0) << joined(c.a);
        // This is the text before expansion, so "$$5 at $t" is still expected as typed; the
        // expanded form is checked on the screen further down.
        EXPECT_EQ(prompt(), c.prompt) << joined(c.a);
        EXPECT_NE(record().find(c.part), std::string::npos) << joined(c.a) << ": " << record();
        EXPECT_EQ(r.script_stderr, "") << joined(c.a);
    }

    // The variables still expand, "$$" still gives a dollar.
    vpc::config cfg =
        config_with_args({"--static", "--", "Cost: $$5 on /dev at $t"}, {}, "wait:100 key:Space");
    // Taken at 50, before the Space after wait:100 ends the run.
    cfg.snaps = {50};
    vpc::virtual_pc snapped(cfg);
    vpc::result s = snapped.run(kliv::run);
    std::string snap;
    for (const std::string& line : s.log)
        snap += line + "\n";
    // "$$" has become one dollar and $t the virtual clock's time. The last digit of the seconds is
    // left out, so the check holds from 15:29:00 to 15:29:09 and does not depend on the exact tick
    // of the snapshot.
    EXPECT_NE(snap.find("Cost: $5 on /dev at 15:29:0"), std::string::npos) << snap;
}

// line is the complete expected output with its newline, compared for equality, so a second
// message or a missing line end fails as well.
struct error_case {
    args a;
    std::vector<std::string> env;
    const char* line;  // on standard error
};

TEST(kliv_long_options_run, usage_errors_end_at_once_with_2_and_one_line)
{
    // Arguments are judged in order and the first error decides: "--timout" before "--help" is an
    // error, while the help test has "--help" before "--timout" and gets the help. A value of the
    // wrong form, such as abc or -5 for --timeout, ends here with 2, whereas 50000 only draws a
    // warning. For the buffer limit, 200 + 11 + 60 characters are 271 before any blank is counted,
    // which is over 255.
    const error_case cases[] = {
        {{"--timout"}, {}, "kliv: unknown option '--timout' (try 'kliv --help')\n"},
        {{"--timout=3", "Hi"}, {}, "kliv: unknown option '--timout' (try 'kliv --help')\n"},
        {{"/T3", "---"}, {}, "kliv: unknown option '---' (try 'kliv --help')\n"},
        {{"--timeout=abc"}, {}, "kliv: bad value 'abc' for option '--timeout' (try 'kliv --help')\n"},
        {{"--timeout=-5"}, {}, "kliv: bad value '-5' for option '--timeout' (try 'kliv --help')\n"},
        {{"--timeout="}, {}, "kliv: bad value '' for option '--timeout' (try 'kliv --help')\n"},
        {{"--timeout"}, {}, "kliv: option '--timeout' needs a value (try 'kliv --help')\n"},
        {{"--keys=Y N"}, {}, "kliv: bad value 'Y N' for option '--keys' (try 'kliv --help')\n"},
        {{"--keys=Y/N"}, {}, "kliv: bad value 'Y/N' for option '--keys' (try 'kliv --help')\n"},
        {{"--static=1"}, {}, "kliv: option '--static' takes no value (try 'kliv --help')\n"},
        {{"--clear=2"}, {}, "kliv: bad value '2' for option '--clear' (try 'kliv --help')\n"},
        {{"--border-char=ab"}, {}, "kliv: bad value 'ab' for option '--border-char' (try 'kliv --help')\n"},
        {{"--file="}, {}, "kliv: bad value '' for option '--file' (try 'kliv --help')\n"},
        {{"--default=N"}, {}, "kliv: '--default=N' needs a key list (--keys) (try 'kliv --help')\n"},
        {{"--keys=YN", "--default=X"}, {}, "kliv: '--default=X' is not a key of the key list (try 'kliv --help')\n"},
        {{"--keys=YN", "--default=F13"}, {}, "kliv: bad value 'F13' for option '--default' (try 'kliv --help')\n"},
        {{"--keys=YN", "--default=F1"}, {}, "kliv: '--default=F1' is not a key of the key list (try 'kliv --help')\n"},
        {{"/KY", "--default=N"}, {}, "kliv: '--default=N' is not a key of the key list (try 'kliv --help')\n"},
        // The list the walk builds is checked again: "/KN" is a command's text here.
        {{"/E(echo /KN)", "/KY", "--default=N"}, {}, "kliv: '--default=N' is not a key of the key list (try 'kliv --help')\n"},
        {{"--default=N"}, {"KLIV=/KY"}, "kliv: '--default=N' is not a key of the key list (try 'kliv --help')\n"},
        {{"--timout", "--help"}, {}, "kliv: unknown option '--timout' (try 'kliv --help')\n"},
        // Options that do not fit the Hold Buffer are refused, not cut.
        {{"--keys=" + std::string(300, 'y')}, {},
         "kliv: the options and the text before '--' are longer than 255 characters (try 'kliv --help')\n"},
        {{std::string(200, 'a'), "--colour=14", std::string(60, 'b')}, {},
         "kliv: the options and the text before '--' are longer than 255 characters (try 'kliv --help')\n"},
        // What the user typed is quoted with its control bytes escaped: a
        // mistyped option never reaches the terminal as a command to it.
        {{"--x\x1b]52;c;SGVsbG8\x07"}, {},
         "kliv: unknown option '--x\\e]52;c;SGVsbG8\\a' (try 'kliv --help')\n"},
        {{"--x\n\x7f\x01\t\r"}, {}, "kliv: unknown option '--x\\n\\x7f\\x01\\t\\r' (try 'kliv --help')\n"},
        {{"--timeout=\x1bP1$r\x1b\\"}, {},
         "kliv: bad value '\\eP1$r\\e\\' for option '--timeout' (try 'kliv --help')\n"},
        // More arguments than are kept: refused whole, never cut.
        {args(129, "--print"), {}, "kliv: 129 arguments; at most 128 are allowed (try 'kliv --help')\n"},
        {args(400, "x"), {}, "kliv: 400 arguments; at most 128 are allowed (try 'kliv --help')\n"},
    };
    for (const error_case& c : cases) {
        // The key after wait:50 is there for a run that fails to stop at once: it would take the
        // key and show ticks above 0, instead of waiting without end.
        vpc::config cfg = config_with_args(c.a, c.env, "wait:50 key:y");
        vpc::virtual_pc m(cfg);
        // Text and attributes are copied before the run, since a changed colour alone would not
        // show in the text.
        std::vector<std::string> before = m.screen_text();
        std::vector<std::string> attrs = m.screen_attrs();
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 2) << joined(c.a);
        EXPECT_EQ(r.script_stderr, c.line) << joined(c.a);
        EXPECT_EQ(r.script_stdout, "") << joined(c.a);
        // No tick has passed, so the program neither waited for a key nor showed anything for a
        // time.
        EXPECT_EQ(r.ticks, 0u) << joined(c.a) << ": no wait";
        EXPECT_EQ(m.screen_text(), before) << joined(c.a) << ": nothing drawn";
        EXPECT_EQ(m.screen_attrs(), attrs) << joined(c.a);
        // The main of a terminal host gives the same answer before its terminal is touched
        // (the walk's own check aside, which needs the run).
        if (c.a[0] != "/E(echo /KN)" && c.env.empty()) {
            std::string err;
            // The pointers lead into the strings of c.a, which outlive the call. There is no
            // program name in front: element 0 is the first real argument.
            std::vector<const char*> argv;
            for (const std::string& s : c.a)
                argv.push_back(s.c_str());
            // The writer captures nothing and reaches err through the context pointer, passed as
            // the last argument. The handle tells the streams apart.
            int code = kliv::command_line_answer(
                int(argv.size()), argv.data(), nullptr,
                [](void* context, int handle, const char* data, size_t count) {
                    // Handle 2 is standard error; text for any other handle is dropped, so err can
                    // be compared with the expected line alone.
                    if (handle == 2)
                        static_cast<std::string*>(context)->append(data, count);
                },
                &err);
            // 2 is the exit code to end with; a command line that is in order gives -1 instead, as
            // later tests expect.
            EXPECT_EQ(code, 2) << joined(c.a);
            EXPECT_EQ(err, c.line) << joined(c.a);
        }
    }

    // A key the variable's list holds is a good default.
    vpc::virtual_pc m(config_with_args({"--default=N", "--timeout=1"}, {"KLIV=/KYN"}));
    // The exit code of an answer is the key's character, here 'N' (78), given when the one-second
    // time-out passes with no input. The same --default=N with KLIV=/KY is an error in the table
    // above.
    EXPECT_EQ(m.run(kliv::run).exit_code, 'N');
}

TEST(kliv_long_options_run, help_and_version_are_text_with_nothing_drawn)
{
    // Both rounds expect the same output: whether a terminal is there must not change help or
    // version text.
    for (bool terminal : {true, false}) {
        struct text_case {
            vpc::program_main program;
            args a;
            std::vector<std::string> has;
        };
        // The row with "--help" before "--timout" shows that reading stops at the help option; the
        // unknown word behind it is not reported. The three programs share the version text's
        // form, name first and then KLIV_VERSION, a string literal joined at compile time.
        const text_case cases[] = {
            {kliv::run, {"--help"}, {"Usage: kliv [OPTION]... [--] [TEXT]...", "--timeout=SECONDS",
                                     "Exit codes:", "Examples:", "--default=N"}},
            {kliv::run, {"/T3", "--help", "--timout"}, {"Usage: kliv"}},
            {kliv::run, {"-h"}, {"Usage: kliv [OPTION]... [--] [TEXT]...", "Exit codes:"}},
            {kliv::run, {"--version"}, {"kliv " KLIV_VERSION "\n"}},
            {minipause::run, {"--help"}, {"Usage: minipause", "Exit codes"}},
            {minipause::run, {"--version"}, {"minipause " KLIV_VERSION "\n"}},
            {adscreen::run, {"--help"}, {"Usage: adscreen", "Exit code: 21"}},
            {adscreen::run, {"--version"}, {"adscreen " KLIV_VERSION "\n"}},
        };
        for (const text_case& c : cases) {
            vpc::config cfg = config_with_args(c.a);
            cfg.no_terminal = !terminal;
            vpc::virtual_pc m(cfg);
            std::vector<std::string> before = m.screen_text();
            vpc::result r = m.run(c.program);
            EXPECT_EQ(r.exit_code, 0) << joined(c.a);
            // Zero ticks means the text came out without a pause, even with a terminal present.
            EXPECT_EQ(r.ticks, 0u) << joined(c.a);
            EXPECT_EQ(m.screen_text(), before) << joined(c.a);
            EXPECT_EQ(r.script_stderr, "") << joined(c.a);
            for (const std::string& text : c.has)
                EXPECT_NE(r.script_stdout.find(text), std::string::npos)
                    << joined(c.a) << " lacks " << text << ":\n" << r.script_stdout;
        }
    }
    // The version line is the whole output, the tail of a DOS machine too.
    vpc::config dos = config_of(spec(" --version"));
    vpc::virtual_pc m(dos);
    // Equality here, where the table only searches: nothing may stand before or after the version
    // line.
    EXPECT_EQ(m.run(minipause::run).script_stdout, "minipause " KLIV_VERSION "\n");
    vpc::virtual_pc k(config_of(spec(" --version")));
    EXPECT_EQ(k.run(kliv::run).script_stdout, "kliv " KLIV_VERSION "\n");

    // The DOS forms keep their screens, and a companion's text stays text.
    vpc::virtual_pc v(config_with_args({"/V"}, {}, "wait:5 key:Space"));
    // /V is the DOS form and shows its screen until the Space, so standard output stays empty and
    // the revision is looked for in the screen rows.
    vpc::result r = v.run(kliv::run);
    EXPECT_EQ(r.script_stdout, "");
    std::string screen;
    for (const std::string& row : v.screen_text())
        screen += row;
    EXPECT_NE(screen.find("Revision:   " KLIV_VERSION), std::string::npos);
    // For minipause "--help" followed by another word is ordinary text: it has to appear on the
    // screen, and no help may be printed.
    vpc::config mp = config_with_args({"--help", "me"}, {}, "wait:60 key:Space");
    // The picture is due before the Space that comes after wait:60, while the text still stands.
    mp.snaps = {22};
    vpc::virtual_pc p(mp);
    vpc::result pr = p.run(minipause::run);
    EXPECT_EQ(pr.script_stdout, "");
    std::string snap;
    for (const std::string& line : pr.log)
        snap += line;
    EXPECT_NE(snap.find("--help me"), std::string::npos) << snap;
}

// One question and its answer. input is the virtual keyboard's script, and an empty one means
// nobody presses a key; terminal false runs the program with no terminal attached.
struct answer_case {
    args a;
    const char* input;
    bool terminal;
    int exit_code;
    const char* printed;  // standard output
};

TEST(kliv_long_options_run, default_and_print_answer_for_the_script)
{
    // Without --print the exit code carries the answer: 'N' for a letter, 13 for [Enter], 27 for
    // [Esc], 153 for F3. With --print the name goes to standard output and an answered key ends
    // with 0. Endings without an answer keep their own code where they have one (1 time-out, 200
    // break, 201 fatal error, 202 hour reached) and print an empty line. Letters match in either
    // case and come back as capitals: --default=n gives 'N', --keys=yn prints "N".
    const answer_case cases[] = {
        // A time-out with a default answers the default.
        {{"--keys=YN", "--timeout=2", "--default=N"}, "", true, 'N', ""},
        {{"--keys=YN", "--timeout=2", "--default=n"}, "", true, 'N', ""},
        {{"--keys=[F1][F3]", "--timeout=2", "--default=F3"}, "", true, 153, ""},
        {{"/K[F1][F3]", "/T2", "--default=f3"}, "", true, 153, ""},
        {{"--keys=YN", "--timeout=2"}, "", true, 1, ""},
        // A key before the time-out is the answer.
        {{"--keys=YN", "--timeout=2", "--default=N"}, "wait:5 key:y", true, 'Y', ""},
        // With no terminal the end of input answers the default at once.
        {{"--keys=YN", "--default=Y"}, "", false, 'Y', ""},
        {{"--keys=YN", "--default=Y"}, "wait:3 key:x", false, 'Y', ""},
        {{"--keys=YN", "--default=Y"}, "wait:3 key:n", false, 'N', ""},
        // --print: the answer as a line; an answer ends with 0.
        {{"--print", "--keys=YN"}, "wait:5 key:y", true, 0, "Y\n"},
        {{"--print", "--keys=yn"}, "wait:5 key:n", true, 0, "N\n"},
        {{"--print", "--keys=[F1][F2]"}, "wait:5 key:F2", true, 0, "F2\n"},
        {{"--print", "--keys=?!"}, "wait:5 key:?", true, 0, "?\n"},
        {{"--print", "--keys=YN", "--timeout=1", "--default=N"}, "", true, 0, "N\n"},
        {{"--print", "--keys=YN", "--timeout=1"}, "", true, 1, "\n"},
        {{"--print"}, "wait:5 key:x", true, 0, "\n"},
        {{"--print", "--until=15:30"}, "", true, 202, "\n"},
        {{"--print", "--keys=YN", "--default=Y"}, "", false, 0, "Y\n"},
        // Every ending prints its line: Ctrl-C, a fatal error, the end of
        // the input with no default (nobody can answer the list any more).
        {{"--print", "--keys=YN"}, "wait:5 break", true, 200, "\n"},
        {{"--print", "--keys=YN", "/E("}, "wait:5 key:x", true, 201, "\n"},
        {{"--print", "--keys=YN"}, "wait:3 key:q", false, 0, "\n"},
        {{"--print", "--keys=YN"}, "", false, 0, "\n"},
        // Enter takes the default, unless the list has Enter of its own; without
        // a default it is lost as any key outside the list.
        {{"--keys=YN", "--timeout=9", "--default=N"}, "wait:5 key:Enter", true, 'N', ""},
        {{"/KYN", "/T9", "--default=y"}, "wait:5 key:Enter", true, 'Y', ""},
        {{"--keys=YN[Enter]", "--default=N"}, "wait:5 key:Enter", true, 13, ""},
        {{"--keys=YN"}, "wait:5 key:Enter wait:5 key:n", true, 'N', ""},
        {{"--keys=YN", "--timeout=9", "--default=N"}, "wait:5 key:Esc wait:5 key:y", true, 'Y', ""},
        {{"--keys=YN[Esc]", "--default=Y"}, "wait:5 key:Esc", true, 27, ""},
        {{"--keys=YN", "--default=N"}, "wait:3 key:Enter", false, 'N', ""},
        // --print names them.
        {{"--print", "--keys=YN[Esc]", "--default=Y"}, "wait:5 key:Esc", true, 0, "Esc\n"},
        {{"--print", "--keys=YN", "--default=Y"}, "wait:5 key:Enter", true, 0, "Y\n"},
        {{"--print", "--keys=Y[Enter]"}, "wait:5 key:Enter", true, 0, "Enter\n"},
        {{"--print", "--keys=[Tab][Space][Bksp]"}, "wait:5 key:Tab", true, 0, "Tab\n"},
        {{"--print", "--keys=[Tab][Space][Bksp]"}, "wait:5 key:Space", true, 0, "Space\n"},
        {{"--print", "--keys=[Tab][Space][Bksp]"}, "wait:5 key:Backspace", true, 0, "Bksp\n"},
    };
    for (const answer_case& c : cases) {
        vpc::config cfg = config_with_args(c.a, {}, c.input);
        cfg.no_terminal = !c.terminal;
        // A run that waits for a key that does not come is cut off here and reports stopped, so a
        // mistake fails the case instead of hanging the test. The --until=15:30 row has to fit in
        // as well: the clock starts at about 15:29, so its wait is roughly a minute.
        cfg.limit = 2000;
        vpc::virtual_pc m(cfg);
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped) << joined(c.a) << " / " << c.input;
        EXPECT_EQ(r.exit_code, c.exit_code) << joined(c.a) << " / " << c.input;
        EXPECT_EQ(r.script_stdout, c.printed) << joined(c.a) << " / " << c.input;
    }
}

TEST(kliv_long_options_run, every_one_of_128_arguments_is_read)
{
    // 127 times --print and a time-out: the last argument still counts.
    args a(127, "--print");
    // 127 + 1 makes 128, the largest number accepted; 129 is refused in the usage error table. The
    // time-out stands last on purpose: were that argument lost, nothing would end the run, as the
    // input is empty, and it would be stopped by the limit.
    a.push_back("--timeout=1");
    vpc::config cfg = config_with_args(a, {}, "");
    cfg.limit = 2000;
    vpc::virtual_pc m(cfg);
    vpc::result r = m.run(kliv::run);
    EXPECT_FALSE(r.stopped);
    // 1 is the code of a time-out without a default, which proves the 128th argument took effect.
    EXPECT_EQ(r.exit_code, 1);
    // One empty line although --print was given 127 times: repeating the option does not repeat
    // the output.
    EXPECT_EQ(r.script_stdout, "\n");
}

TEST(kliv_long_options_run, an_answer_that_cannot_be_written_ends_with_4_and_says_so)
{
    // Three ways to end: a key of the list, a break, and the time-out when no input comes. The
    // --print rows above give them 0, 200 and 1.
    for (const char* input : {"wait:5 key:y", "wait:5 break", ""}) {
        vpc::config cfg = config_with_args({"--print", "--keys=YN", "--timeout=1"}, {}, input);
        // On Linux a write to /dev/full fails with "no space left on device", so the answer cannot
        // be delivered even though the file opens.
        cfg.stdout_file = "/dev/full";
        cfg.limit = 2000;
        vpc::virtual_pc m(cfg);
        vpc::result r = m.run(kliv::run);
        // The failed write overrides the ending's own code, so a script that reads an empty answer
        // can tell a lost one from a time-out or a break.
        EXPECT_EQ(r.exit_code, 4) << input;
        EXPECT_EQ(r.script_stderr, "kliv: the answer could not be written to standard output\n")
            << input;
    }
}

TEST(kliv_long_options_run, with_no_terminal_warnings_and_fatal_messages_go_to_standard_error)
{
    struct message_case {
        args a;
        bool terminal;
        const char* line;
    };
    // The same switches appear with and without a terminal: with one the message is on the screen
    // and standard error stays empty. /Q silences the /T warning but not the one for the hour in
    // /H. The long row of nines exceeds a signed 64-bit integer and must still be reported as out
    // of range, quoted in shortened form.
    const message_case cases[] = {
        {{"/T50000", "/M"}, false,
         "kliv: Value for /T is 50000.  This is out of range.  Resetting /T\n"},
        {{"--timeout=50000", "--message"}, false,
         "kliv: --timeout=50000 is out of range: expected 0-43200 seconds\n"},
        {{"--timeout=99999999999999999999", "--message"}, false,
         "kliv: --timeout=999999999999... is out of range: expected 0-43200 seconds\n"},
        {{"/T50000", "/M"}, true, ""},
        {{"/Q", "/T50000", "/M"}, false, ""},
        {{"/Q", "/H25:00", "/M"}, false,
         "kliv: Value for /H(hour) is 25.  This is out of range.  Resetting /H(hour)\n"},
        {{"/E(", "/M"}, false,
         "kliv: The /E() switch requires both the beginning and ending parenthesis.  The ending "
         "parenthesis is missing.  See ZIVARUR.COM for more information.\n"},
        {{"/E(", "/M"}, true, ""},
    };
    for (const message_case& c : cases) {
        // The Enter after wait:200 gets the run past whatever waits for a key.
        vpc::config cfg = config_with_args(c.a, {}, "wait:200 key:Enter");
        cfg.no_terminal = !c.terminal;
        vpc::virtual_pc m(cfg);
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.script_stderr, c.line) << joined(c.a);
    }
}

TEST(kliv_long_options_run, text_after_the_double_dash_is_not_held_to_the_tail_length)
{
    // The command tail holds 126 characters; the text after "--" goes to the
    // prompt whole.
    std::string text(300, 'x');
    // The ending serves two checks: it shows that the last characters of the 304 arrive, and that
    // a slash with a letter used by a switch stays text this far behind "--".
    text += "/END";
    vpc::virtual_pc m(config_with_args({"--timeout=1", "--", text}));
    m.run(options_only);
    EXPECT_EQ(prompt(), text);
    // The option in front of "--" is still read when the text behind it is longer than the tail
    // could hold.
    EXPECT_EQ(settings.timeout_seconds, 1);
}

TEST(kliv_long_options_run, vpc_hands_the_scripts_standard_error_on)
{
    // This starts the built vpc program through a shell. popen reads standard output only, so 2>&1
    // brings the error line into the same pipe.
    std::string cmd = std::string(KLIV_BUILD_DIR) + "/vpc kliv --timout=3 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    size_t n;
    // fread gives 0 at the end of the pipe, when the program has closed its output; a message
    // split over several reads is put together in out.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    EXPECT_NE(out.find("kliv: unknown option '--timout' (try 'kliv --help')\n"), std::string::npos)
        << out;
    // The code is read from vpc's own report, not from the status pclose returns, which is the
    // shell's and is not looked at here.
    EXPECT_NE(out.find("exit=2\nticks=0\n"), std::string::npos) << out;
}

// The host's main reads its arguments once; the run takes that record and
// reads nothing of the machine, and the next run reads its own again.
TEST(kliv_long_options_run, the_run_takes_the_command_line_its_host_read)
{
    // A writer that drops its text: these command lines are in order, and only the returned code
    // counts.
    auto quiet = [](void*, int, const char*, size_t) {};
    std::vector<const char*> host_args = {"--timeout=7", "/C14", "Hi"};
    // -1 means there is nothing to answer and the program should run. The call also leaves the
    // arguments it read for the next run to take.
    ASSERT_EQ(kliv::command_line_answer(int(host_args.size()), host_args.data(), nullptr, quiet,
                                        nullptr),
              -1);
    // The machine is given another time-out on purpose: 7 shows the host's record was used, 5
    // would show that the machine's own arguments were read.
    vpc::virtual_pc first(config_with_args({"--timeout=5"}));
    first.run(options_only);
    EXPECT_EQ(settings.timeout_seconds, 7);
    EXPECT_EQ(settings.text_attribute, 14);
    EXPECT_EQ(prompt(), "Hi");

    // No command_line_answer comes before this run, so the record must have been used up by the
    // first one; 5 and the empty prompt show that neither the time-out nor "Hi" is left over.
    vpc::virtual_pc second(config_with_args({"--timeout=5"}));
    second.run(options_only);
    EXPECT_EQ(settings.timeout_seconds, 5);
    EXPECT_EQ(prompt(), "");
}

// A terminal that cannot move the cursor keeps the text still, on a command
// line of DOS switches as on one of long options, and its 128 arguments stay
// within the limit.
TEST(kliv_long_options_run, a_terminal_without_cursor_addressing_keeps_the_text_still)
{
    auto quiet = [](void*, int, const char*, size_t) {};
    // The last entry is a vector of 128 words "Hi", exactly the limit: keeping the text still must
    // not cost an argument of its own, or this line would be refused.
    const args cases[] = {{"/T1", "Hi"}, {"--timeout=1", "Hi"}, {"--", "Hi"}, args(128, "Hi")};
    for (const args& a : cases) {
        std::vector<const char*> argv;
        for (const std::string& w : a)
            argv.push_back(w.c_str());
        ASSERT_EQ(kliv::command_line_answer(int(argv.size()), argv.data(), nullptr, quiet, nullptr),
                  -1)
            << joined(a);
        // The flag goes into the record after command_line_answer has filled it and before the run
        // takes it, the place where a terminal host can set it once it knows its terminal.
        kliv::run_command_line.text_stands_still = true;
        vpc::virtual_pc m(config_with_args(a));
        m.run(options_only);
        EXPECT_EQ(settings.pause_scrolling, 1) << joined(a);
        // A search and not a comparison, since the 128 words give a much longer prompt than the
        // single "Hi".
        EXPECT_NE(prompt().find("Hi"), std::string::npos) << joined(a);
    }
    // Without it the text scrolls as before.
    vpc::virtual_pc m(config_with_args({"/T1", "Hi"}));
    m.run(options_only);
    // This run reads its own arguments, so 0 also shows that the flag set in the loop does not
    // stay behind for later runs.
    EXPECT_EQ(settings.pause_scrolling, 0);
}

// A long option's value is the option's alone: it never reads as a word of
// the pre-scan nor as a switch of the option text.
TEST(kliv_long_options_run, a_long_options_value_is_never_a_switch)
{
    // Each value looks like a switch or a pre-scan word; what it may do is set the dot character,
    // nothing else.
    struct value_case {
        args a;
        int dot;  // the dot character it sets
    };
    // The dot is the first character of the value, so '/' is expected in every row. Take
    // "--dot=/Q/C300": read as switches it would silence errors and change the colour, but
    // quiet_errors must stay 0 and the attribute the 14 from KLIV. "--dot" "/I" would make the
    // program ignore the variable, which the same 14 disproves.
    const value_case cases[] = {
        {{"--dot=/DOS", "--timeout=1"}, '/'},
        {{"--dot=/V", "--timeout=1"}, '/'},
        {{"--dot=/?", "--timeout=1"}, '/'},
        {{"--dot", "/I", "--timeout=1"}, '/'},
        {{"--dot=/Q/C300", "--timeout=1"}, '/'},
    };
    for (const value_case& c : cases) {
        vpc::virtual_pc m(config_with_args(c.a, {"KLIV=/C14"}));
        m.run(options_only);
        EXPECT_EQ(settings.dot_char, c.dot) << joined(c.a);
        EXPECT_EQ(settings.timeout_seconds, 1) << joined(c.a);
        EXPECT_EQ(settings.quiet_errors, 0) << joined(c.a);
        EXPECT_EQ(settings.text_attribute, 14) << joined(c.a) << ": the variable is read";
        // The second half repeats the case through the whole program, without the variable and
        // with no input, so that only the time-out can end it in the ordinary way.
        vpc::config whole = config_with_args(c.a, {}, "");
        // With the trace on, the log is searched below for "run pause"; a pause would mean the
        // value had opened one of the program's screens.
        whole.trace = true;
        whole.limit = 2000;
        vpc::virtual_pc run(whole);
        vpc::result r = run.run(kliv::run);
        EXPECT_EQ(r.exit_code, 1) << joined(c.a) << ": the time-out, no screen and no pause";
        for (const std::string& line : r.log)
            EXPECT_EQ(line.find("run pause"), std::string::npos) << joined(c.a);
    }
}

// A usage error quotes what the user typed as the terminal shows it, where
// the run reads the arguments in the PC's own characters.
TEST(kliv_long_options_run, usage_errors_quote_the_arguments_as_typed)
{
    // pc_form and typed hold the same arguments in two encodings and must have equal length,
    // because they are walked by one index.
    struct quote_case {
        args pc_form, typed;
        const char* line;
    };
    // 82h is é in code page 437 and C3 A9 is the same letter in UTF-8. The row with "--keys" and
    // its value apart needs the typed text of the second argument, not of the one that names the
    // option.
    const quote_case cases[] = {
        {{"--caf\x82"}, {"--caf\xc3\xa9"},
         "kliv: unknown option '--caf\xc3\xa9' (try 'kliv --help')\n"},
        {{"--keys=\x82"}, {"--keys=\xc3\xa9"},
         "kliv: bad value '\xc3\xa9' for option '--keys' (try 'kliv --help')\n"},
        {{"--keys", "\x82"}, {"--keys", "\xc3\xa9"},
         "kliv: bad value '\xc3\xa9' for option '--keys' (try 'kliv --help')\n"},
        {{"--keys=YN", "--default=\x82"}, {"--keys=YN", "--default=\xc3\xa9"},
         "kliv: bad value '\xc3\xa9' for option '--default' (try 'kliv --help')\n"},
    };
    for (const quote_case& c : cases) {
        std::vector<const char*> argv, typed;
        for (size_t i = 0; i < c.pc_form.size(); ++i) {
            argv.push_back(c.pc_form[i].c_str());
            typed.push_back(c.typed[i].c_str());
        }
        // A local record, so nothing is left in the global one for the run of another test to pick
        // up.
        kliv::command_line cl;
        // The last parameter is the typed form of argv, entry by entry: checking works on argv,
        // while the message has to quote from typed.
        kliv::read_command_line(cl, int(argv.size()), argv.data(), nullptr, typed.data());
        EXPECT_EQ(cl.answer, kliv::command_answer::usage_error) << joined(c.typed);
        EXPECT_EQ(std::string(cl.message), c.line) << joined(c.typed);
    }
}

TEST(kliv_long_options_run, the_man_page_lists_every_long_option)
{
    // Two folders up from the test data lies the one that holds man. If the page cannot be opened
    // the text stays empty, and every option is then reported as lacking its entry.
    std::ifstream in(fs::path(KLIV_TEST_DATA).parent_path().parent_path() / "man" / "kliv.1");
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    for (int i = 0; i < kliv::long_option_count; ++i) {
        const kliv::long_option& o = kliv::long_options[i];
        std::string name;
        // The page writes each hyphen as \- so that it prints as a plain minus; "dot-colour" has
        // to be looked for as "dot\-colour".
        for (const char* p = o.name; *p; ++p)
            name += *p == '-' ? std::string("\\-") : std::string(1, *p);
        // An option is listed either alone on a .B line or on a .BI line with "= " and its value's
        // name. The line break in front demands an entry of its own, not a mention in running
        // text, and the fixed ending keeps "dot" from being found in the entry of "dot\-colour".
        bool listed = text.find("\n.B \\-\\-" + name + "\n") != std::string::npos ||
                      text.find("\n.BI \\-\\-" + name + "= ") != std::string::npos;
        EXPECT_TRUE(listed) << "man/kliv.1 has no entry for --" << o.name;
        // An option without a DOS form has a null pointer here and needs only its entry; the
        // pointer is tested before a string is made from it.
        if (o.dos_form && std::string(o.dos_form) != "/O0") {
            EXPECT_NE(text.find(o.dos_form), std::string::npos) << o.dos_form;
        }
    }
}

}  // namespace
