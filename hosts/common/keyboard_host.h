// What the hosts with a keyboard of their own keep alike: the BIOS keyboard
// buffer (sixteen keys; a key typed into a full buffer is lost, as on the
// PC), the pacing of the looks at it, and what a wait does once input has
// ended. A host fills the buffer from its platform's input.
#pragma once
#include "hosts/common/dos_host.h"
#include "hosts/common/input_end.h"
#include "hosts/common/key_pacing.h"
#include "pc/keys.h"

namespace hosts {

class keyboard_host : public dos_host {
public:
    void wait_is_timed(bool timed) override { wait_timed_ = timed; }

protected:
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
    void input_ended_poll(bool blocking)
    {
        switch (input_end_.empty_poll(blocking, wait_timed_)) {
        case input_end::verdict::wait_on:
            return;
        case input_end::verdict::enter:
            queue_key(pc::keys::enter);
            return;
        case input_end::verdict::end:
            exit(0);
        }
    }

    static constexpr int key_capacity = 16;
    pc::key_code keys_[key_capacity];
    int key_first_ = 0, key_count_ = 0;
    uint64_t taken_ = 0, taken_seen_ = 0;  // keys taken out, and as the last wait saw them
    key_pacing pacing_;        // the looks at the keyboard and the waits for input
    bool wait_timed_ = false;  // the wait now polling ends at a time of its own
    input_end input_end_;
};

}  // namespace hosts
