// The sleeping waits every host with a keyboard of its own shares, over a
// poll that moves a clock of its own: how long a look, a read, a sleep of
// ticks and a wait for input sleep, what they leave in the buffer, and what
// they do once input has ended.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/common/keyboard.h"
#include "hosts/common/timer.h"

namespace {

constexpr int64_t ns_per_tick = hosts::key_pacing::tick_ns;

pc::key_code key(char c)
{
    return {uint8_t(c), pc::key_scan_for_char(uint8_t(c))};
}

struct program_ended {
    int code;
};

// A keyboard whose platform is a list of keys due at moments of a clock
// that only the poll moves: a poll sleeps until its time is up or the next
// key is due, and a poll for time takes no keys in.
class fake_keyboard : public hosts::keyboard {
public:
    struct due_key {
        int64_t at_ns;
        pc::key_code key;
    };
    std::vector<due_key> due;
    int64_t clock_ns = 1000000000;  // not at zero: the timer's count is from it
    bool over = false;
    int polls = 0, polls_for_time = 0, presents = 0, long_sleeps = 0, queued_looks = 0;

    void timed(bool t) { wait_timed_ = t; }
    void looks_from_queue(int n) { looks_from_queue_ = n; }
    int keys_waiting() const { return key_count_; }
    uint64_t counts() const { return counts_now(); }

protected:
    void poll(int64_t timeout_ns, poll_for what) override
    {
        polls++;
        if (what == poll_for::time)
            polls_for_time++;
        int64_t wake = timeout_ns < 0 ? INT64_MAX : clock_ns + timeout_ns;
        if (what == poll_for::key && !due.empty() && due.front().at_ns <= wake) {
            clock_ns = due.front().at_ns > clock_ns ? due.front().at_ns : clock_ns;
            queue_key(due.front().key);
            due.erase(due.begin());
            return;
        }
        if (timeout_ns < 0) {
            ADD_FAILURE() << "a wait with no limit and nothing to come";
            throw program_ended{-1};
        }
        clock_ns = wake;
    }
    void take_break_flag() override {}
    void present() override { presents++; }
    void present_if_lost() override {}
    void look_from_queue() override { queued_looks++; }
    void before_long_sleep() override { long_sleeps++; }
    int64_t now_ns() const override { return clock_ns; }
    uint64_t counts_now() const override
    {
        return uint64_t(clock_ns) / 1000 * hosts::pit_hz / 1000000;
    }
    bool input_over() const override { return over; }
    void end_program(int code) override { throw program_ended{code}; }
};

TEST(host_keyboard, an_empty_look_lets_a_little_time_pass_more_when_the_program_only_polls)
{
    fake_keyboard kb;
    pc::key_code k;
    std::vector<int64_t> slept;
    for (int i = 0; i < 10; i++) {
        int64_t before = kb.clock_ns;
        EXPECT_FALSE(kb.peek_key(k));
        slept.push_back(kb.clock_ns - before);
    }
    // Each look that sleeps is followed by one that answers at once: a
    // program that looks twice a step sleeps once a step.
    const std::vector<int64_t> want = {ns_per_tick / 16, 0, ns_per_tick / 16, 0, ns_per_tick / 16, 0,
                                       ns_per_tick / 4,  0, ns_per_tick / 4,  0};
    EXPECT_EQ(slept, want);
}

TEST(host_keyboard, a_look_finds_a_key_that_comes_while_it_sleeps_and_leaves_it_queued)
{
    fake_keyboard kb;
    kb.due = {{kb.clock_ns + ns_per_tick / 32, pc::keys::enter}};
    pc::key_code k{};
    ASSERT_TRUE(kb.peek_key(k));
    EXPECT_EQ(k, pc::keys::enter);
    EXPECT_EQ(kb.keys_waiting(), 1);
    EXPECT_EQ(kb.read_key(), pc::keys::enter);
    EXPECT_EQ(kb.keys_waiting(), 0);
}

TEST(host_keyboard, the_looks_right_after_a_sleep_cost_nothing)
{
    fake_keyboard kb;
    kb.sleep_ticks(1);
    int64_t after_sleep = kb.clock_ns;
    pc::key_code k;
    for (int i = 0; i < 4; i++)
        EXPECT_FALSE(kb.peek_key(k));
    EXPECT_EQ(kb.clock_ns, after_sleep);
    EXPECT_FALSE(kb.peek_key(k));
    EXPECT_GT(kb.clock_ns, after_sleep);
}

TEST(host_keyboard, a_sleep_of_ticks_ends_on_a_tick_edge_and_reads_no_keys)
{
    struct row {
        uint16_t ticks;
        int long_sleeps;  // a third of a second or more: the picture stands still
    } rows[] = {{1, 0}, {5, 0}, {6, 1}, {40, 1}};
    for (const row& r : rows) {
        fake_keyboard kb;
        kb.due = {{kb.clock_ns + 1, key('x')}};
        uint32_t before = hosts::ticks_of_counts(kb.counts());
        kb.sleep_ticks(r.ticks);
        EXPECT_EQ(hosts::ticks_of_counts(kb.counts()), before + r.ticks) << r.ticks;
        EXPECT_EQ(kb.counts() % hosts::tick_counts, 0u) << r.ticks;
        EXPECT_EQ(kb.polls, kb.polls_for_time) << r.ticks;
        EXPECT_EQ(kb.keys_waiting(), 0) << "keys typed meanwhile stay with the platform";
        EXPECT_EQ(kb.long_sleeps, r.long_sleeps) << r.ticks;
    }
}

TEST(host_keyboard, a_wait_for_input_ends_at_the_input_or_at_its_time)
{
    const uint64_t tick = hosts::tick_counts;
    struct row {
        int64_t key_after_ns;  // -1: no key
        uint64_t until_ticks;
        bool input;
    } rows[] = {
        {ns_per_tick * 3, 10, true},
        {-1, 10, false},
        {ns_per_tick * 20, 10, false},
    };
    for (const row& r : rows) {
        fake_keyboard kb;
        if (r.key_after_ns >= 0)
            kb.due = {{kb.clock_ns + r.key_after_ns, key('y')}};
        uint64_t now = kb.counts();
        uint64_t until = now + r.until_ticks * tick;
        EXPECT_EQ(kb.sleep_for_input(until), r.input) << r.key_after_ns;
        uint64_t end = kb.counts();
        if (r.input)
            EXPECT_LT(end, until);
        else
            EXPECT_GE(end, until);
    }
}

TEST(host_keyboard, a_wait_for_input_ends_for_a_key_left_after_one_was_taken)
{
    fake_keyboard kb;
    kb.due = {{kb.clock_ns, key('a')}, {kb.clock_ns, key('b')}};
    pc::key_code k;
    ASSERT_TRUE(kb.peek_key(k));
    ASSERT_TRUE(kb.peek_key(k));
    EXPECT_EQ(kb.read_key(), key('a'));
    uint64_t now = kb.counts();
    int64_t before = kb.clock_ns;
    EXPECT_TRUE(kb.sleep_for_input(now + 100 * hosts::tick_counts));
    EXPECT_EQ(kb.clock_ns, before);
}

TEST(host_keyboard, once_input_has_ended_a_wait_gets_one_enter_then_the_program_ends)
{
    fake_keyboard kb;
    kb.over = true;
    pc::key_code k{};
    int looks = 0;
    while (!kb.peek_key(k) && looks < 100)
        looks++;
    EXPECT_EQ(k, pc::keys::enter);
    EXPECT_EQ(kb.read_key(), pc::keys::enter);
    try {
        kb.read_key();
        ADD_FAILURE() << "the read returned";
    } catch (const program_ended& e) {
        EXPECT_EQ(e.code, 0);
    }
}

TEST(host_keyboard, once_input_has_ended_a_timed_wait_sleeps_on_to_its_time_and_an_untimed_one_ends)
{
    for (bool timed : {true, false}) {
        fake_keyboard kb;
        kb.over = true;
        kb.timed(timed);
        uint64_t now = kb.counts();
        int64_t before = kb.clock_ns;
        bool input = kb.sleep_for_input(now + 50 * hosts::tick_counts);
        EXPECT_EQ(input, !timed);
        EXPECT_EQ(kb.clock_ns > before, timed);
    }
}

TEST(host_keyboard, the_looks_right_after_a_key_was_taken_answer_from_the_queue_alone)
{
    fake_keyboard kb;
    kb.looks_from_queue(2);
    kb.due = {{kb.clock_ns, key('a')}};
    EXPECT_EQ(kb.read_key(), key('a'));
    kb.due = {{kb.clock_ns, key('b')}};
    pc::key_code k;
    int polls = kb.polls;
    EXPECT_FALSE(kb.peek_key(k));
    EXPECT_FALSE(kb.peek_key(k));
    EXPECT_EQ(kb.polls, polls);
    EXPECT_EQ(kb.queued_looks, 2);
    EXPECT_TRUE(kb.peek_key(k));
    EXPECT_EQ(k, key('b'));
}

}  // namespace
