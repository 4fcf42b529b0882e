// What the key decoder works on and gives out: its options, the events of
// terminal input (keys, mouse reports, cursor reports) and its buffer.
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

}  // namespace hosts
