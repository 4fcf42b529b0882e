// fuzz_key_decoder: terminal input of any bytes through the key decoder, fed
// as the terminal host feeds it: pushed in pieces of any size, events taken
// out before each push, the Esc time-out at the end.
//
// Input: byte 0 the options (bit 0 UTF-8, bit 1 erase is BS, bit 2 LF is
// Enter, bit 3 cursor reports expected), byte 1 the piece sizes, the rest the
// terminal's bytes.
// Properties: the events do not depend on how the bytes were cut into pieces;
// a full buffer always decodes (no stuck input); after the time-out nothing is
// left pending; mouse reports and cursor reports have no negative place; no
// more events come out than bytes went in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hosts/common/key_decoder.h"

namespace {

bool same(const hosts::input_event& a, const hosts::input_event& b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case hosts::input_kind::key:
        return a.key == b.key;
    case hosts::input_kind::mouse:
        return a.mouse.button == b.mouse.button && a.mouse.action == b.mouse.action &&
               a.mouse.row == b.mouse.row && a.mouse.col == b.mouse.col;
    case hosts::input_kind::cursor_report:
        return a.row == b.row && a.col == b.col;
    case hosts::input_kind::none:
        return true;
    }
    return false;
}

std::vector<hosts::input_event> decode(const hosts::decoder_options& o, const uint8_t* data,
                                          size_t size, uint8_t pieces)
{
    hosts::decoder d;
    d.options = o;
    std::vector<hosts::input_event> events;
    hosts::input_event ev;
    size_t at = 0;
    unsigned k = 0;
    while (at < size) {
        // Sizes 1 to 80 in a pattern the input chooses (0 pushes everything).
        size_t piece = pieces == 0 ? size : 1 + (pieces * (k + 1) * 7u + k) % 80u;
        k++;
        size_t end = at + piece < size ? at + piece : size;
        while (at < end) {
            size_t taken = hosts::decoder_push(d, data + at, end - at);
            at += taken;
            bool got = false;
            while (hosts::decoder_next(d, false, ev)) {
                events.push_back(ev);
                got = true;
            }
            if (taken == 0 && !got)
                fuzz::finding("a full decoder buffer gives nothing and takes nothing");
            if (d.len > hosts::decoder_capacity)
                fuzz::finding("the decoder holds more than its capacity");
        }
    }
    while (hosts::decoder_next(d, true, ev))
        events.push_back(ev);
    if (d.len != 0 || hosts::decoder_pending(d))
        fuzz::finding("bytes are left in the decoder after the time-out");
    if (events.size() > size)
        fuzz::finding("more events than bytes");
    for (const auto& e : events) {
        if (e.kind == hosts::input_kind::mouse && (e.mouse.row < 0 || e.mouse.col < 0))
            fuzz::finding("a mouse report at a negative place");
        if (e.kind == hosts::input_kind::cursor_report && (e.row < 0 || e.col < 0))
            fuzz::finding("a cursor report at a negative place");
        if (e.kind == hosts::input_kind::none)
            fuzz::finding("an event of no kind");
    }
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set-up bytes the input lacks count as 0, so that even the shortest
    // input reaches the code under test.
    uint8_t head[2] = {};
    if (size < sizeof head) {
        std::memcpy(head, data, size);
        data = head;
        size = sizeof head;
    }
    hosts::decoder_options o;
    o.utf8 = data[0] & 1;
    o.erase_is_bs = data[0] & 2;
    o.lf_is_enter = data[0] & 4;
    o.expect_cpr = data[0] & 8;
    const uint8_t* bytes = data + 2;
    size_t n = size - 2;
    auto all_at_once = decode(o, bytes, n, 0);
    auto in_pieces = decode(o, bytes, n, data[1]);
    if (data[1] != 0) {
        // Byte by byte, as a slow line delivers them.
        hosts::decoder d;
        d.options = o;
        std::vector<hosts::input_event> slow;
        hosts::input_event ev;
        for (size_t i = 0; i < n; i++) {
            hosts::decoder_push(d, bytes + i, 1);
            while (hosts::decoder_next(d, false, ev))
                slow.push_back(ev);
        }
        while (hosts::decoder_next(d, true, ev))
            slow.push_back(ev);
        if (slow.size() != all_at_once.size())
            fuzz::finding("byte by byte gives another number of events than all at once");
        for (size_t i = 0; i < slow.size(); i++)
            if (!same(slow[i], all_at_once[i]))
                fuzz::finding("byte by byte gives other events than all at once");
    }
    if (in_pieces.size() != all_at_once.size())
        fuzz::finding("pieces give another number of events than all at once");
    for (size_t i = 0; i < in_pieces.size(); i++)
        if (!same(in_pieces[i], all_at_once[i]))
            fuzz::finding("pieces give other events than all at once");
    return 0;
}
