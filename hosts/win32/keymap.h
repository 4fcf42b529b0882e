// Console key events to BIOS keys: the virtual key, the scan code, the
// character and the control-key state of one key press become the
// (character, scan) pair the enhanced keyboard services give, through the key
// table of pc/. Pure: no system calls, so it is tested on any host.
#pragma once
#include <cstdint>

#include "pc/keys.h"

namespace win32 {

// The control-key state bits of a console key event, as the console sets them.
namespace key_state {
constexpr uint32_t right_alt = 0x0001, left_alt = 0x0002, right_ctrl = 0x0004,
                   left_ctrl = 0x0008, shift = 0x0010, num_lock = 0x0020, enhanced = 0x0100;
}

struct key_press {
    uint16_t virtual_key = 0;
    uint16_t scan = 0;       // the key's scan code (set 1)
    char16_t ch = 0;         // the character the key types, 0 for none
    uint32_t state = 0;      // key_state bits
};

// The BIOS key of a key press; false for keys the BIOS does not queue
// (Shift, Ctrl, Alt, the locks, the Windows keys) and for characters code
// page 437 does not have.
bool keymap_translate(const key_press& press, pc::key_code& out);

}  // namespace win32
