// The example scripts of examples/ and the tour commands of the README, run
// as written by sh, with tests/examples/kliv standing in for kliv: each call
// runs kliv on the virtual PC with the events planned for it and ends with
// kliv's exit code, so a script's branches and its output can be checked.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path source_dir = fs::path(KLIV_TEST_DATA).parent_path().parent_path();

// One row of the table below: what to run, what to plan for it and what to expect. The rows are
// filled by position, so a new field in the middle shifts the values of the existing rows.
struct example_case {
    // Used as the test's name as well as in failure messages, so it must be unique in the table
    // and hold only letters, digits and underscores.
    const char* name;
    // sh code, run in a fresh folder; $EXAMPLES is the examples/ folder.
    const char* script;
    // vpc options for each call of kliv, in order.
    std::vector<std::string> calls;
    // The exit code of the whole script, not of kliv. A script that ends in echo gives 0 whatever
    // kliv answered, which is why such rows look for kliv's code in the output, as "exit code 78".
    int exit_code;
    // Texts the script's output (standard output and error) holds.
    std::vector<std::string> output_has;
    // (call, text): the text stands in what vpc printed for that call (its
    // --snap screens and the screen at the end).
    std::vector<std::pair<int, std::string>> screen_has;
};

// Returns the whole file as it stands, line ends included. A file that can't be opened gives an
// empty string and no error, so a missing screen file shows up in the test as a text that was not
// found.
std::string read_all(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// GoogleTest finds this by the type of its argument, so it has to stay in the namespace of
// example_case. It makes messages show the case's name in place of a dump of the struct.
void PrintTo(const example_case& c, std::ostream* os) { *os << c.name; }


// The expected codes follow the key that ended the wait: with --keys=YN, y gives 89 and n gives
// 78, the codes of the capital letters; Esc gives 27, F2 gives 152 and F9 159. No answer gives 1,
// or the default key's code where one is set, and a reached --until time gives 202. With --print
// the answer goes to the output and the code is 0. The numbers after wait: and --snap are not
// seconds: --snap 60 in a 10 second countdown still shows 7 s. An empty string in calls plans a
// call without options; an empty list plans no call at all.
const example_case cases[] = {
    // examples/yes_no.sh
    {"yes_no_answer_y", "sh \"$EXAMPLES/yes_no.sh\"",
     {"--input 'wait:80 key:y' --snap 64"},
     0,
     {"Overwriting report.txt."},
     {{1, "....Overwrite report.txt (y or n)?...."}}},
    {"yes_no_answer_N_after_an_unlisted_key", "sh \"$EXAMPLES/yes_no.sh\"",
     {"--input 'wait:20 key:x wait:20 key:N'"},
     0,
     {"Keeping report.txt."},
     {{1, "exit=78"}}},
    {"yes_no_no_answer_times_out", "sh \"$EXAMPLES/yes_no.sh\"",
     {"--input ''"},
     0,
     {"No answer in 15 seconds: keeping report.txt."},
     {{1, "exit=1"}}},

    // examples/menu.sh
    {"menu_runs_the_chosen_entries_until_F9", "sh \"$EXAMPLES/menu.sh\"",
     {"--input 'wait:10 key:x wait:10 key:F3' --snap 5", "--input 'wait:10 key:F9'"},
     0,
     {"== Date ==", "Bye."},
     {{1, "F2 Disk space  F3 Date  F4 Files  F9 Quit"},
      {1, "exit=153"},
      {2, "exit=159"}}},
    {"menu_lists_the_files_on_F4", "touch marker-file && sh \"$EXAMPLES/menu.sh\"",
     {"--input 'wait:10 key:F4'", "--input 'wait:10 key:F9'"},
     0,
     {"== Files ==", "marker-file", "Bye."},
     {{1, "exit=154"}}},

    // examples/backup.sh
    {"backup_starts_at_a_key", "mkdir data out && sh \"$EXAMPLES/backup.sh\" data out 02:00",
     {"--input 'wait:100 key:Space' --snap 95"},
     0,
     {"Key pressed: starting the backup now.", "Wrote out/backup-"},
     {{1, "\u2554"}, {1, "exit=0"}}},
    {"backup_wants_its_folders", "sh \"$EXAMPLES/backup.sh\" data", {}, 2, {"usage:"}, {}},

    // examples/countdown.sh
    {"countdown_to_lift_off", "sh \"$EXAMPLES/countdown.sh\" 3",
     {"--at 1991-07-14T15:29:02.5 --snap 3", "", ""},
     0,
     {"Lift-off!"},
     {{1, "Launch in  3 s - any key stops"}, {2, "exit=1"}, {3, "exit=1"}}},
    {"countdown_stopped_by_a_key", "sh \"$EXAMPLES/countdown.sh\" 3",
     {"", "--at 1991-07-14T15:29:02.5 --input 'wait:5 key:Enter'"},
     1,
     {"Countdown stopped with 2 s to go."},
     {{2, "exit=0"}}},

    // examples/timed_yes_no.sh: the countdown stands in the text; Enter and the
    // time-out answer N, Esc stops.
    {"timed_yes_no_enter_takes_the_default", "sh \"$EXAMPLES/timed_yes_no.sh\"",
     {"--input 'wait:90 key:Enter' --snap 80"},
     0,
     {"Keeping the old logs."},
     {{1, "....Delete the old logs? (y/N) - no in  6 s...."}, {1, "exit=78"}}},
    {"timed_yes_no_y_deletes", "sh \"$EXAMPLES/timed_yes_no.sh\"",
     {"--input 'wait:10 key:y'"},
     0,
     {"Deleting the old logs."},
     {{1, "exit=89"}}},
    {"timed_yes_no_no_answer_keeps", "sh \"$EXAMPLES/timed_yes_no.sh\" 2",
     {""},
     0,
     {"Keeping the old logs."},
     {{1, "exit=78"}}},
    {"timed_yes_no_esc_stops", "sh \"$EXAMPLES/timed_yes_no.sh\"",
     {"--input 'wait:10 key:Esc'"},
     1,
     {"Stopped."},
     {{1, "exit=27"}}},

    // examples/ask.sh
    {"ask_no_answer_keeps_the_logs", "sh \"$EXAMPLES/ask.sh\" 2",
     {"--snap 30"},
     0,
     {"Keeping the old logs.", "Done."},
     {{1, "exit=0"}}},
    {"ask_y_deletes", "sh \"$EXAMPLES/ask.sh\"",
     {"--input 'wait:10 key:y'"},
     0,
     {"Deleting the old logs.", "Done."},
     {}},

    // The README's tour.
    {"tour_any_key", "kliv; echo \"exit code $?\"",
     {"--input 'wait:60 key:Space' --snap 56"},
     0,
     {"exit code 0"},
     {{1, "....Press Any Key To Continue!...."}}},
    {"tour_time_out", "kliv --timeout=5 -- 'Going on in 5 seconds'; echo \"exit code $?\"",
     {"--snap 46"},
     0,
     {"exit code 1"},
     {{1, "....Going on in 5 seconds...."}}},
    {"tour_key_list", "kliv --keys=YN -- 'Go on (Y/N)?'; echo \"exit code $?\"",
     {"--input 'wait:40 key:q wait:20 key:n' --snap 28"},
     0,
     {"exit code 78"},
     {{1, "....Go on (Y/N)?...."}}},
    {"tour_function_keys", "kliv --keys='[F1][F2]' -- 'F1 or F2?'; echo \"exit code $?\"",
     {"--input 'wait:20 key:F2'"},
     0,
     {"exit code 152"},
     {}},
    {"tour_print_under_set_e_no_answer",
     "set -e\n"
     "ans=$(kliv --print --keys=YN --timeout=10 --default=N -- 'Delete the old logs (Y/N)?')\n"
     "if [ \"$ans\" = Y ]; then echo \"Deleting.\"; else echo \"Keeping them.\"; fi",
     {"--snap 60"},
     0,
     {"Keeping them."},
     {{1, "Delete the old logs (Y/N)?"}, {1, "exit=0"}}},
    {"tour_print_under_set_e_y",
     "set -e\n"
     "ans=$(kliv --print --keys=YN --timeout=10 --default=N -- 'Delete the old logs (Y/N)?')\n"
     "if [ \"$ans\" = Y ]; then echo \"Deleting.\"; else echo \"Keeping them.\"; fi",
     {"--input 'wait:20 key:y'"},
     0,
     {"Deleting."},
     {}},
    {"tour_countdown_enter_answers_the_default",
     "kliv --timeout=10 --keys=YN --default=N -- 'Delete? (y/N) - no in $R s'; echo \"exit code $?\"",
     {"--input 'wait:70 key:Enter' --snap 60"},
     0,
     {"exit code 78"},
     {{1, "....Delete? (y/N) - no in  7 s...."}}},
    {"tour_countdown_y", "kliv --timeout=10 --keys=YN --default=N -- 'Delete? (y/N) - no in $R s'; echo \"exit code $?\"",
     {"--input 'wait:20 key:y'"},
     0,
     {"exit code 89"},
     {}},
    {"tour_print_esc",
     "ans=$(kliv --print --keys='YN[Esc]' --timeout=30 --default=Y -- 'Go on? (Y/n, Esc: stop) $R')\n"
     "if [ \"$ans\" = Esc ]; then echo \"Stopped.\"; exit 1; fi\n"
     "echo \"Answer: $ans\"",
     {"--input 'wait:80 key:Esc' --snap 55"},
     1,
     {"Stopped."},
     {{1, "....Go on? (Y/n, Esc: stop) 27...."}}},
    {"tour_print_enter",
     "ans=$(kliv --print --keys='YN[Esc]' --timeout=30 --default=Y -- 'Go on? (Y/n, Esc: stop) $R')\n"
     "if [ \"$ans\" = Esc ]; then echo \"Stopped.\"; exit 1; fi\n"
     "echo \"Answer: $ans\"",
     {"--input 'wait:20 key:Enter'"},
     0,
     {"Answer: Y"},
     {}},
    {"tour_branching",
     "rc=0\n"
     "kliv --timeout=15 --keys=YN -- 'Overwrite the report (Y/N)?' || rc=$?\n"
     "case $rc in\n"
     "  89)  echo \"Overwriting.\" ;;\n"
     "  78)  echo \"Keeping it.\" ;;\n"
     "  1)   echo \"No answer in 15 seconds: keeping it.\" ;;\n"
     "  200) echo \"Interrupted.\"; exit 130 ;;\n"
     "esac",
     {"--input 'wait:70 key:y' --snap 58"},
     0,
     {"Overwriting."},
     {{1, "....Overwrite the report (Y/N)?...."}}},
    {"tour_branching_no_answer_under_set_e",
     "set -e\nrc=0\n"
     "kliv --timeout=15 --keys=YN -- 'Overwrite the report (Y/N)?' || rc=$?\n"
     "case $rc in\n"
     "  1)   echo \"No answer in 15 seconds: keeping it.\" ;;\n"
     "esac",
     {""},
     0,
     {"No answer in 15 seconds: keeping it."},
     {}},
    {"tour_time_of_day", "kliv --until=17:30 -- 'Waiting for half past five'; echo \"exit code $?\"",
     {"--at 1991-07-14T17:29:55"},
     0,
     {"exit code 202"},
     {}},
    {"tour_clock_only_ignores_keys",
     "kliv --until='02:00:*' -- 'Backup at two'; echo \"exit code $?\"",
     {"--at 1991-07-14T01:59:50 --input 'wait:20 key:Space wait:20 key:y' --snap 60"},
     0,
     {"exit code 202"},
     {{1, "                   *\n"}}},
    {"tour_slash_written_as_2F", "kliv 'Go on (Y$\\2FN)?'",
     {"--input 'wait:60 key:Space' --snap 30"},
     0,
     {},
     {{1, "....Go on (Y/N)?...."}}},
    {"tour_system_variables", "kliv -- 'It is $t on $f'",
     {"--input 'wait:100 key:Space' --snap 80"},
     0,
     {},
     {{1, "....It is 15:29:02 on Sun, Jul 14, 1991...."}}},
    {"tour_window_with_shadow",
     "kliv --window=31 --colour=30 --dot-colour=23 --shadow=8 -- 'In a window with a shadow'",
     {"--input 'wait:100 key:Space' --snap 54"},
     0,
     {},
     {{1, "\u2551....In a window with a shadow....\u2551"}}},
    {"tour_kliv_variable",
     "export KLIV='/W31 /C30 /B23'\n"
     "kliv 'Blue by default'\n"
     "kliv --ignore-env -- 'Plain: this run ignores KLIV'",
     {"--input 'wait:40 key:Space' --snap 34", "--input 'wait:70 key:Space' --snap 60"},
     0,
     {},
     {{1, "\u2551....Blue by default....\u2551"}, {2, " ....Plain: this run ignores KLIV.... "}}},
    {"tour_help_and_version", "kliv --version; kliv --help | head -1",
     {"", ""},
     0,
     {"kliv " KLIV_VERSION "\n", "Usage: kliv [OPTION]... [--] [TEXT]..."},
     {{1, "exit=0"}, {2, "exit=0"}}},

    // The manual page's examples (the batch file aside).
    {"man_log_path_after_double_dash",
     "kliv --timeout=30 -- 'Log is in /tmp/log'; echo \"exit code $?\"",
     {"--snap 40"},
     0,
     {"exit code 1"},
     {{1, "....Log is in /tmp/log...."}}},
    {"man_answer_in_a_variable",
     "ans=$(kliv --print --keys=YN --timeout=10 --default=N -- 'Delete (Y/N)?'); echo \"[$ans] $?\"",
     {"--snap 30"},
     0,
     {"[N] 0"},
     {{1, "....Delete (Y/N)?...."}}},
    {"man_rc_idiom", "rc=0; kliv --timeout=10 --keys=YN -- 'Go on (Y/N)?' || rc=$?; echo \"rc=$rc\"",
     {"--input 'wait:10 key:y'"},
     0,
     {"rc=89"},
     {}},
    {"man_delete_under_set_e",
     "set -e\n"
     "mkdir old-backups\n"
     "ans=$(kliv --print --keys=YN --timeout=10 --default=N -- 'Delete the old backups (Y/N)?')\n"
     "if [ \"$ans\" = Y ]; then rm -r old-backups; fi\n"
     "ls -d old-backups 2>/dev/null || echo gone",
     {"--input 'wait:10 key:y'"},
     0,
     {"gone"},
     {}},
    {"man_branch_on_the_code",
     "rc=0\n"
     "kliv --timeout=10 --keys=YN -- 'Delete the old backups (Y/N)?' || rc=$?\n"
     "case $rc in\n"
     "  89) rm -r old-backups ;;\n"
     "  78) echo kept ;;\n"
     "  1)  echo \"no answer, nothing deleted\" ;;\n"
     "esac",
     {"--input 'wait:10 key:n'"},
     0,
     {"kept"},
     {}},
    {"man_countdown_esc_stops_the_script",
     "rc=0\n"
     "kliv --timeout=10 --keys='YN[Esc]' --default=N -- 'Delete? (y/N) - no in $R s' || rc=$?\n"
     "case $rc in\n"
     "  89) rm -r old-backups ;;\n"
     "  27) exit 1 ;;\n"
     "esac",
     {"--input 'wait:10 key:Esc'"},
     1,
     {},
     {{1, "exit=27"}}},
    {"man_countdown_enter_keeps",
     "mkdir old-backups\nrc=0\n"
     "kliv --timeout=10 --keys='YN[Esc]' --default=N -- 'Delete? (y/N) - no in $R s' || rc=$?\n"
     "case $rc in\n"
     "  89) rm -r old-backups ;;\n"
     "  27) exit 1 ;;\n"
     "esac\nls -d old-backups",
     {"--input 'wait:10 key:Enter'"},
     0,
     {"old-backups"},
     {{1, "exit=78"}}},
    {"man_scroll_a_file_by_its_path",
     "mkdir -p var/log && echo 'BACKUP-LOG-LINE' > var/log/backup.log\n"
     "kliv --file=/var/log/backup.log --timeout=60; echo \"exit code $?\"",
     {"--files . --input 'wait:80 key:Space' --snap 70"},
     0,
     {"exit code 0"},
     {{1, "BACKUP-LOG-LINE"}}},
    {"man_backup_window",
     "kliv --until=02:00 --window=31 --colour=30 --dot-colour=23 --shadow=8 \\\n"
     "     -- 'Backup at 02:00 - any key starts it now ($t)'; echo \"exit code $?\"",
     {"--at 1991-07-14T01:59:00 --snap 104"},
     0,
     {"exit code 202"},
     {{1, "....Backup at 02:00 - any key starts it now (01:59:0"}}},

    // The help library's examples, typed at a DOS prompt (the words as one tail).
    {"help_backup_done", "kliv 'Backup done at $t'",
     {"--input 'wait:100 key:Space' --snap 50"},
     0,
     {},
     {{1, "....Backup done at 15:29:0"}}},
    {"help_yes_or_no_with_a_time_out", "kliv '/T30 /KYN Go on (y or n)?'; echo \"exit code $?\"",
     {"--input 'wait:60 key:y' --snap 34"},
     0,
     {"exit code 89"},
     {{1, "....Go on (y or n)?...."}}},
    {"help_countdown_esc", "kliv '/T9 /KYN[Esc] Go on? $R'; echo \"exit code $?\"",
     {"--input 'wait:40 key:Esc' --snap 17"},
     0,
     {"exit code 27"},
     {{1, "....Go on? 9...."}}},
    {"help_default_with_enter",
     "kliv /T10 '/KYN[Esc]' --default=N Delete? '(y' or 'n)' '$R' s; echo \"exit code $?\"",
     {"--input 'wait:80 key:Enter' --snap 45"},
     0,
     {"exit code 78"},
     {{1, "....Delete? (y or n)  8 s...."}}},
    {"help_shell_rc",
     "rc=0; kliv --timeout=10 --keys=YN -- 'Delete (Y/N)?' || rc=$?\n"
     "case $rc in\n"
     "  89) rm -r old-backups ;;\n"
     "  78) echo \"kept\" ;;\n"
     "  1)  echo \"no answer, nothing deleted\" ;;\n"
     "esac",
     {""},
     0,
     {"no answer, nothing deleted"},
     {}},
    {"help_text_after_double_dash", "kliv /T9 -- 'Y/N?'; echo \"exit code $?\"",
     {"--snap 10"},
     0,
     {"exit code 1"},
     {{1, "....Y/N?...."}}},
    {"help_system_variables", "kliv 'It is $T on $f'",
     {"--input 'wait:100 key:Space' --snap 68"},
     0,
     {},
     {{1, "....It is 15:29 on Sun, Jul 14, 1991...."}}},
    {"tour_minipause", "minipause; echo \"exit code $?\"",
     {"--input 'wait:70 key:Enter' --snap 56"},
     0,
     {"exit code 0"},
     {{1, "....Press Any Key To Continue!...."}}},
    {"tour_minipause_text", "minipause Insert the second disk and press a key",
     {"--input 'wait:90 key:Enter' --snap 80"},
     0,
     {},
     {{1, "....Insert the second disk and press a key...."}}},
    {"tour_adscreen", "adscreen; echo \"exit code $?\"",
     {"--input 'wait:10 key:Space' --snap 5"},
     0,
     {"exit code 21", "The Vornach Awaits"},
     {{1, "The Vornach BBS"}}},
};

// Holds no state of its own: a test gets its row through GetParam and builds its folder itself, so
// cases don't depend on one another or on their order.
class Examples : public ::testing::TestWithParam<example_case> {};

TEST_P(Examples, RunAsWrittenOnTheVirtualPc)
{
    const example_case& c = GetParam();
    // mkdtemp needs the six X at the very end and replaces them in place, so the name has to be in
    // a string that can be written to.
    std::string tmpl = (fs::temp_directory_path() / "kliv_example_XXXXXX").string();
    // An ASSERT leaves the test at once, so nothing is written or run when the folder could not be
    // made.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    // Taken only after mkdtemp, when tmpl holds the real name.
    fs::path dir = tmpl;
    // The plan, the script, its output and the records of the calls lie here, inside the folder
    // the script works in. The leading dot keeps them out of a plain ls or a * in the script, so a
    // case that lists files sees its own.
    fs::path state = dir / ".vpc";
    fs::create_directory(state);
    {
        // Both streams live in this inner block so that their destructors flush and close the
        // files before the shell starts; without it the script could be read while still empty.
        // The plan holds one line for a call, in the order of the calls.
        std::ofstream plan(state / "plan");
        // An empty line would read as "not planned": a lone blank stands for
        // a call with no options of its own.
        for (const std::string& call : c.calls)
            plan << (call.empty() ? " " : call) << "\n";
        // Run from a file, the script keeps its quotes, dollar signs and line breaks without any
        // escaping in the command line below.
        std::ofstream script(state / "case.sh");
        script << c.script << "\n";
    }
    std::string command = "cd '" + dir.string() + "' && EXAMPLES='" +
                          (source_dir / "examples").string() + "' KLIV_VPC='" +
                          (fs::path(KLIV_BUILD_DIR) / "vpc").string() + "' KLIV_VPC_STATE='" +
                          state.string() + "' PATH='" + (source_dir / "tests/examples").string() +
                          "':\"$PATH\" sh .vpc/case.sh > .vpc/out 2>&1";
    // Blocks until the script has ended. The result is a wait status, not an exit code, and has to
    // be taken apart with the macros below.
    int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only when the shell ended normally and not by a signal, so the
    // test stops here otherwise.
    ASSERT_TRUE(WIFEXITED(status));
    std::string out = read_all(state / "out");
    // From here on the checks are EXPECTs, so one run reports all the mismatches of a case; the
    // script's output is added to the message to show what went wrong.
    EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << out;
    // A plain search for a substring: neither the order of the texts nor how often they occur is
    // checked, and an empty list checks nothing.
    for (const std::string& text : c.output_has)
        EXPECT_NE(out.find(text), std::string::npos) << "output lacks \"" << text << "\":\n" << out;

    // The file holds the number of calls made. Without it the count is taken as 0, which is what
    // backup_wants_its_folders expects: its script ends with a usage message and exit code 2
    // before it calls kliv.
    std::string calls = fs::exists(state / "calls") ? read_all(state / "calls") : "0\n";
    // The count must match exactly, so a script that stops early fails as well as one that asks
    // once too often. countdown_to_lift_off plans three calls, and two or four would both fail.
    EXPECT_EQ(std::stoi(calls), static_cast<int>(c.calls.size())) << "calls of kliv\n" << out;
    // Calls are numbered from 1, unlike the indexes of the calls vector: {2, "exit=1"} looks in
    // call.2, which belongs to calls[1].
    for (const auto& [call, text] : c.screen_has) {
        std::string screen = read_all(state / ("call." + std::to_string(call)));
        // The search covers the whole record of the call, so a text may come from a snapshot or
        // from the end screen. It may also hold a line end: "*\n" after blanks in
        // tour_clock_only_ignores_keys pins the asterisk to the end of its row.
        EXPECT_NE(screen.find(text), std::string::npos)
            << "call " << call << " lacks \"" << text << "\":\n" << screen;
    }
    // Reached after failed EXPECTs too, since those only record the failure; a failed ASSERT
    // returns before it.
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Scripts, Examples, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<example_case>& i) {
                             // Without this the tests would be named by their index, and inserting
                             // a row would rename those after it.
                             return std::string(i.param.name);
                         });

}  // namespace
