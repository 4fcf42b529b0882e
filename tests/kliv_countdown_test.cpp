// The countdown variables $R (seconds) and $r (m:ss) on the virtual PC: the
// value on the screen at every tick of the wait, in every wait mode that shows
// text, for time-outs started at several phases of the clock and for a
// wait-until time across midnight; it reaches 1, never shows 0, keeps its
// width, and a standing text with it wakes once a second as one with $t.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv_fixture.h"
#include "kliv/kliv.h"

namespace {

using kliv_test::counts_per_second;
using kliv_test::counts_per_tick;
using kliv_test::parse_at;


// The countdown between "<" and ">" on the screen at a snap: its text and the
// seconds it stands for ("<12|0:12>"), or -1 where the marks are not both in
// view (a scrolling text shows only part of itself).
struct shown_countdown {
    long seconds = -1;
    std::string text;
};

shown_countdown countdown_in(const std::vector<std::string>& rows)
{
    shown_countdown s;
    for (const std::string& row : rows) {
        size_t open = row.find('<'), bar = row.find('|', open), close = row.find('>', open);
        if (open == std::string::npos || bar == std::string::npos || close == std::string::npos ||
            bar > close)
            continue;
        s.text = row.substr(open + 1, close - open - 1);
        long whole = std::stol(row.substr(open + 1, bar - open - 1));
        int minutes = 0, seconds = 0;
        EXPECT_EQ(std::sscanf(row.c_str() + bar + 1, "%d:%d", &minutes, &seconds), 2) << row;
        EXPECT_EQ(minutes * 60L + seconds, whole) << "$R and $r disagree: " << row;
        s.seconds = whole;
        return s;
    }
    return s;
}

// Ceiling division of the counts left by a second.
long seconds_left(uint64_t due, uint64_t now)
{
    return now >= due ? 0 : long((due - now + counts_per_second - 1) / counts_per_second);
}

// What a run showed: the values in the order they appeared, and whether the
// value changed from one tick to the next with the whole countdown in view
// (in place, in a scrolling text).
struct seen_values {
    std::vector<long> order;
    bool changed_in_view = false;
};

// Runs the tail with a snap at every tick and checks the countdown each one
// shows against `expected` (seconds left at a timer count): the value of that
// moment or of a tick before, never 0, always in the same width.
template <class expected_fn>
seen_values check_every_tick(const std::string& tail, const std::string& start, uint32_t ticks,
                             int exit_code, expected_fn expected)
{
    vpc::config c = kliv_test::kliv_config(tail, "", ticks + 40);
    EXPECT_TRUE(parse_at(start, c.at)) << start;
    for (uint32_t k = 1; k <= ticks + 20; k++)
        c.snaps.push_back(k);
    vpc::virtual_pc m(c);
    vpc::result r = m.run(kliv::run);
    EXPECT_FALSE(r.stopped) << tail << " " << start;
    EXPECT_EQ(r.exit_code, exit_code) << tail << " " << start;
    seen_values seen;
    std::vector<long>& order = seen.order;
    size_t width = 0;
    long last_tick_shown = -1;
    for (uint32_t k = 1; k < r.ticks; k++) {
        shown_countdown s = countdown_in(kliv_test::snap(r, k));
        if (last_tick_shown > 0 && s.seconds > 0 && s.seconds != last_tick_shown)
            seen.changed_in_view = true;
        last_tick_shown = s.seconds;
        if (s.seconds < 0)
            continue;
        // One width for the whole wait: the digits change, the text does not move.
        if (width == 0)
            width = s.text.size();
        EXPECT_EQ(s.text.size(), width) << tail << " " << start << " tick " << k << ": " << s.text;
        long now = expected(k * counts_per_tick), before = expected((k - 1) * counts_per_tick);
        EXPECT_TRUE(s.seconds == now || s.seconds == before)
            << tail << " " << start << " tick " << k << " shows " << s.seconds << ", not " << now;
        EXPECT_GT(s.seconds, 0) << tail << " " << start << " tick " << k;
        if (order.empty() || order.back() != s.seconds)
            order.push_back(s.seconds);
    }
    return seen;
}

bool standing(const char* mode) { return std::string(mode).find("/P") != std::string::npos; }

const char* const modes[] = {"", " /P", " /W30", " /P /W30", " /D0", " /D20", " /G0"};

TEST(kliv_countdown, counts_the_time_out_down_to_one_in_every_wait_mode)
{
    // Starts at the beginning, the middle and the end of a second, and just
    // before midnight (where the tick count wraps).
    const char* starts[] = {"1991-07-14T15:29:02.00", "1991-07-14T15:29:02.50",
                            "1991-07-14T15:29:02.99", "1991-07-14T23:59:59.50"};
    for (const char* start : starts) {
        for (const char* mode : modes) {
            for (int seconds : {1, 3, 12}) {
                std::string tail =
                    std::string(mode) + " /T" + std::to_string(seconds) + " <$R|$r>";
                const uint64_t due = uint64_t(seconds) * counts_per_second;
                uint32_t ticks = uint32_t(due / counts_per_tick) + 1;
                seen_values seen = check_every_tick(
                    tail, start, ticks, 1, [due](uint64_t now) { return seconds_left(due, now); });
                const std::vector<long>& order = seen.order;
                if (standing(mode)) {
                    // A standing text shows every second from the whole
                    // time-out to 1; it never skips one.
                    ASSERT_EQ(order.size(), size_t(seconds)) << tail << " " << start;
                    EXPECT_EQ(order.front(), seconds) << tail << " " << start;
                    EXPECT_EQ(order.back(), 1) << tail << " " << start;
                } else if (seconds > 1 && std::string(mode) != " /D20") {
                    // A scrolling one changes while it is in view.
                    EXPECT_TRUE(seen.changed_in_view) << tail << " " << start;
                }
            }
        }
    }
}

TEST(kliv_countdown, counts_to_a_wait_until_time_across_midnight)
{
    // 00:00 from 23:59:45.50 (15 s, the day after), 00:01 from 23:59:58.00
    // (62 s), and the earlier of a time-out and the clock time.
    struct until_case {
        const char* tail;
        const char* start;
        long first;
        int exit_code;
    };
    const until_case cases[] = {
        {" /H00:00", "1991-07-14T23:59:45.50", 15, 202},
        {" /H00:01", "1991-07-14T23:59:58.00", 62, 202},
        {" /H00:00 /T30", "1991-07-14T23:59:45.50", 15, 202},
        {" /H00:00 /T5", "1991-07-14T23:59:45.50", 5, 1},
    };
    for (const until_case& u : cases) {
        for (const char* mode : modes) {
            vpc::date_time at;
            ASSERT_TRUE(parse_at(u.start, at));
            const long start_hundredths = ((at.hour * 60L + at.minute) * 60 + at.second) * 100 +
                                          at.hundredths;
            std::string tail = std::string(mode) + u.tail + " <$R|$r>";
            const bool timed = u.exit_code == 1;
            const uint64_t due = uint64_t(u.first) * counts_per_second;
            // The clock time: seconds to the minute asked for, on the clock.
            auto expected = [&](uint64_t now) {
                if (timed)
                    return seconds_left(due, now);
                long target = (std::string(u.tail).find("00:01") != std::string::npos ? 60 : 0) +
                              24L * 3600;
                long clock = start_hundredths + long(now * 100 / counts_per_second);
                // 1 until the wait ends: a scrolling one sees the time at its next step.
                return std::max(1L, (target * 100 - clock + 99) / 100);
            };
            uint32_t ticks = uint32_t(u.first * counts_per_second / counts_per_tick) + 2;
            seen_values seen = check_every_tick(tail, u.start, ticks, u.exit_code, expected);
            if (standing(mode)) {
                ASSERT_EQ(seen.order.size(), size_t(u.first)) << tail;
                EXPECT_EQ(seen.order.front(), u.first) << tail;
                EXPECT_EQ(seen.order.back(), 1) << tail;
            } else if (std::string(mode) != " /D20") {
                EXPECT_TRUE(seen.changed_in_view) << tail;
            }
        }
    }
}

TEST(kliv_countdown, shows_the_whole_time_out_in_message_mode_and_nothing_without_one)
{
    struct text_case {
        const char* tail;
        const char* shown;
    };
    const text_case cases[] = {
        {" /M /T90 in $R s ($r)", "in 90 s (1:30)"},
        {" /M /T5 in $R s ($r)", "in 5 s (0:05)"},
        {" /M in [$R] s [$r]", "in [] s []"},
        // A long wait-until time: the seconds to it, and m:ss past an hour.
        {" /M /H17:00 [$R] [$r]", "[5458] [90:58]"},
    };
    for (const text_case& t : cases) {
        vpc::virtual_pc m(kliv_test::kliv_config(t.tail));
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, 0) << t.tail;
        std::string screen;
        for (const std::string& row : m.screen_text())
            screen += row;
        EXPECT_NE(screen.find(t.shown), std::string::npos) << t.tail << ":\n" << screen;
    }
}

TEST(kliv_countdown, a_standing_countdown_wakes_once_a_second_as_the_time_does)
{
    // Ten seconds of each (182 ticks), started in the middle of a second so
    // that the time-out's seconds and the clock's turn at other moments.
    auto wakeups = [](const char* tail) {
        vpc::config c = kliv_test::kliv_config(tail, "wait:182 key:x");
        EXPECT_TRUE(parse_at("1991-07-14T15:29:02.50", c.at));
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped) << tail;
        EXPECT_EQ(r.exit_code, 0) << tail;
        return m.wakeups();
    };
    const uint64_t clock = wakeups(" /P /T30 Time is $t");
    EXPECT_LE(clock, 40u);  // a look a second (with its polls), not one a tick
    for (const char* tail : {" /P /T30 Going on in $R s", " /P /T30 Going on in $r",
                             " /P /H15:31 Until $R", " /P /W30 /T30 $R"}) {
        EXPECT_LE(wakeups(tail), clock) << tail;
        EXPECT_GE(wakeups(tail), clock * 3 / 4) << tail;
    }
    // Both: the clock's second and the time-out's, each at its own moment.
    EXPECT_LE(wakeups(" /P /T30 $t and $R"), 2 * clock);
}

}  // namespace
