// The sleeping waits on the keyboard, over the poll of the host.
#include "hosts/common/keyboard.h"

#include "hosts/common/timer.h"

namespace hosts {

namespace {
// A sleep this long (a third of a second) is no step of an animation: the
// picture stands still long enough for the host to settle it.
constexpr int long_sleep_ticks = 6;
}  // namespace

void keyboard::input_ended_poll(bool blocking)
{
    switch (input_end_.empty_poll(blocking, wait_timed_)) {
    case input_end::verdict::wait_on:
        return;
    case input_end::verdict::enter:
        queue_key(pc::keys::enter);
        return;
    case input_end::verdict::end:
        end_program(0);
    }
}

bool keyboard::peek_key(pc::key_code& k)
{
    take_break_flag();
    if (key_count_ == 0 && looks_after_take_ > 0) {
        // Looks right after a key was taken find only what was already
        // queued: time passing, a blocking read or a few looks end this.
        looks_after_take_--;
        look_from_queue();
        present();
        return false;
    }
    poll(0, poll_for::key);
    if (key_count_ == 0) {
        present();
        if (input_over())
            input_ended_poll(false);
    }
    if (key_count_ == 0 && pacing_.free_poll())
        return false;  // the checks right after a sleep: the sleep already waited
    if (key_count_ == 0) {
        // Nothing typed: a little time passes.
        int64_t deadline = now_ns() + pacing_.empty_poll_ns();
        for (;;) {
            int64_t left = deadline - now_ns();
            if (left <= 0 || key_count_ > 0)
                break;
            poll(left, poll_for::key);
            present_if_lost();
        }
    }
    if (key_count_ == 0)
        return false;
    pacing_.key_found();
    k = keys_[key_first_];
    return true;
}

pc::key_code keyboard::read_key()
{
    pacing_.key_found();
    looks_after_take_ = 0;
    for (;;) {
        take_break_flag();
        if (key_count_ > 0) {
            pc::key_code k = take_key();
            looks_after_take_ = looks_from_queue_;
            return k;
        }
        present();
        picture_shown();
        if (input_over()) {
            input_ended_poll(true);
            continue;
        }
        before_long_sleep();
        poll(-1, poll_for::key);
    }
}

void keyboard::sleep_ticks(uint16_t n)
{
    pacing_.key_found();
    looks_after_take_ = 0;  // time passes: keys may come
    present();
    if (n == 0)
        return;
    if (n >= long_sleep_ticks)
        before_long_sleep();
    pacing_.slept();
    uint64_t target = (counts_now() / tick_counts + n) * tick_counts;
    for (;;) {
        uint64_t now = counts_now();
        if (now >= target)
            break;
        int64_t left = int64_t((target - now) * 1000000000ull / pit_hz) + 1;
        poll(left, poll_for::time);
        present_if_lost();
    }
}

bool keyboard::sleep_for_input(uint64_t until)
{
    pacing_.slept();
    looks_after_take_ = 0;  // time passes: keys may come
    present();
    uint64_t start = counts_now();
    if (until > start && until - start >= uint64_t(long_sleep_ticks) * tick_counts)
        before_long_sleep();
    for (;;) {
        take_break_flag();
        if (pacing_.news() || keys_left_after_take())
            return true;
        // Nobody can answer any more: the program's next look at the keyboard
        // decides (input_ended_poll); a timed wait sleeps on to its time.
        if (input_over() && !wait_timed_)
            return true;
        uint64_t now = counts_now();
        if (now >= until)
            return false;
        poll(key_pacing::sleep_ns(now, until), poll_for::key);
        present_if_lost();
    }
}

}  // namespace hosts
