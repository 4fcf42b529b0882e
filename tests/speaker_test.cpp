// The speaker of the real-machine hosts: the timer divisor of a tone, the
// sampled square wave (its frequency counted from its edges), the WAV
// recording on a clock the test moves, the settings that keep it silent, and
// the audio library loaded only when a tone needs the device.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/speaker/speaker.h"
#include "hosts/speaker/speaker_clock.h"
#include "hosts/speaker/square_wave.h"

namespace {

using speaker::pit_hz;

// Rising zero crossings, and where the first and the last of them are.
struct edges {
    int count = 0;
    size_t first = 0, last = 0;
};

edges rising_edges(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX)
{
    edges e;
    if (to > s.size())
        to = s.size();
    for (size_t i = from + 1; i < to; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (e.count == 0)
                e.first = i;
            e.last = i;
            ++e.count;
        }
    return e;
}

// Cycles a second measured between the first and the last rising edge.
double measured_hz(const edges& e, double rate)
{
    if (e.count < 2)
        return 0;
    return double(e.count - 1) * rate / double(e.last - e.first);
}

TEST(speaker_wave, divisor_keeps_the_low_16_bits)
{
    struct {
        int hz;
        uint32_t divisor;
    } cases[] = {
        {0, 0},      {-5, 0},   {440, 2711}, {19, 62798},
        {18, 751},   // 66287 does not fit: 66287 - 65536
        {1, 13532},  // 1193180 - 18 * 65536
        {65535, 18},
    };
    for (auto c : cases)
        EXPECT_EQ(speaker::tone_divisor(c.hz), c.divisor) << c.hz;
}

TEST(speaker_wave, frequency_is_the_timers_not_the_one_asked_for)
{
    for (int hz : {19, 100, 440, 1000, 4000, 15000, 18, 1}) {
        speaker::square_wave w;
        w.sample_rate = 44100;
        uint32_t d = speaker::tone_divisor(hz);
        speaker::square_wave_set(w, d);
        std::vector<int16_t> s(44100 * 2);
        speaker::square_wave_render(w, s.data(), s.size());
        double expected = double(pit_hz) / d;
        EXPECT_NEAR(measured_hz(rising_edges(s), 44100), expected, expected * 0.005) << hz;
        // Mode 3 is high half the period: the wave has no offset to speak of.
        long long sum = 0;
        for (int16_t v : s)
            sum += v;
        EXPECT_LT(std::llabs(sum / (long long)s.size()), speaker::wave_amplitude / 50) << hz;
    }
}

TEST(speaker_wave, silence_and_what_cannot_be_sampled)
{
    for (int hz : {0, 65535, 30000}) {
        speaker::square_wave w;
        speaker::square_wave_set(w, speaker::tone_divisor(hz));
        std::vector<int16_t> s(4410, 1);
        speaker::square_wave_render(w, s.data(), s.size());
        for (int16_t v : s)
            ASSERT_EQ(v, 0) << hz;
    }
}

// --- the recording --------------------------------------------------------------

uint64_t fake_now = 0;
uint64_t fake_clock() { return fake_now; }

constexpr uint64_t ns_per_tick = 1000000000ull * 65536 / pit_hz;

struct wav_file {
    bool ok = false;
    uint32_t rate = 0;
    uint16_t channels = 0, bits = 0;
    std::vector<int16_t> samples;
};

uint32_t le(const std::string& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uint8_t(b[at + size_t(i)]);
    return v;
}

wav_file read_wav(const std::string& path)
{
    wav_file w;
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
        b.compare(36, 4, "data") != 0)
        return w;
    if (le(b, 4, 4) != b.size() - 8 || le(b, 40, 4) != b.size() - 44 || le(b, 20, 2) != 1)
        return w;
    w.channels = uint16_t(le(b, 22, 2));
    w.rate = le(b, 24, 4);
    w.bits = uint16_t(le(b, 34, 2));
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        w.samples.push_back(int16_t(le(b, i, 2)));
    w.ok = true;
    return w;
}

class speaker_recording : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/kliv_speaker_XXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        path = name;
        setenv("KLIV_SPEAKER", ("wav:" + path).c_str(), 1);
        fake_now = 1000000000ull * 5000;
        speaker::speaker_set_clock(fake_clock);
    }
    void TearDown() override
    {
        speaker::speaker_close();
        speaker::speaker_set_clock(nullptr);
        unsetenv("KLIV_SPEAKER");
        std::remove(path.c_str());
    }
    std::string path;
};

// Where the sound is: the first and one past the last sample not silent.
void sounding(const std::vector<int16_t>& s, size_t& from, size_t& to)
{
    from = 0;
    while (from < s.size() && s[from] == 0)
        ++from;
    to = s.size();
    while (to > from && s[to - 1] == 0)
        --to;
}

