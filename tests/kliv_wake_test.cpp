// When the waits wake and when they end, on the virtual PC: a key ends a
// wait at the moment it is typed (in a step's delay and in the pause after a
// pass too), a key that does not end it changes nothing of the animation, the
// time-out ends exactly its seconds after the start of the wait whatever the
// phase of the clock, F11 and F12 end a wait with no key list, and a wait
// with nothing to animate sleeps instead of polling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv_fixture.h"
#include "kliv/kliv.h"
#include "minipause/minipause.h"

namespace {

using kliv_test::counts_per_second;
using kliv_test::counts_per_tick;
using kliv_test::parse_at;



TEST(kliv_wake, a_key_ends_every_wait_the_moment_it_is_typed)
{
    struct {
        const char* tail;
        const char* events;
        int exit_code;
    } cases[] = {
        // Tick 3 is inside the first step's delay of five ticks.
        {" /D5", "wait:3 key:x", 0},
        {" /D5 /KYN", "wait:3 key:y", 89},
        {" /D5 /K[F3]", "wait:3 key:F3", 153},
        // The first pass ends at tick 52; tick 55 is in the 9-tick pause.
        {"", "wait:55 key:x", 0},
        // ... and in the beep that ends a pass with /S.
        {" /S440", "wait:55 key:Enter", 0},
        // A click ends it as a key does (the mouse is watched from the first
        // check on, at tick 5).
        {" /D5", "wait:8 click:left", 0},
        {" /P", "wait:7 key:x", 0},
        {" /N /KYN", "wait:7 key:n", 78},
    };
    for (auto t : cases) {
        vpc::config c = kliv_test::kliv_config(t.tail, t.events);
        c.trace = true;
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        ASSERT_FALSE(r.stopped) << t.tail << " " << t.events;
        EXPECT_EQ(r.exit_code, t.exit_code) << t.tail;
        // At that moment: only the end-of-wait check's own polls come after
        // it (a click is looked at before the keyboard).
        const uint64_t typed = c.input[0].ticks * counts_per_tick;
        EXPECT_GE(m.pit_counts(), typed) << t.tail << " " << t.events;
        EXPECT_LT(m.pit_counts(), typed + counts_per_tick / 4) << t.tail << " " << t.events;
        EXPECT_EQ(m.tone(), 0) << t.tail;
    }
}

TEST(minipause_wake, a_key_ends_it_the_moment_it_is_typed)
{
    // Tick 3 is inside a step's delay; tick 55 in the pause after the text.
    for (uint32_t at : {3u, 55u}) {
        vpc::virtual_pc m(kliv_test::kliv_config("", "wait:" + std::to_string(at) + " key:x"));
        vpc::result r = m.run(minipause::run);
        ASSERT_FALSE(r.stopped);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(m.pit_counts(), at * counts_per_tick) << at;
    }
}

TEST(kliv_wake, a_key_that_does_not_end_the_wait_changes_no_frame)
{
    // The same snaps with and without keys outside the list typed in the
    // middle of steps and of the pause after a pass.
    const std::vector<uint32_t> snaps = {1, 2, 3, 4, 5, 9, 20, 41, 52, 53, 57, 60, 61, 80, 110};
    for (const char* tail : {" /KYN", " /KYN /D3", " /KYN /P", " /KYN /S440"}) {
        std::vector<std::string> logs[2];
        const char* events[2] = {"wait:120 key:Y",
                                 "wait:3 key:q wait:10 key:Esc wait:42 key:F5 wait:1 click:left "
                                 "wait:64 key:Y"};
        for (int i = 0; i < 2; ++i) {
            vpc::config c = kliv_test::kliv_config(tail, events[i]);
            c.snaps = snaps;
            c.trace = true;
            vpc::virtual_pc m(c);
            vpc::result r = m.run(kliv::run);
            ASSERT_FALSE(r.stopped) << tail;
            EXPECT_EQ(r.exit_code, 89) << tail;
            EXPECT_EQ(m.pit_counts(), 120 * counts_per_tick) << tail << " " << events[i];
            logs[i] = r.log;
        }
        EXPECT_EQ(logs[0], logs[1]) << tail;
    }
}

TEST(kliv_wake, the_time_out_ends_its_seconds_after_the_start_at_every_phase_of_the_clock)
{
    // Starts at the beginning, the middle and the end of a second and of a
    // tick, just before a minute turns and just before midnight (where the
    // tick count wraps).
    const char* starts[] = {"1991-07-14T15:29:02.00", "1991-07-14T15:29:02.50",
                            "1991-07-14T15:29:02.99", "1991-07-14T15:29:59.97",
                            "1991-07-14T15:29:03.03", "1991-07-14T23:59:59.50"};
    const char* modes[] = {"", " /P", " /N", " /D0", " /D7", " /KYN"};
    for (const char* start : starts) {
        for (const char* mode : modes) {
            for (int seconds : {1, 2, 30}) {
                std::string tail = std::string(mode) + " /T" + std::to_string(seconds);
                vpc::config c = kliv_test::kliv_config(tail, "");
                ASSERT_TRUE(parse_at(start, c.at)) << start;
                vpc::virtual_pc m(c);
                vpc::result r = m.run(kliv::run);
                ASSERT_FALSE(r.stopped) << start << tail;
                EXPECT_EQ(r.exit_code, 1) << start << tail;
                const uint64_t due = uint64_t(seconds) * counts_per_second;
                // Never short, and within a tick after.
                EXPECT_GE(m.pit_counts(), due) << start << tail;
                EXPECT_LE(m.pit_counts(), due + counts_per_tick) << start << tail;
            }
        }
    }
    // At the default start /T30 ends at tick 546.
    vpc::virtual_pc m(kliv_test::kliv_config(" /T30", ""));
    EXPECT_EQ(m.run(kliv::run).ticks, 546u);
}

TEST(kliv_wake, f11_and_f12_end_a_wait_with_no_key_list)
{
    for (const char* mode : {"", " /P", " /N", " /D0"}) {
        for (const char* key : {"key:F11", "key:F12"}) {
            vpc::virtual_pc m(kliv_test::kliv_config(mode, std::string("wait:30 ") + key));
            vpc::result r = m.run(kliv::run);
            ASSERT_FALSE(r.stopped) << mode << " " << key;
            EXPECT_EQ(r.exit_code, 0) << mode << " " << key;
            EXPECT_EQ(r.ticks, 30u) << mode << " " << key;
        }
    }
}

TEST(kliv_wake, a_wait_with_nothing_to_animate_sleeps)
{
    // Ten seconds of waiting (182 ticks). A poll that finds nothing counts
    // as a wake-up as much as a sleep does: standing text that cannot change
    // looks at most once a second (here not at all between the start and the
    // key), a time-out is slept towards, a wait-until time wakes when the
    // minute turns.
    struct {
        const char* tail;
        const char* events;
        uint64_t most;
    } cases[] = {
        {" /P", "wait:182 key:x", 10},
        {" /N", "wait:182 key:x", 10},
        {" /P /T30", "wait:182 key:x", 10},
        {" /N /KYN", "wait:100 key:q wait:82 key:y", 14},
        // 15:30 comes 58 seconds after the default start.
        {" /N /H15:31", "wait:1100 key:x", 10},
        {" /P /H15:30:1", "wait:3 key:x", 14},
        // The help menu waiting for its topic key, and a topic for its keys.
        {" /?", "wait:182 key:x", 10},
        {" /?", "wait:5 key:A wait:177 key:Esc wait:1 key:x", 14},
    };
    for (auto t : cases) {
        vpc::config c = kliv_test::kliv_config(t.tail, t.events);
        c.files = KLIV_BUILD_DIR;  // where the build leaves KLIV.HLP
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        ASSERT_FALSE(r.stopped) << t.tail << " " << t.events;
        EXPECT_LE(m.wakeups(), t.most) << t.tail;
    }
}

TEST(kliv_wake, standing_text_with_the_time_is_redrawn_as_the_second_turns)
{
    // Twenty seconds of "Time is $t" from 15:29:02.00: at every tick the
    // screen shows the second of that moment or of a tick before, and the
    // wait looks at the text about once a second, not once a tick.
    vpc::config c = kliv_test::kliv_config(" /P Time is $t", "wait:364 key:x");
    for (uint32_t k = 1; k < 364; k++)
        c.snaps.push_back(k);
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    ASSERT_FALSE(r.stopped);
    auto second_at = [](uint64_t counts) { return int(2 + counts / counts_per_second); };
    for (uint32_t k = 1; k < 364; k++) {
        const std::string head = "--- snap " + std::to_string(k);
        std::string shown;
        for (size_t i = 0; i + 11 < r.log.size(); i++)
            if (r.log[i] == head)
                for (size_t j = i + 1; j <= i + 25 && shown.empty(); j++) {
                    size_t at = r.log[j].find("Time is 15:29:");
                    if (at != std::string::npos)
                        shown = r.log[j].substr(at + 14, 2);
                }
        ASSERT_FALSE(shown.empty()) << k;
        const int now = second_at(k * counts_per_tick), before = second_at((k - 1) * counts_per_tick);
        const int seen = std::stoi(shown);
        EXPECT_TRUE(seen == now || seen == before) << "tick " << k << " shows " << seen;
    }
    EXPECT_LE(m.wakeups(), 3u * 22u);
}

// What a host without a sleeping wait of its own gets: the machine's
// default polls the keyboard until the moment, and a key left waiting answers
// after a tick instead of at once again and again.
TEST(machine_default, wait_input_polls_until_a_key_or_the_moment)
{
    static bool woke[3];
    static uint64_t at[3];
    vpc::virtual_pc m(kliv_test::kliv_config("", "wait:10 key:x"));
    m.run([](pc::machine& pm) {
        woke[0] = pm.machine::wait_input(pm.timer_counts() + 5 * counts_per_tick);
        at[0] = pm.timer_counts();
        woke[1] = pm.machine::wait_input(UINT64_MAX);
        at[1] = pm.timer_counts();
        woke[2] = pm.machine::wait_input(pm.timer_counts() + 20 * counts_per_tick);
        at[2] = pm.timer_counts();
        pm.exit(0);
    });
    EXPECT_FALSE(woke[0]);
    EXPECT_TRUE(woke[1]);
    EXPECT_TRUE(woke[2]);
    EXPECT_GE(at[1] - at[0], 4 * counts_per_tick);  // from 5 ticks on to the key at 10
    EXPECT_LE(at[1] - at[0], 6 * counts_per_tick);
    EXPECT_GT(at[2], at[1]);  // the waiting key: up to the next tick
    EXPECT_LE(at[2] - at[1], counts_per_tick);
}

}  // namespace
