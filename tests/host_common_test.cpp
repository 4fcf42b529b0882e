// What every host shares: DOS paths on a drive that is a folder and on a
// drive that is the host's own file system, the rules for a wait once input
// has ended, the master environment made up from our own and the parent's
// strings, the PSP's command tail, CP437 text.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "hosts/common/dos_path.h"
#include "hosts/common/file_table.h"
#include "hosts/common/dos_process.h"
#include "hosts/common/input_end.h"
#include "hosts/common/key_pacing.h"
#include "hosts/common/text.h"

namespace {

namespace fs = std::filesystem;

// A drive with a folder and two files whose names are not upper case.
class host_paths : public testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(testing::TempDir()) /
               ("kliv-paths-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "Help");
        std::ofstream(root / "Help" / "Kliv.hlp") << "x";
        std::ofstream(root / "tune.txt") << "x";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(host_paths, a_drive_that_is_a_folder)
{
    const std::string r = root.string();
    struct row {
        const char* dos;
        const char* cwd;
        std::string want;  // "" : no host path
    } rows[] = {
        {"C:\\HELP\\KLIV.HLP", "C:\\", r + "/Help/Kliv.hlp"},  // each component matched blind to case
        {"c:/help/kliv.HLP", "C:\\", r + "/Help/Kliv.hlp"},    // "/" separates too, the drive in any case
        {"KLIV.HLP", "C:\\HELP", r + "/Help/Kliv.hlp"},        // relative: from the current directory
        {"..\\TUNE.TXT", "\\help", r + "/tune.txt"},
        {"\\..\\..\\TUNE.TXT", "C:\\HELP", r + "/tune.txt"},  // ".." stops at the root
        {".\\HELP\\.\\KLIV.HLP", "C:\\", r + "/Help/Kliv.hlp"},
        {"HELP\\NEW.TXT", "C:\\", r + "/Help/NEW.TXT"},  // a missing name as written
        {"NOWHERE\\TUNE.TXT", "C:\\", r + "/NOWHERE/TUNE.TXT"},
        {"D:\\TUNE.TXT", "C:\\", ""},  // only drive C: is there
        {"A:TUNE.TXT", "C:\\", ""},
    };
    for (const row& t : rows)
        EXPECT_EQ(hosts::host_path(t.dos, {r, t.cwd}), t.want) << t.dos << " from " << t.cwd;
}

TEST_F(host_paths, a_drive_that_is_the_host_file_system)
{
    // Absolute DOS paths are host paths from its root; "." and ".." are the host's.
    std::string dos = root.string();
    for (auto& ch : dos)
        if (ch == '/')
            ch = '\\';
    const std::string r = root.string();
    struct row {
        std::string dos;
        std::string want;
    } rows[] = {
        {dos + "\\HELP\\KLIV.HLP", r + "/Help/Kliv.hlp"},
        {"C:" + dos + "/help/kliv.hlp", r + "/Help/Kliv.hlp"},
        {dos + "\\HELP\\..\\TUNE.TXT", r + "/Help/../tune.txt"},
        {dos + "\\\\TUNE.TXT", r + "/tune.txt"},  // an empty component is none
        {dos + "\\NEW.TXT", r + "/NEW.TXT"},
        {"", ""},
        {"C:", ""},
        {"D:" + dos, ""},
    };
    for (const row& t : rows)
        EXPECT_EQ(hosts::host_path(t.dos, {}), t.want) << t.dos;
}

// A folder is listed once for names that differ only in case; a file made
// after that (by a command the program ran) is found once the listings are
// forgotten.
TEST_F(host_paths, a_new_file_is_found_after_the_listings_are_forgotten)
{
    std::string dos = root.string();
    for (auto& ch : dos)
        if (ch == '/')
            ch = '\\';
    const std::string r = root.string();
    EXPECT_EQ(hosts::host_path(dos + "\\HELP\\LATER.TXT", {}), r + "/Help/LATER.TXT");
    std::ofstream(root / "Help" / "Later.txt") << "x";
    hosts::forget_folder_listings();
    EXPECT_EQ(hosts::host_path(dos + "\\HELP\\LATER.TXT", {}), r + "/Help/Later.txt");
}

// A listing kept is not trusted once its folder changed: a folder removed
// and made again (which may get the old one's identity) is listed afresh.
TEST_F(host_paths, a_folder_made_again_is_listed_afresh)
{
    const std::string r = root.string();
    fs::create_directories(root / "Again");
    std::ofstream(root / "Again" / "Old.txt") << "x";
    EXPECT_EQ(hosts::host_path(r + "/AGAIN/OLD.TXT", {}), r + "/Again/Old.txt");
    fs::remove_all(root / "Again");
    fs::create_directories(root / "Again");
    std::ofstream(root / "Again" / "New.txt") << "x";
    EXPECT_EQ(hosts::host_path(r + "/AGAIN/NEW.TXT", {}), r + "/Again/New.txt");
    EXPECT_EQ(hosts::host_path(r + "/AGAIN/OLD.TXT", {}), r + "/Again/OLD.TXT");
}

#ifndef _WIN32
// A folder reached by thousands of links is listed once, and what is kept
// stays bounded: a folder of more names than the bound is looked in, not kept.
TEST_F(host_paths, a_folder_is_listed_once_however_many_links_lead_to_it)
{
    fs::create_directories(root / "links");
    for (int i = 0; i < 100; i++)
        std::ofstream(root / "Help" / ("File" + std::to_string(i) + ".Txt")) << "x";
    hosts::forget_folder_listings();
    const std::string r = root.string();
    for (int i = 0; i < 2000; i++) {
        const std::string link = "l" + std::to_string(i);
        fs::create_directory_symlink(root / "Help", root / "links" / link);
        ASSERT_EQ(hosts::host_path(r + "/links/" + link + "/FILE37.TXT", {}),
                  r + "/links/" + link + "/File37.Txt");
    }
    // The folder's own names (Kliv.hlp and the hundred), kept once.
    EXPECT_EQ(hosts::folder_names_kept(), 101u);

    fs::create_directories(root / "big");
    for (int i = 0; i < 50001; i++)
        std::ofstream(root / "big" / ("n" + std::to_string(i)));
    hosts::forget_folder_listings();
    EXPECT_EQ(hosts::host_path(r + "/big/N49999", {}), r + "/big/n49999");
    EXPECT_EQ(hosts::folder_names_kept(), 0u);
    hosts::forget_folder_listings();
}
#endif

TEST(host_paths_relative, a_relative_path_on_the_host_file_system_stays_relative)
{
    // Looked up in the process's current folder, which is no business of ours to name.
    fs::path here = fs::current_path();
    fs::path dir = fs::path(testing::TempDir()) / "kliv-paths-relative";
    fs::remove_all(dir);
    fs::create_directories(dir / "Sub");
    std::ofstream(dir / "Sub" / "File.Txt") << "x";
    fs::current_path(dir);
    std::string got = hosts::host_path("SUB\\FILE.TXT", {});
    std::string missing = hosts::host_path("OTHER\\FILE.TXT", {});
    fs::current_path(here);
    fs::remove_all(dir);
    EXPECT_EQ(got, "Sub/File.Txt");
    EXPECT_EQ(missing, "OTHER/FILE.TXT");
}

#ifndef _WIN32
// Only regular files open: a FIFO with no writer would block the open (and
// a device read without end), so each is no file, and the answer is at once.
TEST(host_files, only_regular_files_open_and_nothing_blocks)
{
    fs::path dir = fs::path(testing::TempDir()) / "kliv-file-kinds";
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "tune.txt") << "T120 C";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct {
        std::string path;
        bool opens;
    } cases[] = {
        {(dir / "tune.txt").string(), true},
        {(dir / "fifo").string(), false},
        {(dir / "folder").string(), false},
        {"/dev/null", false},
        {(dir / "missing").string(), false},
        {"", false},
    };
    hosts::file_table files;
    for (const auto& c : cases) {
        int h = files.open(c.path);
        EXPECT_EQ(h >= 0, c.opens) << c.path;
        EXPECT_EQ(hosts::file_table::is_file(c.path), c.opens) << c.path;
        if (h >= 0) {
            char buf[8] = {};
            EXPECT_EQ(files.read(h, buf, 4), 4);
            EXPECT_EQ(std::string(buf), "T120");
            files.close(h);
        }
    }
    fs::remove_all(dir);
}
#endif

// Each row: the polls of one run at the end of input, and what each gets.
TEST(input_end, no_wait_hangs_and_a_timed_wait_runs_its_time)
{
    using v = hosts::input_end::verdict;
    struct poll {
        bool blocking, timed;
        v want;
    };
    struct row {
        const char* what;
        std::vector<poll> polls;
    } rows[] = {
        {"a read for a key gets Enter, then the program ends",
         {{true, false, v::enter}, {true, false, v::end}}},
        {"an untimed wait polls three times in vain, the fourth gets Enter",
         {{false, false, v::wait_on}, {false, false, v::wait_on}, {false, false, v::wait_on},
          {false, false, v::enter}, {false, false, v::wait_on}, {false, false, v::wait_on},
          {false, false, v::wait_on}, {false, false, v::end}}},
        {"a timed wait goes on however often it polls",
         {{false, true, v::wait_on}, {false, true, v::wait_on}, {false, true, v::wait_on},
          {false, true, v::wait_on}, {false, true, v::wait_on}}},
        {"timed polls start the count of untimed ones again",
         {{false, false, v::wait_on}, {false, false, v::wait_on}, {false, false, v::wait_on},
          {false, true, v::wait_on}, {false, false, v::wait_on}, {false, false, v::wait_on},
          {false, false, v::wait_on}, {false, false, v::enter}}},
        {"after the one Enter, a read ends the program at once",
         {{false, false, v::wait_on}, {false, false, v::wait_on}, {false, false, v::wait_on},
          {false, false, v::enter}, {true, false, v::end}}},
    };
    for (const row& t : rows) {
        hosts::input_end rules;
        for (size_t i = 0; i < t.polls.size(); i++)
            EXPECT_EQ(rules.empty_poll(t.polls[i].blocking, t.polls[i].timed), t.polls[i].want)
                << t.what << ", poll " << i + 1;
    }
}

std::vector<std::string> strings_of(const std::string& block)
{
    std::vector<std::string> out;
    for (const char* p = block.c_str(); *p; p += std::strlen(p) + 1)
        out.emplace_back(p);
    return out;
}

TEST(host_environment, our_strings_first_then_what_only_the_parent_holds)
{
    std::string block = hosts::merged_environment_block(
        {"PATH=/ours", "", "KLIV=/A", "FLAG"},
        {"PATH=/parents", "HOME=/home/x", "", "HOME=/again", "KLIV", "FLAG=set", "TERM=xterm"});
    EXPECT_EQ(strings_of(block),
              (std::vector<std::string>{"PATH=/ours", "KLIV=/A", "FLAG", "HOME=/home/x", "TERM=xterm"}));
    EXPECT_EQ(block.back(), '\0');
    EXPECT_EQ(block[block.size() - 2], '\0');  // the empty string ends the block
    EXPECT_EQ(hosts::merged_environment_block({}, {}), std::string(1, '\0'));
}

TEST(host_environment, a_block_of_strings_ends_with_an_empty_one)
{
    std::vector<char> block = hosts::environment_block({"A=1", "PROMPT=$p$g"});
    EXPECT_EQ(std::string(block.begin(), block.end()), std::string("A=1\0PROMPT=$p$g\0\0", 17));
    EXPECT_EQ(hosts::environment_block({}), std::vector<char>{'\0'});
}

TEST(host_psp, the_tail_after_a_blank_at_most_126_characters_ended_by_cr)
{
    struct row {
        std::vector<std::string> args;
        std::string tail;
    } rows[] = {
        {{}, ""},
        {{"/T:05", "Hello"}, " /T:05 Hello"},
        {{std::string(130, 'x')}, " " + std::string(125, 'x')},
    };
    for (const row& t : rows) {
        uint8_t psp[256];
        std::memset(psp, 0xEE, sizeof psp);
        hosts::psp_init(psp, hosts::command_tail(t.args));
        EXPECT_EQ(psp[0], 0xCD);
        EXPECT_EQ(psp[1], 0x20);
        ASSERT_EQ(psp[0x80], t.tail.size());
        EXPECT_EQ(std::string(reinterpret_cast<char*>(psp + 0x81), psp[0x80]), t.tail);
        EXPECT_EQ(psp[0x81 + t.tail.size()], 0x0D);
    }
}

TEST(host_text, cp437_and_utf8_both_ways)
{
    struct row {
        const char* utf8;
        const char* cp437;
    } rows[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x95\x94\xE2\x95\x90", "caf\x82 \xC9\xCD"},  // é, box corners
        {"tab\there", "tab\there"},                                  // control characters kept
    };
    for (const row& t : rows) {
        EXPECT_EQ(hosts::utf8_to_cp437(t.utf8), t.cp437) << t.utf8;
        EXPECT_EQ(hosts::cp437_to_utf8(t.cp437), t.utf8) << t.utf8;
    }
    EXPECT_EQ(hosts::utf8_to_cp437("\xE2\x82\xAC\xFF."), "??.");  // no euro in CP437; not UTF-8
    EXPECT_EQ(hosts::lower_ascii("KLIV.Hlp \x80\xC9"), "kliv.hlp \x80\xC9");
}

TEST(host_text, what_a_locale_name_says_of_utf8)
{
    using hosts::locale_utf8;
    struct row {
        const char *lc_all, *lc_ctype, *lang;
        locale_utf8 says;
    } rows[] = {
        {nullptr, nullptr, "en_US.UTF-8", locale_utf8::yes},
        {nullptr, nullptr, "de_DE.utf8@euro", locale_utf8::yes},
        {nullptr, nullptr, "C.UTF-8", locale_utf8::yes},
        {nullptr, "UTF-8", nullptr, locale_utf8::yes},  // a bare codeset
        {"", "", "fr_FR.utf_8", locale_utf8::yes},      // empty values count as unset
        {"C", nullptr, "en_US.UTF-8", locale_utf8::no},  // LC_ALL comes first
        {nullptr, "POSIX", "en_US.UTF-8", locale_utf8::no},
        {nullptr, nullptr, nullptr, locale_utf8::no},    // nothing set: the C locale
        {"", "", "", locale_utf8::no},
        {nullptr, nullptr, "en_US", locale_utf8::unknown},  // the codeset is the C library's to say
        {nullptr, nullptr, "de_DE.ISO-8859-15@euro", locale_utf8::unknown},
        {nullptr, nullptr, "UTF-8.fr", locale_utf8::unknown},
    };
    for (const row& t : rows)
        EXPECT_EQ(hosts::locale_name_utf8(t.lc_all, t.lc_ctype, t.lang), t.says)
            << (t.lc_all ? t.lc_all : "-") << " " << (t.lc_ctype ? t.lc_ctype : "-") << " "
            << (t.lang ? t.lang : "-");
}

TEST(host_disk_space, large_disks_fold_into_sixteen_bit_cluster_counts)
{
    struct row {
        const char* what;
        uint64_t total, free;
        uint16_t spc, total_clusters, free_clusters;
    };
    constexpr uint64_t mb = 1024 * 1024;
    const row rows[] = {
        {"a small disk: one sector a cluster", 10 * mb, 4 * mb, 1, 20480, 8192},
        {"just over 65535 sectors: two a cluster", 65536ull * 512, 512, 2, 32768, 0},
        {"1 GB: 32 KB clusters", 1024 * mb, 512 * mb, 64, 32768, 16384},
        {"a terabyte stops at 65535 clusters of 32 KB", 1024 * 1024 * mb, 600 * 1024 * mb, 64,
         65535, 65535},
        {"nothing free", 100 * mb, 0, 4, 51200, 0},
    };
    for (const row& r : rows) {
        pc::disk_space d = hosts::dos_disk_space(r.total, r.free);
        EXPECT_EQ(d.bytes_per_sector, 512) << r.what;
        EXPECT_EQ(d.sectors_per_cluster, r.spc) << r.what;
        EXPECT_EQ(d.total_clusters, r.total_clusters) << r.what;
        EXPECT_EQ(d.free_clusters, r.free_clusters) << r.what;
    }
}

TEST(host_key_pacing, empty_looks_sleep_longer_when_the_program_keeps_polling)
{
    constexpr int64_t tick = hosts::key_pacing::tick_ns;
    hosts::key_pacing p;
    // Three short sleeps, then longer ones; a key found starts again short.
    const int64_t want[] = {tick / 16, tick / 16, tick / 16, tick / 4, tick / 4};
    for (int64_t w : want)
        EXPECT_EQ(p.empty_poll_ns(), w);
    p.key_found();
    EXPECT_EQ(p.empty_poll_ns(), tick / 16);
}

TEST(host_key_pacing, the_checks_right_after_a_sleep_are_free)
{
    hosts::key_pacing p;
    EXPECT_FALSE(p.free_poll());  // no sleep yet
    p.slept();
    for (int i = 0; i < 4; i++)
        EXPECT_TRUE(p.free_poll()) << i;
    EXPECT_FALSE(p.free_poll());
    // An empty look that let time pass: the one look after it is free too,
    // so two looks a step sleep once.
    for (int step = 0; step < 3; step++) {
        p.empty_poll_ns();
        EXPECT_TRUE(p.free_poll()) << step;
        EXPECT_FALSE(p.free_poll()) << step;
    }
}

TEST(host_key_pacing, a_wait_hears_of_input_once_and_sleeps_an_hour_at_most)
{
    hosts::key_pacing p;
    EXPECT_FALSE(p.news());
    p.arrived();
    p.arrived();
    EXPECT_TRUE(p.news());
    EXPECT_FALSE(p.news());  // both arrivals told at once
    constexpr uint64_t second = hosts::pit_hz;
    EXPECT_EQ(hosts::key_pacing::sleep_ns(1000, 1000 + second), 1000000001);
    EXPECT_EQ(hosts::key_pacing::sleep_ns(0, 5 * 3600 * second), int64_t(3600) * 1000000000);
}

}  // namespace
