// The system variables of the prompt text on the virtual PC, its clock, drive,
// DOS version and environments set: tables of prompt texts and what they
// expand to, the TZ rules of $Z, the buffer's end, and the re-expansion at
// every cycle of the waits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/dollar.h"
#include "kliv/kliv.h"
#include "kliv/settings.h"

namespace {

// The prompts one program run expands, in turn, and what each gave: the
// bytes up to the write position (a NUL from $\ included).
std::vector<std::string> prompts;
std::vector<std::string> expanded;

void expand_program(pc::machine& m)
{
    kliv::init_settings(m);
    for (const std::string& p : prompts) {
        kliv::copy_into_buffer(kliv::settings.temporary, p.c_str());
        kliv::expand_prompt(m);
        const kliv::work_buffer& out = kliv::settings.system_variable;
        expanded.emplace_back(out.text, out.pos);
        EXPECT_EQ(out.text[out.pos], 0) << "not terminated: " << p;
    }
}

// Sunday 14 July 1991 15:29:02 in C:\DOS\UTIL under DOS 6.22.
vpc::config base_config()
{
    vpc::config c;
    c.env = {"PATH=C:\\DOS;C:\\UTIL", "COMSPEC=C:\\COMMAND.COM"};
    c.cwd = "C:\\DOS\\UTIL";
    c.dos_version = 0x0616;
    c.limit = 100;
    return c;
}

vpc::config at(int year, int month, int day, int hour, int minute, int second)
{
    vpc::config c = base_config();
    c.at.year = year;
    c.at.month = month;
    c.at.day = day;
    c.at.hour = hour;
    c.at.minute = minute;
    c.at.second = second;
    return c;
}

// Expands each prompt in one run; the results in the same order.
std::vector<std::string> expand_all(const vpc::config& c, const std::vector<std::string>& texts,
                                    vpc::result* run_result = nullptr)
{
    prompts = texts;
    expanded.clear();
    vpc::virtual_pc m(c);
    vpc::result r = m.run(expand_program);
    if (run_result)
        *run_result = r;
    return expanded;
}

// The screen text of the snap at the tick, rows joined by line ends.
std::string snap(const vpc::result& r, uint32_t tick)
{
    std::string text;
    bool in = false;
    for (const std::string& line : r.log) {
        if (line.rfind("--- snap ", 0) == 0) {
            in = line == "--- snap " + std::to_string(tick);
            continue;
        }
        if (in)
            text += line + "\n";
    }
    return text;
}

std::string expand(const vpc::config& c, const std::string& text)
{
    std::vector<std::string> out = expand_all(c, {text});
    return out.empty() ? std::string("<no expansion>") : out[0];
}

struct expansion_case {
    const char* prompt;
    std::string expected;
};

void check_table(const vpc::config& c, const std::vector<expansion_case>& table)
{
    std::vector<std::string> texts;
    for (auto& e : table)
        texts.push_back(e.prompt);
    std::vector<std::string> out = expand_all(c, texts);
    ASSERT_EQ(out.size(), table.size());
    for (size_t i = 0; i < table.size(); i++)
        EXPECT_EQ(out[i], table[i].expected) << "prompt: " << table[i].prompt;
}

TEST(kliv_dollar, every_variable_on_sunday_14_july_1991)
{
    check_table(base_config(), {
        {"$D", "14"},
        {"$M", "07"},
        {"$Y", "91"},
        {"$y", "195"},
        {"$W $L", "Sun Jul"},
        {"$V$W $L", "Sunday July"},
        {"$d", "Sun 07-14-1991"},
        {"$V$d", "Sunday 07-14-1991"},
        {"$f", "Sun, Jul 14, 1991"},
        {"$V$f", "Sunday, July 14, 1991"},
        {"$U", "Sun Jul 14 15:29:02 1991"},
        {"$V$U", "Sun Jul 14 15:29:02 1991"},
        {"$H $m $S", "15 29 02"},
        {"$T", "15:29"},
        {"$t", "15:29:02"},
        {"Good $N!", "Good Afternoon!"},
        {"$i", "55742"},
        {"$I", "16817342"},
        {"$Z", "0679505342"},  // no TZ: the local time is universal time
        {"$v", "6.22"},
        {"$n", "C"},
        {"$P|$p|$C|$c|$B", "C:\\DOS\\UTIL\\|C:\\DOS\\UTIL|\\DOS\\UTIL\\|\\DOS\\UTIL|UTIL"},
        {"$FA|$FB|$FC|$FK|$FM|$FP", "23.4 M Bytes|24576000|12000|24000.0|23.4|18.5"},
        {"$Fx", "$Fx"},
        {"at end $F", "at end $F"},
        {"$$", "$"},
        {"$$$$", "$$"},
        {"a$!b", "ab"},
        {"$X $q", "$X $q"},
        {"costs 5$", "costs 5$"},
        {"$V$W $WX", "Sunday SundayX"},
        {"$W$V$W$V$W", "SunSundaySun"},
        {"$\\41|$\\041|$\\4G", "A|A|\x04G"},
        {"$\\FFF", "\xFF" "F"},
        {"$\\0412", "A2"},
        {std::string("$\\x").c_str(), std::string("\0x", 2)},
        {"$%PATH%|$%path%|$%Path%", "C:\\DOS;C:\\UTIL|C:\\DOS;C:\\UTIL|C:\\DOS;C:\\UTIL"},
        {"$%NOSUCH% $%nosuch% $%%", "%NOSUCH% %NOSUCH% %%"},
        {"$E", "212"},  // 256 bytes less PATH, COMSPEC, their NULs and the last NUL
    });
}

TEST(kliv_dollar, verbose_starts_short_in_every_expansion)
{
    std::vector<std::string> out = expand_all(base_config(), {"$W$V", "$W$V", "$W"});
    EXPECT_EQ(out, (std::vector<std::string>{"Sun", "Sun", "Sun"}));
}

TEST(kliv_dollar, dates_and_times_that_matter)
{
    struct dated {
        vpc::config c;
        const char* prompt;
        const char* expected;
    };
    const dated table[] = {
        {at(1991, 7, 4, 12, 0, 0), "$d|$f|$V$f", "Thu 07-04-1991|Thu, Jul 4, 1991|Thursday, July 4, 1991"},
        {at(1991, 7, 14, 0, 0, 5), "$i|$t|$I", "00005|00:00:05|16761605"},
        {at(1992, 1, 1, 0, 0, 0), "$I|$y|$U", "00000000|001|Wed Jan 01 00:00:00 1992"},
        {at(1992, 12, 31, 23, 59, 59), "$y|$I|$Y", "366|31622399|92"},
        {at(1991, 12, 31, 12, 0, 0), "$y", "365"},
        {at(2000, 3, 1, 9, 5, 7), "$y|$Y|$M|$D|$H:$m:$S|$N", "061|00|03|01|09:05:07|Morning"},
        {at(1991, 7, 14, 11, 59, 59), "$N", "Morning"},
        {at(1991, 7, 14, 12, 0, 0), "$N", "Afternoon"},
        {at(1991, 7, 14, 17, 59, 59), "$N", "Afternoon"},
        {at(1991, 7, 14, 18, 0, 0), "$N", "Evening"},
        {at(1991, 7, 14, 23, 59, 59), "$N", "Evening"},
        {at(1991, 9, 7, 8, 0, 0), "$V$L $W", "September Saturday"},
    };
    for (const dated& d : table)
        EXPECT_EQ(expand(d.c, d.prompt), d.expected) << d.prompt;
}

TEST(kliv_dollar, free_space)
{
    struct figures {
        pc::disk_space free;  // sectors/cluster, free clusters, bytes/sector, total clusters
        const char* prompt;
        const char* expected;
    };
    const figures table[] = {
        {{1, 3, 512, 100}, "$FA", "1.5 K Bytes"},
        {{1, 1, 512, 100}, "$FA", "512 Bytes"},
        {{15, 13981, 5, 65535}, "$FA|$FB", "1024.0 K Bytes|1048575"},  // 1 M - 1 byte
        {{1, 4096, 512, 8192}, "$FA|$FP", "2.0 M Bytes|50.0"},
        {{1, 2048, 512, 4096}, "$FA", "1.0 M Bytes"},  // the boundaries themselves
        {{2, 1, 512, 100}, "$FA", "1.0 K Bytes"},
        {{1, 1, 1023, 100}, "$FA", "1023 Bytes"},
        {{1, 0, 512, 100}, "$FA|$FB|$FC|$FK|$FM", "0 Bytes|0|0|0.0|0.0"},
        {{0, 0, 0, 0}, "$FP", "0.0"},  // a drive with no clusters at all
        {{64, 65535, 65535, 65535}, "$FB", "274869518400"},  // no 32-bit wrap
        // Tenths round to nearest and an exact half up, as the one-decimal
        // print of the quotient shows 0.05.
        {{1, 1, 256, 100}, "$FK", "0.3"},
        {{1, 3, 256, 100}, "$FK", "0.8"},
        {{1, 1, 512, 16}, "$FP", "6.3"},
        {{1, 3, 512, 16}, "$FP", "18.8"},
        {{1, 2, 512, 4000}, "$FP", "0.1"},
        {{1, 6, 512, 4000}, "$FP", "0.2"},  // 0.15
        {{1, 1, 512, 3}, "$FP|$FM", "33.3|0.0"},
        {{1, 2, 512, 3}, "$FP", "66.7"},
        {{64, 65535, 65535, 65535}, "$FM|$FP", "262136.0|100.0"},
    };
    for (const figures& f : table) {
        vpc::config c = base_config();
        c.free = f.free;
        EXPECT_EQ(expand(c, f.prompt), f.expected) << f.prompt << " free " << f.free.free_clusters;
    }
}

TEST(kliv_dollar, directories)
{
    struct place {
        const char* cwd;
        const char* expected;  // $P|$p|$C|$c|$B
    };
    const place table[] = {
        {"C:\\", "C:\\|C:\\|\\|\\|\\"},
        {"C:\\TOOLS\\OLD.BAK", "C:\\TOOLS\\OLD.BAK\\|C:\\TOOLS\\OLD.BAK|\\TOOLS\\OLD.BAK\\|\\TOOLS\\OLD.BAK|OLD.BAK"},
        {"C:\\DOS", "C:\\DOS\\|C:\\DOS|\\DOS\\|\\DOS|DOS"},
        {"C:\\A\\B\\C", "C:\\A\\B\\C\\|C:\\A\\B\\C|\\A\\B\\C\\|\\A\\B\\C|C"},
    };
    for (const place& p : table) {
        vpc::config c = base_config();
        c.cwd = p.cwd;
        EXPECT_EQ(expand(c, "$P|$p|$C|$c|$B"), p.expected) << p.cwd;
    }
}

TEST(kliv_dollar, dos_versions)
{
    const std::pair<uint16_t, const char*> table[] = {
        {0x0616, "6.22"}, {0x031E, "3.30"}, {0x0500, "5.0"}, {0x0700, "7.0"}};
    for (auto& [version, expected] : table) {
        vpc::config c = base_config();
        c.dos_version = version;
        EXPECT_EQ(expand(c, "$v"), expected);
    }
}

// $Z follows the TZ of the program's environment, also across the changes
// of daylight-saving time (1991: 7 April and 27 October in the US rules).
TEST(kliv_dollar, epoch_seconds_with_tz_rules)
{
    struct zoned {
        const char* tz;  // nullptr: no TZ
        vpc::config c;
        const char* expected;
    };
    const zoned table[] = {
        {nullptr, at(1991, 7, 14, 15, 29, 2), "0679505342"},
        {"TZ=EST5EDT", at(1991, 7, 14, 15, 29, 2), "0679519742"},  // EDT: 19:29:02 UTC
        {"TZ=EST5EDT", at(1991, 1, 1, 0, 0, 0), "0662706000"},     // EST: 05:00 UTC
        {"TZ=EST5EDT", at(1991, 4, 7, 1, 59, 59), "0671007599"},   // the last second of EST
        {"TZ=EST5EDT", at(1991, 4, 7, 3, 0, 0), "0671007600"},     // one second later, EDT
        {"TZ=EST5EDT", at(1991, 10, 27, 1, 30, 0), "0688541400"},  // the repeated hour: EDT
        {"TZ=EST5EDT", at(1991, 10, 27, 2, 30, 0), "0688548600"},  // after it: EST
        {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", at(1991, 7, 14, 15, 29, 2), "0679498142"},
        {"TZ=<+0530>-5:30", at(1991, 7, 14, 15, 29, 2), "0679485542"},
        {"TZ=EST5", at(1991, 7, 14, 15, 29, 2), "0679523342"},  // no daylight-saving time
        // Summer across the new year: standard time in July, summer time in January.
        {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", at(1991, 7, 14, 15, 29, 2), "0679469342"},
        {"TZ=AEST-10AEDT,M10.1.0,M4.1.0/3", at(1992, 1, 1, 0, 0, 0), "0694184400"},
        {"TZ=garbage", at(1991, 7, 14, 15, 29, 2), "0679505342"},  // unreadable: universal time
    };
    for (const zoned& z : table) {
        vpc::config c = z.c;
        if (z.tz)
            c.env.push_back(z.tz);
        EXPECT_EQ(expand(c, "$Z"), z.expected) << (z.tz ? z.tz : "no TZ") << " " << c.at.month
                                               << "/" << c.at.day << " " << c.at.hour;
    }
}

// A host without its own rules converts with the C library's, under the
// process's TZ (the terminal host's case).
TEST(kliv_dollar, host_library_tz_rules)
{
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "EST5EDT", 1);
    tzset();
    vpc::virtual_pc m(base_config());
    pc::machine& host = m;
    pc::dos_date summer{1991, 7, 14, 0};
    pc::dos_date winter{1991, 1, 1, 2};
    pc::dos_time t{15, 29, 2, 0};
    pc::dos_time midnight{0, 0, 0, 0};
    EXPECT_EQ(host.pc::machine::local_to_calendar(summer, t), 679519742);
    EXPECT_EQ(host.pc::machine::local_to_calendar(winter, midnight), 662706000);
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(kliv_dollar, environment_references)
{
    vpc::config c = base_config();
    c.master = {"PATH=C:\\MASTER", "EMPTY=", "Mixed=Case value"};
    c.master_given = true;
    std::string x126(126, 'x'), X126(126, 'X');
    check_table(c, {
        {"$%path%", "C:\\MASTER"},  // the master environment, not the program's own
        {"$%mixed%!", "Case value!"},
        {"[$%EMPTY%]", "[%EMPTY%]"},
        {"$%comspec%", "%COMSPEC%"},
        // No closing "%": "$%" stays and the rest is ordinary text.
        {"a $%path b", "a $%path b"},
        {"$%abc $t", "$%abc 15:29:02"},
        {"end $%", "end $%"},
        // 126 characters and no "%": kept as typed, the next character dropped.
        {("$%" + x126 + "YZ").c_str(), "%" + x126 + "Z"},
        {("$%" + x126 + "%!").c_str(), "%" + X126 + "%!"},
        {("$%" + x126).c_str(), "$%" + x126},
    });
}

TEST(kliv_dollar, unterminated_reference_prints_nothing)
{
    vpc::config c = base_config();
    c.stdout_file = testing::TempDir() + "kliv_dollar_stdout.txt";
    vpc::result r;
    std::vector<std::string> out = expand_all(c, {"Go $%path"}, &r);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "Go $%path");
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_EQ(r.stderr_text, "");
    std::remove(c.stdout_file.c_str());
}

// The expansion stops at the end of the 1600-byte buffer, terminated.
TEST(kliv_dollar, long_expansions_are_cut_at_the_buffer_end)
{
    vpc::config c = base_config();
    c.master = {"LONG=" + std::string(1000, 'v')};
    c.master_given = true;
    std::string many_dates;
    for (int i = 0; i < 700; i++)
        many_dates += "$U";
    std::vector<std::string> out =
        expand_all(c, {many_dates, "$%long%$%long%$%long%", "$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$"});
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].size(), size_t(kliv::system_variable_buffer_size - 1));
    EXPECT_EQ(out[0].substr(0, 25), "Sun Jul 14 15:29:02 1991S");
    EXPECT_EQ(out[1], std::string(1599, 'v'));
    EXPECT_EQ(out[2], std::string(16, '$'));  // a shorter text after a long one is exact
}

