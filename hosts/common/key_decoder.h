// The key decoder of terminal input: raw bytes from a terminal (or a pipe) in,
// BIOS (character, scan) pairs and mouse reports out. The terminal host reads
// its keys through it, the Windows host the bytes of a pipe with no console.
// Pure: no system calls, so it can be tested and fuzzed byte by byte.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hosts/common/key_events.h"

namespace hosts {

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
