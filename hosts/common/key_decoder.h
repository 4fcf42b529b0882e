// The key decoder of terminal input: raw bytes from a terminal (or a pipe) in,
// BIOS (character, scan) pairs and mouse reports out. The terminal host reads
// its keys through it, the Windows host the bytes of a pipe with no console.
// Pure: no system calls, so it can be tested and fuzzed byte by byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/keys.h"
#include "pc/machine.h"

namespace hosts {

struct decoder_options {
    bool utf8 = true;         // input is UTF-8 (else each byte is a Latin-1 character)
    bool erase_is_bs = false; // the terminal's Backspace sends 08h (else 7Fh)
    bool lf_is_enter = false; // a line feed is Enter (bytes of a file or pipe)
    bool expect_cpr = false;  // "ESC [ row ; col R" is a cursor position report
};

enum class input_kind : uint8_t { none, key, mouse, cursor_report };

struct input_event {
    input_kind kind = input_kind::none;
    pc::key_code key{};
    // Mouse: the button and action, 0-based row and column.
    pc::mouse_event mouse{};
    // Cursor position report: 0-based row and column.
    int row = 0, col = 0;
};

constexpr size_t decoder_capacity = 64;

struct decoder {
    decoder_options options;
    uint8_t buf[decoder_capacity] = {};
    size_t len = 0;
    // Inside a control string (OSC, DCS, APC, PM, SOS: a terminal's answer),
    // which is dropped up to its end however long it is.
    bool in_string = false;
};

// Appends bytes; returns how many were taken (fewer when the buffer is full:
// take events out with decoder_next and push the rest).
size_t decoder_push(decoder& d, const uint8_t* data, size_t n);

// Takes the next complete event out of the buffer. An incomplete sequence
// (a lone Esc, half a UTF-8 character) stays until more bytes come, or until
// timed_out is true: then a lone Esc is the Esc key and the rest is decoded as
// it stands. Unknown sequences are dropped whole; so is a control string up
// to its BEL or ST (or CAN, SUB), or up to a time-out inside it. A control
// string begins only when more bytes follow its introducer at once: Esc and
// P (or ], _, ^, X) alone until the time-out are that Alt key. A cursor
// position report is one only while options.expect_cpr says one is owed;
// otherwise only the forms F3 sends are F3. False when nothing is ready.
bool decoder_next(decoder& d, bool timed_out, input_event& out);

// True while bytes wait that need more input (or the time-out) to decode.
bool decoder_pending(const decoder& d);

}  // namespace hosts
