// The tune player on the virtual PC: one note per call, read from a tune
// file of frequencies, seen in the speaker trace. Each case makes one call a
// few ticks, so the tick of a "tone" line tells the call that changed the tone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "kliv/p_music.h"
#include "kliv/settings.h"
#include "kliv/text_file.h"

namespace {

namespace fs = std::filesystem;

int calls_to_make = 0;
std::vector<uint32_t> call_ticks;  // the trace's tick of each call

uint32_t trace_tick(pc::machine& m)
{
    return uint32_t(static_cast<vpc::virtual_pc&>(m).pit_counts() / 65536);
}

void tune_program(pc::machine& m)
{
    kliv::last_note_freq = 0;  // as at program start
    kliv::text_file tune;
    if (!kliv::text_file_open(m, tune, "TUNE.TXT"))
        m.exit(99);
    call_ticks.clear();
    for (int i = 0; i < calls_to_make; ++i) {
        call_ticks.push_back(trace_tick(m));
        kliv::play_next_note(m, tune);
        m.wait_ticks(2);
    }
    kliv::text_file_close(m, tune);
    m.exit(0);
}

struct tone_change {
    uint32_t call;
    int hz;
    bool operator==(const tone_change&) const = default;
};

std::ostream& operator<<(std::ostream& o, const tone_change& t)
{
    return o << "call " << t.call << ": " << t.hz << " Hz";
}

// The tone changes of `calls` calls on a tune file holding `content`.
std::vector<tone_change> play(const std::string& content, int calls, uint16_t* last = nullptr)
{
    fs::path dir = fs::temp_directory_path() / ("kliv_music_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "TUNE.TXT", std::ios::binary) << content;

    vpc::config c;
    c.files = dir.string();
    c.trace = true;
    calls_to_make = calls;
    vpc::virtual_pc pc(c);
    vpc::result r = pc.run(tune_program);
    fs::remove_all(dir);
    EXPECT_EQ(r.exit_code, 0);
    if (last)
        *last = kliv::last_note_freq;

    std::vector<tone_change> out;
    for (const std::string& line : r.log) {
        unsigned tick = 0;
        int hz = 0;
        if (std::sscanf(line.c_str(), "trace %u tone %d", &tick, &hz) != 2)
            continue;
        uint32_t call = 0;
        while (call < call_ticks.size() && call_ticks[call] != tick)
            ++call;
        out.push_back({call, hz});
    }
    return out;
}

struct tune_case {
    const char* name;
    std::string content;
    int calls;
    std::vector<tone_change> changes;
};

TEST(kliv_music, tune_files)
{
    const std::string long_token = std::string(118, '0') + "44" + "880";  // 123 characters
    const tune_case cases[] = {
        // 440, a rest, 880; the fourth call rewinds and 880 sounds on; then 440 again.
        {"three notes", "440 0 880\n", 6, {{0, 440}, {1, 0}, {2, 880}, {4, 440}, {5, 0}}},
        {"equal notes merge", "440 440 880 ", 3, {{0, 440}, {2, 880}}},
        // The call that reaches the end rewinds: the 880 never plays.
        {"last number without a separator", "440 880", 6, {{0, 440}}},
        {"blank line is a rest", "440\n\n880\n", 3, {{0, 440}, {1, 0}, {2, 880}}},
        {"digits first, or a rest", "440Hz A440 +880 -1 ", 4,
         {{0, 440}, {1, 0}, {2, 880}, {3, 65535}}},
        {"tabs, NUL bytes and CR LF line ends", std::string("440\t660") + '\0' + "880\r\n1000\r\n",
         4, {{0, 440}, {1, 660}, {2, 880}, {3, 1000}}},
        {"Ctrl-Z ends the file", "440 880 \x1a" "1000 ", 4, {{0, 440}, {1, 880}, {3, 440}}},
        // The first note equals the last: it goes on across the rewind.
        {"same note across the restart", "440 880 440\n", 5, {{0, 440}, {1, 880}, {2, 440}}},
        // 120 characters make a token; the rest is the next one.
        {"long token is cut", long_token + " ", 2, {{0, 44}, {1, 880}}},
        {"numbers keep their low 16 bits", "70000 65536 ", 2, {{0, 4464}, {1, 0}}},
        {"empty file only rewinds", "", 3, {}},
    };
    for (const tune_case& t : cases)
        EXPECT_EQ(play(t.content, t.calls), t.changes) << t.name;
}

TEST(kliv_music, last_note_is_kept_across_the_rewind)
{
    uint16_t last = 0;
    // Call 3 rewinds: 880 is still the note the player last sent.
    EXPECT_EQ(play("440 0 880\n", 4, &last), (std::vector<tone_change>{{0, 440}, {1, 0}, {2, 880}}));
    EXPECT_EQ(last, 880);
}

}  // namespace

// --- the sound events of a run ---------------------------------------------------

namespace {

// A run as from a fresh start: the player's last note is 0 when the program
// is loaded, and this process runs many programs.
void fresh_kliv(pc::machine& m)
{
    kliv::last_note_freq = 0;
    kliv::run(m);
}

struct sound_run {
    vpc::result result;
    std::vector<std::pair<uint32_t, int>> tones;  // (tick, hz) of every change
};

sound_run run_kliv(const std::string& tail, const std::string& events, const std::string& tune = "")
{
    fs::path dir = fs::temp_directory_path() / ("kliv_sound_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "TUNE.TXT", std::ios::binary) << tune;
    vpc::config c;
    c.tail = tail;
    c.files = dir.string();
    c.trace = true;
    c.limit = 5000;
    std::string error;
    EXPECT_TRUE(vpc::parse_events(events, c.input, error)) << error;
    vpc::virtual_pc pc(c);
    sound_run s;
    s.result = pc.run(fresh_kliv);
    fs::remove_all(dir);
    for (const std::string& line : s.result.log) {
        unsigned tick = 0;
        int hz = 0;
        if (std::sscanf(line.c_str(), "trace %u tone %d", &tick, &hz) == 2)
            s.tones.push_back({tick, hz});
    }
    return s;
}

// A tune of ever new notes, so that every call shows in the trace.
std::string rising_tune()
{
    std::string tune;
    for (int hz = 100; hz < 1100; ++hz)
        tune += std::to_string(hz) + " ";
    return tune;
}

TEST(kliv_sound, the_beep_ends_every_pass_for_nine_ticks)
{
    // 26 steps of 2 ticks, the beep of 9 ticks, 26 steps of gap: 113 ticks a cycle.
    sound_run s = run_kliv(" /S440", "wait:400 key:x");
    ASSERT_EQ(s.result.exit_code, 0);
    ASSERT_EQ(s.tones.size(), 8u);  // four cycles: on and off
    for (size_t i = 0; i < s.tones.size(); i += 2) {
        EXPECT_EQ(s.tones[i].second, 440);
        EXPECT_EQ(s.tones[i + 1].second, 0);
        EXPECT_NEAR(double(s.tones[i + 1].first - s.tones[i].first), 9, 1) << "beep " << i / 2;
        EXPECT_NEAR(double(s.tones[i].first), 52 + 113.0 * double(i / 2), 1) << "beep " << i / 2;
    }
}

TEST(kliv_sound, the_beep_takes_the_cycle_end_and_the_tune_plays_on_the_steps)
{
    sound_run s = run_kliv(" /S1000 /JTUNE.TXT", "wait:400 key:x", rising_tune());
    ASSERT_EQ(s.result.exit_code, 0);
    int beeps = 0, notes = 0;
    for (size_t i = 0; i < s.tones.size(); ++i) {
        if (s.tones[i].second != 1000) {
            notes += s.tones[i].second != 0;
            continue;
        }
        ++beeps;
        // Nothing of the tune during the beep; silence after it.
        ASSERT_LT(i + 1, s.tones.size());
        EXPECT_EQ(s.tones[i + 1].second, 0);
        EXPECT_NEAR(double(s.tones[i + 1].first - s.tones[i].first), 9, 1);
    }
    EXPECT_EQ(beeps, 4);
    EXPECT_NEAR(notes, 400 / 2 - 4 * 5, 6);  // a note a step, none in the beeps
    EXPECT_EQ(s.tones.back().second, 0);
}

TEST(kliv_sound, without_a_beep_the_tune_fills_the_cycle_end)
{
    // Five notes end each pass, two ticks apart: no pause without a note.
    sound_run s = run_kliv(" /JTUNE.TXT", "wait:300 key:x", rising_tune());
    ASSERT_EQ(s.result.exit_code, 0);
    ASSERT_GT(s.tones.size(), 100u);
    for (size_t i = 1; i + 1 < s.tones.size(); ++i)
        EXPECT_LE(s.tones[i].first - s.tones[i - 1].first, 2u) << "change " << i;
    // The last note sounded until the key; the end of the run silences it.
    EXPECT_EQ(s.tones.back().second, 0);
    EXPECT_NEAR(double(s.tones.back().first), 300, 2);
}

TEST(kliv_sound, break_beeps_and_quiet_modes_stay_quiet)
{
    sound_run brk = run_kliv(" /JTUNE.TXT", "wait:11 break", "300 ");
    EXPECT_EQ(brk.result.exit_code, 200);
    ASSERT_GE(brk.tones.size(), 2u);
    auto beep = brk.tones.end() - 2;
    EXPECT_EQ(beep[0].second, 450);
    EXPECT_EQ(beep[1].second, 0);
    EXPECT_NEAR(double(beep[1].first - beep[0].first), 9, 1);

    // No screen output: nothing is drawn, so nothing of the tune plays.
    sound_run quiet = run_kliv(" /N /JTUNE.TXT /T2", "", rising_tune());
    EXPECT_EQ(quiet.result.exit_code, 1);
    EXPECT_TRUE(quiet.tones.empty());
}

}  // namespace
