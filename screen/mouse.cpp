// Mouse operations of the kit (int 33h): detection, the event hook and polls.
// While the hook is installed the host records button events; a poll drains
// them into the event word kept in the kit state (screen/kit_state.h).
#include "screen/mouse.h"

#include "screen/kit_state.h"

namespace screen {

namespace {

// The event word bit of one driver event; presses of the middle button have none.
uint32_t event_bit(const pc::mouse_event& e)
{
    switch (e.action) {
    case pc::mouse_action::press:
        switch (e.button) {
        case pc::mouse_button::left:
            return mouse_left_press;
        case pc::mouse_button::right:
            return mouse_right_press;
        case pc::mouse_button::middle:
            return 0;
        }
        return 0;
    case pc::mouse_action::release:
        switch (e.button) {
        case pc::mouse_button::left:
            return mouse_left_click;
        case pc::mouse_button::right:
            return mouse_right_click;
        case pc::mouse_button::middle:
            return mouse_middle_click;
        }
        return 0;
    case pc::mouse_action::double_click:
        switch (e.button) {
        case pc::mouse_button::left:
            return mouse_left_double;
        case pc::mouse_button::right:
            return mouse_right_double;
        case pc::mouse_button::middle:
            return mouse_middle_double;
        }
        return 0;
    }
    return 0;
}

}  // namespace

int detect_mouse(pc::machine& m)
{
    return m.mouse_reset();
}

int hook_mouse_events(pc::machine& m, int remove)
{
    switch (remove) {
    case 0:
        if (kit_of(m).mouse_hooked)
            return 0;
        // The hook needs a driver with a mouse behind it.
        if (m.mouse_reset() <= 0)
            return -2;
        kit_of(m).mouse_record = 0;
        kit_of(m).mouse_hooked = true;
        m.mouse_watch(true);
        return 0;
    case 1:
        if (kit_of(m).mouse_hooked) {
            m.mouse_watch(false);
            kit_of(m).mouse_hooked = false;
        }
        return 0;
    default:
        return -1;
    }
}

int poll_mouse_event(pc::machine& m, uint32_t event_mask, uint32_t shift_mask, int mode,
                     uint32_t& event, int& row, int& col)
{
    event = 0;
    if (!kit_of(m).mouse_hooked && hook_mouse_events(m, 0) != 0)
        return -2;
    pc::mouse_event e;
    while (m.mouse_next(e)) {
        kit_of(m).mouse_record |= event_bit(e);
        kit_of(m).mouse_row = e.row;
        kit_of(m).mouse_col = e.col;
    }
    row = kit_of(m).mouse_row;
    col = kit_of(m).mouse_col;
    // The machine reports no shift state, so bits 12-15 of the word stay 0.
    if ((kit_of(m).mouse_record & event_mask & 0xFF) == 0)
        return 0;
    event = kit_of(m).mouse_record & ((event_mask & 0xFF) | (shift_mask & 0xF000));
    if (mode != mouse_keep_event)
        kit_of(m).mouse_record = 0;
    return 0;
}

}  // namespace screen
