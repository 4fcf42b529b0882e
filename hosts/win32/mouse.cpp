// The console host's mouse driver.
#include "hosts/win32/mouse.h"

namespace win32 {

bool console_mouse::watch(bool on)
{
    if (on == on_)
        return false;
    on_ = on;
    events_.clear();
    buttons_ = 0;
    return true;
}

int console_mouse::take(unsigned long buttons, bool wheel, bool double_click, int16_t row, int16_t col)
{
    if (!on_ || wheel)
        return 0;
    struct bit_button {
        unsigned long bit;
        pc::mouse_button button;
    };
    constexpr bit_button table[] = {{mouse_bits::left, pc::mouse_button::left},
                                    {mouse_bits::right, pc::mouse_button::right},
                                    {mouse_bits::middle, pc::mouse_button::middle}};
    int arrived = 0;
    for (const bit_button& b : table) {
        bool now = buttons & b.bit, before = buttons_ & b.bit;
        if (now == before || events_.size() >= queue_size)
            continue;
        events_.push_back({b.button, now ? pc::mouse_action::press : pc::mouse_action::release, row, col});
        arrived++;
        if (now && double_click)
            events_.push_back({b.button, pc::mouse_action::double_click, row, col});
    }
    buttons_ = buttons;
    return arrived;
}

bool console_mouse::next(pc::mouse_event& e)
{
    if (events_.empty())
        return false;
    e = events_.front();
    events_.erase(events_.begin());
    return true;
}

}  // namespace win32
