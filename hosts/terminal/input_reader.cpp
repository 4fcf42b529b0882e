// The terminal host's input reader.
#include "hosts/terminal/input_reader.h"

#include <cerrno>

#include <poll.h>
#include <unistd.h>

#include "hosts/common/key_pacing.h"

namespace terminal {

void input_reader::decode_ready(input_sink& sink, bool timed_out)
{
    hosts::input_event ev;
    while (!sink.input_full() && hosts::decoder_next(decoder_, timed_out, ev)) {
        events_++;
        if (ev.kind != hosts::input_kind::cursor_report) {
            int64_t now = clock_.now_ns();
            if (now >= burst_end_ns_) {
                burst_end_ns_ = now + hosts::key_pacing::tick_ns;
                burst_count_ = 0;
            }
            burst_count_++;
        }
        switch (ev.kind) {
        case hosts::input_kind::key:
            sink.input_key(ev.key);
            break;
        case hosts::input_kind::mouse:
            sink.input_mouse(ev.mouse);
            break;
        case hosts::input_kind::cursor_report:
            sink.input_report(ev.row, ev.col);
            break;
        case hosts::input_kind::none:
            break;
        }
    }
    if (hosts::decoder_pending(decoder_)) {
        // A control string (a terminal's answer) may be long: its time
        // runs from the last byte that came of it.
        if (esc_deadline_ == 0 || decoder_.in_string)
            esc_deadline_ = clock_.now_ns() + esc_wait_ns;
    } else {
        esc_deadline_ = 0;
    }
}

void input_reader::time_out(input_sink& sink)
{
    decode_ready(sink, true);
    esc_deadline_ = 0;
}

void input_reader::take(input_sink& sink, const uint8_t* data, size_t n)
{
    while (n > 0) {
        size_t used = hosts::decoder_push(decoder_, data, n);
        data += used;
        n -= used;
        decode_ready(sink, false);
        if (used == 0)
            break;  // the keyboard is full: the rest is dropped
    }
}

void input_reader::read(input_sink& sink)
{
    // Byte by byte, and only up to the end of the first whole event: what
    // follows stays in the terminal's queue (or the pipe) for whoever reads
    // next, the shell included. A bounded number of bytes a call, so a flood
    // of what decodes to nothing still lets the caller look at its clock.
    uint64_t before = events_;
    for (int budget = 256; budget > 0; budget--) {
        uint8_t b;
        ssize_t got = ::read(fd_, &b, 1);
        if (got == 1) {
            take(sink, &b, 1);
            if (events_ != before && !hosts::decoder_pending(decoder_))
                return;
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            eof_ = true;
            decode_ready(sink, true);
            return;
        } else if (errno == EAGAIN) {
            return;
        }
        if (nonblocking_)
            continue;  // the next read answers whether more is there
        struct pollfd more{fd_, POLLIN, 0};
        if (::poll(&more, 1, 0) <= 0 || !(more.revents & (POLLIN | POLLHUP | POLLERR)))
            return;
    }
}

}  // namespace terminal
