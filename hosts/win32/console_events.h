// The console's input events as the program takes them: key presses become
// BIOS keys through the key map, mouse events and window size changes are
// handed on as they come. One event is read at a time, so that the events
// of keys the program does not take stay for the next program.
#pragma once
#include <cstdint>

#include "pc/keys.h"

namespace win32 {

struct console_event {
    enum class kind {
        none,     // an event the program has no use for (a key let go, focus)
        key,      // key, typed repeat times
        mouse,    // a mouse event at x, y of the screen buffer
        resized,  // the console's buffer changed size
    };
    kind what = kind::none;
    pc::key_code key{};
    int repeat = 0;
    int x = 0, y = 0;
    unsigned long buttons = 0;  // the buttons held, as the console's bits
    bool wheel = false;         // a wheel turned, no button changed
    bool double_click = false;
};

// Reads the next event that waits in the console input; false when none
// waits.
bool next_console_event(void* input, console_event& e);

}  // namespace win32
