// vpc's command-line contract: options, dumps, the closing lines, exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Runs the built vpc program through the shell and checks its exit status and the text on its
// standard output. Each test hands one argument string to the helper, which reads the output to
// its end and returns it with the status in a run_result. The expected strings pin the order and
// layout of the dumps and of the closing lines, so a change in the wording of the output shows up
// here.
struct run_result {
    int status;
    std::string out;
};

run_result vpc(const std::string& args)
{
    // The shell splits the arguments, so a test must quote a value with spaces. Standard error is
    // dropped and cannot satisfy a match.
    std::string cmd = std::string(KLIV_BUILD_DIR) + "/vpc " + args + " 2>/dev/null";
    run_result r{};
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    size_t n;
    // Reading to the end comes before pclose, so a child with much output is not left blocked on a
    // full pipe.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    int st = pclose(p);
    // A child that a signal ended has no exit code; -1 matches none of the expected statuses.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(vpc_cli, minipause_with_a_scripted_key_prints_snaps_dumps_and_closing_lines)
{
    run_result r = vpc("--input \"wait:25 key:y\" --snap 24 --dump text --dump attr --trace "
                       "minipause Hello world");
    ASSERT_EQ(r.status, 0);
    // The snap shows the text typed in; the end shows the row blanked.
    auto snap = r.out.find("--- snap 24\n");
    ASSERT_NE(snap, std::string::npos);
    EXPECT_NE(r.out.find("....Hello world....", snap), std::string::npos);
    auto text = r.out.find("--- text\n");
    auto attr = r.out.find("--- attr\n");
    ASSERT_NE(text, std::string::npos);
    ASSERT_NE(attr, std::string::npos);
    EXPECT_LT(snap, text);
    EXPECT_LT(text, attr);
    // The search starts at the text dump, since the snap before it does contain the words.
    EXPECT_EQ(r.out.find("Hello", text), std::string::npos);
    // Two hex digits stand for one cell: four cells of 07, eleven of 0f for "Hello world", four of
    // 07.
    EXPECT_NE(r.out.find("070707070f0f0f0f0f0f0f0f0f0f0f07070707", attr), std::string::npos)
        << "the text cells keep their attribute after the blanking";
    EXPECT_NE(r.out.find("trace "), std::string::npos);
    EXPECT_NE(r.out.find(" exit 0\n"), std::string::npos);
    EXPECT_NE(r.out.find("\ncursor=10,0\nexit=0\nticks="), std::string::npos);
}

TEST(vpc_cli, the_limit_reports_a_stopped_run)
{
    run_result r = vpc("--limit 20 minipause");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("exit=stopped\nticks=20\n"), std::string::npos) << r.out;
}

TEST(vpc_cli, screen_cursor_and_size_options_shape_the_machine)
{
    std::string screen = (std::filesystem::temp_directory_path() / "vpc_cli_screen.txt").string();
    FILE* f = fopen(screen.c_str(), "w");
    fputs("first line ╔═╗\nsecond\n", f);
    fclose(f);
    // With 40 columns the first line fills 14 and needs 26 spaces; the dots are 34 between margins
    // of three.
    run_result r = vpc("--rows 5 --cols 40 --attr 1e --cursor 4,3 --screen " + screen +
                       " --limit 0 --dump text --dump attr minipause");
    remove(screen.c_str());
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--- text\nfirst line ╔═╗" + std::string(26, ' ') + "\nsecond"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("--- attr\n" + [] {
                  std::string s;
                  for (int i = 0; i < 40; i++)
                      s += "1e";
                  return s;
              }()),
              std::string::npos);
    // The run stops at its first wait, with the dots drawn above the cursor's row.
    EXPECT_NE(r.out.find("\n   " + std::string(34, '.') + "   \n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("exit=stopped\nticks=0\n"), std::string::npos) << r.out;
}

TEST(vpc_cli, bad_options_exit_with_2)
{
    for (const char* args : {"", "--rows", "--rows x minipause", "--bogus minipause",
                             "--input \"key:NoSuchKey\" minipause", "--dump pdf minipause",
                             "--at 1991-13-01T00:00:00 minipause", "nosuchprogram"}) {
        EXPECT_EQ(vpc(args).status, 2) << args;
    }
}

TEST(vpc_cli, adscreen_ends_with_21_and_says_farewell)
{
    // The 21 is the exit code of the program being run, printed in the closing lines; vpc itself
    // still returns 0.
    run_result r = vpc("--input \"wait:5 key:Enter\" --dump text adscreen");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("exit=21\n"), std::string::npos);
    EXPECT_NE(r.out.find("The Vornach Awaits"), std::string::npos);
}

}  // namespace
