// A host with a keyboard of its own: the DOS side every host keeps alike and
// the keyboard with its sleeping waits, which the host fills from its
// platform's input through the poll it supplies.
#pragma once
#include "hosts/common/dos_host.h"
#include "hosts/common/keyboard.h"

namespace hosts {

class keyboard_host : public dos_host, protected keyboard {
public:
    bool key_peek(pc::key_code& k) override { return peek_key(k); }
    pc::key_code key_read() override { return read_key(); }
    void wait_ticks(uint16_t n) override { sleep_ticks(n); }
    bool wait_input(uint64_t until) override { return sleep_for_input(until); }
    void wait_is_timed(bool timed) override { wait_timed_ = timed; }

protected:
    void end_program(int code) override { exit(code); }
};

}  // namespace hosts
