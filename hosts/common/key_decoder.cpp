// Terminal input to BIOS keys: the bytes buffered, each key sequence
// (key_sequences.cpp) parsed at the head, Esc-prefixed keys as Alt, control
// strings (a terminal's answers) dropped whole, and the time-out of a lone Esc.
#include "hosts/common/key_decoder.h"

#include <cstring>

#include "hosts/common/key_sequences.h"
#include "pc/cp437.h"

namespace hosts {

namespace {

using namespace key_sequences;

void consume(decoder& d, size_t n)
{
    if (n > d.len)
        n = d.len;
    std::memmove(d.buf, d.buf + n, d.len - n);
    d.len -= n;
}

// The introducers of a control string: ESC with P (DCS), ] (OSC), X (SOS),
// ^ (PM) or _ (APC), and their 8-bit forms (as bytes, or in UTF-8 as C2 xx).
bool string_introducer(uint8_t b)
{
    return b == 'P' || b == ']' || b == 'X' || b == '^' || b == '_';
}

bool c1_string_introducer(uint8_t b)
{
    return b == 0x90 || b == 0x9D || b == 0x98 || b == 0x9E || b == 0x9F;
}

// The length of a control string's introducer at s: 0 when s holds none, -1
// when more bytes are needed to tell (an Esc or C2 alone, or an introducer
// with nothing behind it yet: on the time-out that is the Alt key).
int string_start(const decoder_options& o, const uint8_t* s, size_t n)
{
    int len = 0;
    if (s[0] == esc)
        len = n < 2 ? -1 : string_introducer(s[1]) ? 2 : 0;
    else if (!o.utf8)
        len = c1_string_introducer(s[0]) ? 1 : 0;
    else if (s[0] == 0xC2)
        len = n < 2 ? -1 : c1_string_introducer(s[1]) ? 2 : 0;
    if (len > 0 && size_t(len) == n)
        return -1;
    return len;
}

// Drops the control string's bytes at the start of the buffer, up to and
// with its end; true when the string has ended. An Esc that is not ST ends
// the string and stays, the start of what comes next.
bool skip_string(decoder& d)
{
    size_t i = 0;
    bool ended = false;
    for (; i < d.len && !ended; i++) {
        uint8_t b = d.buf[i];
        if (b == 0x07 || b == 0x18 || b == 0x1A || (!d.options.utf8 && b == 0x9C)) {
            ended = true;
        } else if (b == esc || (d.options.utf8 && b == 0xC2)) {
            if (i + 1 == d.len)
                break;  // what follows decides
            uint8_t next = d.buf[i + 1];
            if (b == esc) {
                ended = true;
                if (next == '\\')
                    i++;  // ST
                else
                    i--;  // the Esc stays
            } else if (next == 0x9C) {
                ended = true;
                i++;
            }
        }
    }
    consume(d, i);
    if (ended)
        d.in_string = false;
    return ended;
}

parse parse_at(decoder& d, const uint8_t* s, size_t n, bool timed_out, parsed& p)
{
    const decoder_options& o = d.options;
    int introducer = string_start(o, s, n);
    if (introducer > 0) {
        p.used = size_t(introducer);
        d.in_string = true;
        return parse::done;
    }
    if (introducer < 0 && !timed_out)
        return parse::incomplete;
    if (s[0] != esc)
        return parse_char(o, s, n, p);
    // An Esc whose rest has not come: more to wait for, or the Esc key alone.
    auto esc_alone = [&] {
        if (!timed_out)
            return parse::incomplete;
        p.used = 1;
        p.ev.kind = input_kind::key;
        p.ev.key = pc::keys::esc;
        return parse::done;
    };
    // The key after the Esc, with Alt when `alt` (the Esc one byte more).
    auto after_esc = [&](const parsed& inner, bool alt) {
        p = inner;
        p.used = inner.used + 1;
        if (p.ev.kind == input_kind::key && alt)
            p.ev.key = alt_form(p.ev.key);
        return parse::done;
    };
    if (n < 2)
        return esc_alone();
    parse r = parse::done;
    if (s[1] == '[' || s[1] == 'O') {
        r = s[1] == '[' ? parse_csi(d, s, n, p) : parse_ss3(s, n, p);
        if (r == parse::done || !timed_out)
            return r;
        // A sequence cut short by the time-out: Alt with the bracket or O.
        p = parsed{};
        p.used = 2;
        p.ev.kind = input_kind::key;
        p.ev.key = alt_form({s[1], pc::key_scan_for_char(s[1])});
        return parse::done;
    }
    if (s[1] == esc) {
        // Esc before a sequence is Alt with that key; two Esc alone are two keys.
        parsed inner;
        r = parse_at(d, s + 1, n - 1, false, inner);
        if (r == parse::incomplete || n == 2)
            return esc_alone();
        return after_esc(inner, true);
    }
    // Alt with a character.
    parsed inner;
    r = parse_char(o, s + 1, n - 1, inner);
    if (r == parse::incomplete)
        return esc_alone();
    return after_esc(inner, inner.ev.key.ch < 0x80);
}

}  // namespace

size_t decoder_push(decoder& d, const uint8_t* data, size_t n)
{
    size_t room = decoder_capacity - d.len;
    if (n > room)
        n = room;
    std::memcpy(d.buf + d.len, data, n);
    d.len += n;
    return n;
}

bool decoder_next(decoder& d, bool timed_out, input_event& out)
{
    while (d.len > 0 || d.in_string) {
        if (d.in_string) {
            if (!skip_string(d)) {
                if (!timed_out)
                    return false;
                // No end in time: what came of the string is dropped.
                d.len = 0;
                d.in_string = false;
                return false;
            }
            continue;
        }
        parsed p;
        // A full buffer that still does not decode can only be a run-away
        // sequence: decode it as it stands.
        bool force = timed_out || d.len >= decoder_capacity;
        if (parse_at(d, d.buf, d.len, force, p) == parse::incomplete) {
            if (!force)
                return false;
            p.used = 1;  // half a character after the time-out: dropped
        }
        if (p.used == 0)
            p.used = 1;
        consume(d, p.used);
        if (p.ev.kind != input_kind::none) {
            out = p.ev;
            return true;
        }
    }
    return false;
}

bool decoder_pending(const decoder& d)
{
    if (d.in_string)
        return true;
    if (d.len == 0)
        return false;
    decoder copy = d;
    parsed p;
    return parse_at(copy, copy.buf, copy.len, false, p) == parse::incomplete;
}

}  // namespace hosts