TEST_F(speaker_recording, a_beep_of_nine_ticks_at_440_hz)
{
    ASSERT_TRUE(speaker::speaker_open());
    fake_now += 250000000;  // a quarter second of silence first
    speaker::speaker_tone(440);
    fake_now += 9 * ns_per_tick;
    speaker::speaker_tone(0);
    fake_now += 100000000;
    speaker::speaker_close();

    wav_file w = read_wav(path);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    ASSERT_EQ(w.rate, 44100u);
    double seconds = 0.25 + 9.0 * 65536 / pit_hz + 0.1;
    EXPECT_NEAR(double(w.samples.size()), seconds * w.rate, 2);

    size_t from = 0, to = 0;
    sounding(w.samples, from, to);
    EXPECT_NEAR(double(from), 0.25 * w.rate, 1);
    EXPECT_NEAR(double(to - from), 9.0 * 65536 / pit_hz * w.rate, 2);  // 9 ticks
    EXPECT_NEAR(measured_hz(rising_edges(w.samples, from, to), w.rate), 440, 440 * 0.02);
}

TEST_F(speaker_recording, tones_follow_one_another_and_the_same_tone_runs_on)
{
    ASSERT_TRUE(speaker::speaker_open());
    speaker::speaker_tone(440);
    fake_now += 500000000;
    speaker::speaker_tone(440);  // no change: no break in the tone
    fake_now += 500000000;
    speaker::speaker_tone(880);
    fake_now += 1000000000;
    speaker::speaker_close();  // closing silences what sounds

    wav_file w = read_wav(path);
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.samples.size(), 2u * w.rate);
    EXPECT_NEAR(measured_hz(rising_edges(w.samples, 0, w.rate), w.rate), 440, 440 * 0.02);
    EXPECT_NEAR(measured_hz(rising_edges(w.samples, w.rate, 2 * w.rate), w.rate), 880, 880 * 0.02);
    // A second of 440 Hz is about 440 cycles only when the repeat did not restart it.
    EXPECT_NEAR(rising_edges(w.samples, 0, w.rate).count, 440, 2);
}

TEST_F(speaker_recording, the_header_is_whole_before_the_end)
{
    // Killed before the close, the file still says how long it is.
    ASSERT_TRUE(speaker::speaker_open());
    speaker::speaker_tone(1000);
    fake_now += 100000000;
    speaker::speaker_tone(0);
    wav_file w = read_wav(path);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.samples.size(), 4410u);
}

TEST(speaker_setting, off_unknown_and_unwritable_stay_silent)
{
    const char* settings[] = {"off", "loud", "wav:", "wav:/nonexistent-dir/x.wav"};
    for (const char* s : settings) {
        setenv("KLIV_SPEAKER", s, 1);
        EXPECT_FALSE(speaker::speaker_open()) << s;
        speaker::speaker_tone(440);  // nothing happens, nothing fails
        speaker::speaker_tone(0);
        speaker::speaker_close();
    }
    unsetenv("KLIV_SPEAKER");
}

// A recording goes only into a new or empty file or over a recording, and
// never through a symbolic link: anything else is left as it was.
TEST(speaker_setting, a_recording_replaces_nothing_but_a_recording)
{
    char dir[] = "/tmp/kliv_speaker_dir_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string d = dir;
    auto put = [](const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    };
    auto contents = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string old_wav = std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0');
    put(d + "/old.wav", old_wav);
    put(d + "/empty.wav", "");
    put(d + "/notes.txt", "my notes, not a recording\n");
    put(d + "/riff.avi", std::string("RIFF\0\0\0\0AVI LIST", 16));
    put(d + "/target.wav", old_wav);
    ASSERT_EQ(symlink((d + "/target.wav").c_str(), (d + "/link.wav").c_str()), 0);
    ASSERT_EQ(symlink((d + "/nowhere.wav").c_str(), (d + "/dangling.wav").c_str()), 0);

    struct {
        const char* name;
        bool records;
    } cases[] = {
        {"new.wav", true},  {"empty.wav", true},     {"old.wav", true},
        {"notes.txt", false}, {"riff.avi", false}, {"link.wav", false},
        {"dangling.wav", false},
    };
    for (const auto& c : cases) {
        const std::string path = d + "/" + c.name;
        const std::string before = contents(path);
        setenv("KLIV_SPEAKER", ("wav:" + path).c_str(), 1);
        EXPECT_EQ(speaker::speaker_open(), c.records) << c.name;
        speaker::speaker_tone(440);
        speaker::speaker_tone(0);
        speaker::speaker_close();
        if (c.records)
            EXPECT_TRUE(read_wav(path).ok) << c.name;
        else
            EXPECT_EQ(contents(path), before) << c.name;
    }
    unsetenv("KLIV_SPEAKER");
    EXPECT_EQ(contents(d + "/target.wav"), old_wav) << "the link's target";
    struct stat st;
    EXPECT_NE(lstat((d + "/nowhere.wav").c_str(), &st), 0) << "made through the dangling link";
    std::filesystem::remove_all(d);
}

