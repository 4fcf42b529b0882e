// The mouse driver of the console host: the console's mouse events become
// the driver's button events (press, release, double click) at the cell the
// pointer is on, queued while a wait watches the mouse.
#pragma once
#include <vector>

#include "pc/machine.h"

namespace win32 {

// The console's button bits (as the console sets them).
namespace mouse_bits {
constexpr unsigned long left = 0x0001, right = 0x0002, middle = 0x0004;
}

class console_mouse {
public:
    bool on() const { return on_; }
    // Watching starts or stops; false when it already was so. Either way
    // the queue starts empty.
    bool watch(bool on);
    void clear() { events_.clear(); }
    // A console mouse event at the cell (row, col): the buttons held now.
    // Returns how many presses and releases it queued.
    int take(unsigned long buttons, bool wheel, bool double_click, int16_t row, int16_t col);
    // The oldest event queued; false when there is none.
    bool next(pc::mouse_event& e);

private:
    static constexpr size_t queue_size = 32;
    std::vector<pc::mouse_event> events_;
    bool on_ = false;
    unsigned long buttons_ = 0;  // buttons held at the last mouse event
};

}  // namespace win32
