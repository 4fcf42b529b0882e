// The keyboard of a host with a keyboard of its own, and the sleeping waits on
// it, the same on every such host: the BIOS keyboard buffer (sixteen keys; a
// key typed into a full buffer is lost, as on the PC), the pacing of the
// looks at it, what a wait does once input has ended, and the loops of a
// look, a read, a sleep of ticks and a wait for input. The host supplies the
// poll that sleeps on its platform's input, its clock and its presenting.
#pragma once
#include <cstdint>

#include "hosts/common/input_end.h"
#include "hosts/common/key_pacing.h"
#include "pc/keys.h"

namespace hosts {

class keyboard {
public:
    virtual ~keyboard() = default;

    // A look at the keyboard: the key at the head of the buffer, left there.
    // A look that finds nothing lets a little time pass (key_pacing).
    bool peek_key(pc::key_code& k);
    // The next key, sleeping until one comes.
    pc::key_code read_key();
    // Sleeps n ticks of the PC's timer, to the tick's edge.
    void sleep_ticks(uint16_t n);
    // Sleeps until input comes or the timer count reaches `until`; true when
    // input came (or nobody can answer any more).
    bool sleep_for_input(uint64_t until);

protected:
    // What a poll may take in: keys (the program asks for one), or only what
    // the host must take while time passes.
    enum class poll_for { key, time };
    // Sleeps up to timeout_ns (-1: no limit, 0: a look) on the host's input,
    // then takes in what came.
    virtual void poll(int64_t timeout_ns, poll_for what) = 0;
    // A break that came goes into the buffer as Ctrl-C.
    virtual void take_break_flag() = 0;
    // Shows video memory.
    virtual void present() = 0;
    // Shows it again when the host's picture was lost (a resize, a stop).
    virtual void present_if_lost() = 0;
    // The blocking read presented: the picture stands as it was lost.
    virtual void picture_shown() {}
    // The look that answers from the queue alone: what the host does besides.
    virtual void look_from_queue() {}
    // A long sleep begins: the picture stands still for a while.
    virtual void before_long_sleep() {}
    // The monotonic clock; the PC's timer counts since midnight.
    virtual int64_t now_ns() const = 0;
    virtual uint64_t counts_now() const = 0;
    // No key can come any more: the keys' input has ended.
    virtual bool input_over() const = 0;
    // Ends the program (the input ended and nobody answered the stand-in).
    virtual void end_program(int code) = 0;

    void queue_key(pc::key_code k)
    {
        pacing_.arrived();
        if (keyboard_full())
            return;  // the BIOS buffer is full: the key is lost, as on the PC
        keys_[(key_first_ + key_count_) % key_capacity] = k;
        key_count_++;
    }
    bool keyboard_full() const { return key_count_ >= key_capacity; }
    // Takes the key at the head of the buffer out (the buffer holds one).
    pc::key_code take_key()
    {
        pc::key_code k = keys_[key_first_];
        key_first_ = (key_first_ + 1) % key_capacity;
        key_count_--;
        taken_++;
        return k;
    }
    // For a wait for input: keys typed together came in at once, so the
    // program may have taken one and left the next in the buffer, with no
    // input to come. The wait then ends at once, for the program to look;
    // a program that took none since the last wait (a locked clock wait
    // keeps keys for its clean-up) sleeps on.
    bool keys_left_after_take()
    {
        if (key_count_ == 0 || taken_ == taken_seen_)
            return false;
        taken_seen_ = taken_;
        return true;
    }
    // A look that found nothing once input has ended: the wait goes on, is
    // given an Enter, or the program ends with 0.
    void input_ended_poll(bool blocking);

    static constexpr int key_capacity = 16;
    pc::key_code keys_[key_capacity];
    int key_first_ = 0, key_count_ = 0;
    uint64_t taken_ = 0, taken_seen_ = 0;  // keys taken out, and as the last wait saw them
    key_pacing pacing_;        // the looks at the keyboard and the waits for input
    bool wait_timed_ = false;  // the wait now polling ends at a time of its own
    input_end input_end_;
    // Looks right after a key was taken that answer from the queue alone (a
    // host that wants them sets looks_from_queue_): a loop that swallows the
    // waiting keys ends, whatever is still coming in.
    int looks_from_queue_ = 0;
    int looks_after_take_ = 0;
};

}  // namespace hosts
