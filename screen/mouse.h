// Mouse operations of the kit: detection, the event hook, polling.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace screen {

// Event word bits, low byte: which button did what. A click is recorded at
// its release; presses alone have their own bits, outside the usual mask CFh.
// Bits 12-15 carry the shift state (right shift, left shift, ctrl, alt).
constexpr uint32_t mouse_left_click = 0x01, mouse_right_click = 0x02, mouse_middle_click = 0x04,
                   mouse_left_double = 0x08, mouse_left_press = 0x10,
                   mouse_right_press = 0x20, mouse_right_double = 0x40,
                   mouse_middle_double = 0x80;
constexpr int mouse_keep_event = 32;  // poll mode: the event stays recorded

// Number of buttons; 0 none; -2 no driver.
int detect_mouse(pc::machine& m);
// 0 installs, 1 removes the hook; returns 0 when done.
int hook_mouse_events(pc::machine& m, int remove);
// Installs the hook on first use; reports a recorded event matching the masks.
// Returns 0 after a poll (event 0: none), -2 when there is no mouse.
int poll_mouse_event(pc::machine& m, uint32_t event_mask, uint32_t shift_mask, int mode,
                     uint32_t& event, int& row, int& col);

}  // namespace screen