TEST(speaker_setting, the_device_never_fails_the_program)
{
    // With or without a device (and with or without the audio library), a
    // tone and the close come back, and a second round works as the first.
    for (const char* s : {"auto", ""}) {
        setenv("KLIV_SPEAKER", s, 1);
        for (int round = 0; round < 2; ++round) {
            speaker::speaker_open();
            speaker::speaker_tone(440);
            speaker::speaker_tone(0);
            speaker::speaker_close();
            speaker::speaker_close();  // twice is harmless
        }
    }
    unsetenv("KLIV_SPEAKER");
}

// --- the audio library, loaded at the first tone ----------------------------------

bool portaudio_mapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libportaudio") != std::string::npos)
            return true;
    return false;
}

// Whether the loader finds the library at all, asked in a child so that this
// process maps nothing.
bool portaudio_installed()
{
    pid_t pid = fork();
    if (pid == 0)
        _exit(dlopen("libportaudio.so.2", RTLD_NOW | RTLD_LOCAL) ||
                      dlopen("libportaudio.so", RTLD_NOW | RTLD_LOCAL)
                  ? 0
                  : 1);
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// Each step of a run, and whether the library must be mapped after it.
void expect_mapped_after(const char* step, bool mapped)
{
    if (portaudio_mapped() != mapped) {
        std::fprintf(stderr, "after %s the library is %s\n", step,
                     mapped ? "not mapped" : "mapped");
        std::fflush(stderr);
        _exit(1);
    }
}

void run_speaker_settings()
{
    expect_mapped_after("the start", false);
    std::string wav = "/tmp/kliv_speaker_load_" + std::to_string(getpid()) + ".wav";
    for (const std::string& setting : {std::string("off"), "wav:" + wav}) {
        setenv("KLIV_SPEAKER", setting.c_str(), 1);
        speaker::speaker_open();
        speaker::speaker_tone(440);
        speaker::speaker_tone(0);
        speaker::speaker_close();
        expect_mapped_after(setting.c_str(), false);
    }
    std::remove(wav.c_str());
    setenv("KLIV_SPEAKER", "auto", 1);
    speaker::speaker_open();
    expect_mapped_after("auto, opened", false);
    speaker::speaker_tone(0);
    expect_mapped_after("auto, a silence", false);
    speaker::speaker_tone(440);
    expect_mapped_after("auto, the first tone", true);
    speaker::speaker_tone(0);
    speaker::speaker_close();
    _exit(0);
}

TEST(speaker_loading, the_library_is_mapped_only_once_a_tone_needs_the_device)
{
    if (!std::filesystem::exists("/proc/self/maps"))
        GTEST_SKIP() << "no /proc/self/maps to see the mapped libraries in";
    setenv("KLIV_SPEAKER", "auto", 1);
    bool built = speaker::speaker_open();
    speaker::speaker_close();
    unsetenv("KLIV_SPEAKER");
    if (!built)
        GTEST_SKIP() << "built without the audio library";
    if (!portaudio_installed())
        GTEST_SKIP() << "the audio library is not installed";
    // A process of its own (the test program started anew), so that nothing
    // an earlier test sounded is mapped already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_speaker_settings(), ::testing::ExitedWithCode(0), "");
}

// The real program on the terminal host, its speaker recorded. It runs
// detached from any terminal (keys from an empty input), so it sounds one
// beep at the end of its first pass: 26 steps of one tick with /D1, then 9
// ticks of 440 Hz; the time-out of 3 seconds ends it before the next pass.
TEST(speaker_program, kliv_records_its_beep)
{
    std::string kliv = std::string(KLIV_BUILD_DIR) + "/kliv";
    if (!std::filesystem::exists(kliv))
        GTEST_SKIP() << "the terminal host's kliv is not built";
    char name[] = "/tmp/kliv_beep_XXXXXX";
    int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    std::string cmd = "KLIV_SPEAKER=wav:" + std::string(name) + " setsid -w '" + kliv +
                      "' /S440 /D1 /T3 </dev/null >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    wav_file w = read_wav(name);
    std::remove(name);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);  // the time-out
    ASSERT_TRUE(w.ok);
    EXPECT_NEAR(double(w.samples.size()) / w.rate, 2.5, 0.6);  // the run, recorded throughout

    size_t from = 0, to = 0;
    sounding(w.samples, from, to);
    ASSERT_LT(from, to) << "no tone recorded";
    double ticks = double(to - from) / w.rate * pit_hz / 65536;
    // wait_ticks(9) lets nine tick boundaries pass, from somewhere in a tick.
    EXPECT_GE(ticks, 7.8);
    EXPECT_LE(ticks, 9.2);
    EXPECT_NEAR(double(from) / w.rate, 26 * 65536.0 / pit_hz, 0.5);
    EXPECT_NEAR(measured_hz(rising_edges(w.samples, from, to), w.rate), 440, 440 * 0.02);
}

}  // namespace
