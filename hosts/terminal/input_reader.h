// The terminal host's input reader: the bytes of the terminal (or of
// standard input, with no terminal) read and decoded into keys, mouse
// reports and cursor reports, a byte at a time and only as far as the first
// whole event, so that what nobody asked for stays for whoever reads next.
// Endless input (a pipe from yes, a flood of keys) is taken in bursts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hosts/common/key_decoder.h"
#include "hosts/terminal/clock.h"

namespace terminal {

// Where the decoded input goes.
class input_sink {
public:
    virtual ~input_sink() = default;
    // No room for a key: decoding waits.
    virtual bool input_full() const = 0;
    virtual void input_key(pc::key_code k) = 0;
    virtual void input_mouse(const pc::mouse_event& e) = 0;
    virtual void input_report(int row, int col) = 0;
};

class input_reader {
public:
    explicit input_reader(const host_clock& clock) : clock_(clock) {}

    hosts::decoder_options& options() { return decoder_.options; }
    // Reads from fd from now on; nonblocking: fd was opened so, and a read
    // finds out by itself whether more bytes wait.
    void open(int fd, bool nonblocking = false)
    {
        fd_ = fd;
        nonblocking_ = nonblocking;
    }
    int fd() const { return fd_; }
    // The input has ended (its end read, or an error).
    bool ended() const { return eof_; }
    // Bytes wait that need more input (or the time-out) to decode.
    bool pending() const { return hosts::decoder_pending(decoder_); }
    // Whether a read may be waited for: input open and room for its bytes.
    bool readable() const { return fd_ >= 0 && !eof_ && decoder_.len < hosts::decoder_capacity; }
    // When the bytes pending stand alone (a lone Esc, a control string's
    // end that never came); 0: nothing pending.
    int64_t esc_deadline() const { return esc_deadline_; }
    // The bytes pending decoded as they stand.
    void time_out(input_sink& sink);
    // Reads what the input holds, up to the end of the first whole event.
    void read(input_sink& sink);
    // After burst_events events within a tick, input is not read until the
    // tick's end (burst_end).
    bool burst_spent(int64_t now) const { return burst_count_ >= burst_events && now < burst_end_ns_; }
    int64_t burst_end() const { return burst_end_ns_; }

private:
    static constexpr int64_t esc_wait_ns = 50 * 1000000;  // a lone Esc is told from a sequence
    static constexpr int burst_events = 32;

    void take(input_sink& sink, const uint8_t* data, size_t n);
    void decode_ready(input_sink& sink, bool timed_out);

    const host_clock& clock_;
    hosts::decoder decoder_;
    int fd_ = -1;
    bool eof_ = false;
    bool nonblocking_ = false;
    int64_t esc_deadline_ = 0;  // when a pending Esc stands alone
    uint64_t events_ = 0;       // events decoded so far
    int burst_count_ = 0;
    int64_t burst_end_ns_ = 0;
};

}  // namespace terminal
