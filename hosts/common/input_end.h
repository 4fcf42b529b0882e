// What a wait does once the keys' input has ended (a script's standard input
// read to its end, with no terminal): nobody can answer any more, so no
// pause may hang. A wait that ends at a time of its own goes on until it;
// any other wait gets one Enter, and when it still waits after that, the
// program ends with 0.
#pragma once

namespace hosts {

class input_end {
public:
    enum class verdict {
        wait_on,  // nothing to do: the wait goes on
        enter,    // hand the program one Enter
        end,      // end the program with 0
    };

    // An empty keyboard at the end of input. blocking: a read that waits
    // for a key; timed: the wait now polling ends at a time of its own. Polls
    // are counted, not timed: waits also read the clock to pace themselves.
    verdict empty_poll(bool blocking, bool timed)
    {
        if (!blocking) {
            if (timed) {
                untimed_polls_ = 0;
                return verdict::wait_on;
            }
            if (++untimed_polls_ < 4)
                return verdict::wait_on;
            untimed_polls_ = 0;
        }
        if (!stand_in_given_) {
            stand_in_given_ = true;
            return verdict::enter;
        }
        return verdict::end;
    }

private:
    int untimed_polls_ = 0;  // empty polls in an untimed wait
    bool stand_in_given_ = false;
};

}  // namespace hosts