// Clocks stay current: the prompt is expanded anew at every cycle of the
// scrolling wait, and a shorter word leaves no trace of the longer one.
TEST(kliv_dollar, good_afternoon_turns_to_good_evening)
{
    vpc::config c = at(1991, 7, 14, 17, 59, 50);
    c.cursor_row = 10;
    c.tail = " Good $N!";
    c.snaps = {100, 240};
    c.limit = 300;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    std::string first = snap(r, 100), later = snap(r, 240);  // 18:00 is at tick 182
    EXPECT_NE(first.find("....Good Afternoon!...."), std::string::npos) << first;
    EXPECT_NE(later.find("....Good Evening!...."), std::string::npos) << later;
    EXPECT_EQ(later.find("oon"), std::string::npos) << later;
}

TEST(kliv_dollar, static_wait_keeps_the_time_current)
{
    vpc::config c = base_config();
    c.cursor_row = 10;
    c.tail = " /P Time is $t";
    c.snaps = {5, 200};
    c.limit = 300;
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    std::string first = snap(r, 5), later = snap(r, 200);
    EXPECT_NE(first.find("Time is 15:29:02"), std::string::npos) << first;
    EXPECT_NE(later.find("Time is 15:29:12"), std::string::npos) << later;  // 200 ticks: 10.98 s
}

}  // namespace
