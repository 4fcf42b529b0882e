// What the key decoder takes of the key sequences (key_sequences.cpp): one
// key, mouse report or cursor report parsed at the head of the bytes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hosts/common/key_events.h"

namespace hosts::key_sequences {

constexpr uint8_t esc = 0x1B;

enum class parse { done, incomplete };

struct parsed {
    size_t used = 0;
    input_event ev;  // kind none: the bytes are dropped
};

// A character at s: a plain byte or a UTF-8 sequence (Latin-1 byte without UTF-8).
parse parse_char(const decoder_options& o, const uint8_t* s, size_t n, parsed& p);
// Decodes ESC [ ... at s (s[0] = ESC, s[1] = '[').
parse parse_csi(decoder& d, const uint8_t* s, size_t n, parsed& p);
// Decodes ESC O ... at s.
parse parse_ss3(const uint8_t* s, size_t n, parsed& p);
// The Alt form of a key (Esc before it).
pc::key_code alt_form(pc::key_code k);

}  // namespace hosts::key_sequences
