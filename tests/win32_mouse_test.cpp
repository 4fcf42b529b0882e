// The Windows console host's mouse driver: the buttons held at each console
// mouse event become the driver's presses, releases and double clicks, at the
// cell given, while a wait watches the mouse.
#include <gtest/gtest.h>

#include "hosts/win32/mouse.h"

namespace {

using win32::console_mouse;
namespace bits = win32::mouse_bits;
using pc::mouse_action;
using pc::mouse_button;

struct step {
    unsigned long buttons;
    bool wheel, double_click;
};

struct want {
    mouse_button button;
    mouse_action action;
};

TEST(win32_mouse, console_button_states_become_driver_events)
{
    struct row {
        const char* what;
        std::vector<step> steps;
        std::vector<want> events;
    };
    const row rows[] = {
        {"a left click", {{bits::left, false, false}, {0, false, false}},
         {{mouse_button::left, mouse_action::press}, {mouse_button::left, mouse_action::release}}},
        {"a right click", {{bits::right, false, false}, {0, false, false}},
         {{mouse_button::right, mouse_action::press}, {mouse_button::right, mouse_action::release}}},
        {"the middle button held, then the left with it",
         {{bits::middle, false, false}, {bits::middle | bits::left, false, false}},
         {{mouse_button::middle, mouse_action::press}, {mouse_button::left, mouse_action::press}}},
        {"a double click: the press, then the double click",
         {{bits::left, false, false}, {0, false, false}, {bits::left, false, true}},
         {{mouse_button::left, mouse_action::press},
          {mouse_button::left, mouse_action::release},
          {mouse_button::left, mouse_action::press},
          {mouse_button::left, mouse_action::double_click}}},
        {"only a press makes a double click", {{bits::left, false, false}, {0, false, true}},
         {{mouse_button::left, mouse_action::press}, {mouse_button::left, mouse_action::release}}},
        {"a move with the button held is no event", {{bits::left, false, false}, {bits::left, false, false}},
         {{mouse_button::left, mouse_action::press}}},
        {"a wheel turned with the button held is no event", {{bits::left, true, false}}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        console_mouse m;
        ASSERT_TRUE(m.watch(true));
        int arrived = 0;
        for (const step& s : r.steps)
            arrived += m.take(s.buttons, s.wheel, s.double_click, 3, 7);
        std::vector<want> got;
        pc::mouse_event e;
        while (m.next(e)) {
            EXPECT_EQ(e.row, 3);
            EXPECT_EQ(e.col, 7);
            got.push_back({e.button, e.action});
        }
        ASSERT_EQ(got.size(), r.events.size());
        int presses_and_releases = 0;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].button, r.events[i].button) << i;
            EXPECT_EQ(got[i].action, r.events[i].action) << i;
            presses_and_releases += got[i].action != mouse_action::double_click;
        }
        // Every press and release counts as input that came; a double click
        // comes with its press.
        EXPECT_EQ(arrived, presses_and_releases);
    }
}

TEST(win32_mouse, nothing_is_queued_unless_watched_and_watching_starts_afresh)
{
    console_mouse m;
    EXPECT_EQ(m.take(bits::left, false, false, 0, 0), 0);
    pc::mouse_event e;
    EXPECT_FALSE(m.next(e));

    ASSERT_TRUE(m.watch(true));
    EXPECT_FALSE(m.watch(true));  // already on
    EXPECT_EQ(m.take(bits::left, false, false, 1, 1), 1);
    // Watching stopped and started again: the queue is empty and the button
    // still held is news again, as the driver's reset state has it.
    ASSERT_TRUE(m.watch(false));
    EXPECT_FALSE(m.next(e));
    ASSERT_TRUE(m.watch(true));
    EXPECT_EQ(m.take(bits::left, false, false, 2, 2), 1);
    ASSERT_TRUE(m.next(e));
    EXPECT_EQ(e.action, mouse_action::press);
    EXPECT_EQ(e.row, 2);
}

TEST(win32_mouse, the_queue_holds_thirty_two_events)
{
    console_mouse m;
    ASSERT_TRUE(m.watch(true));
    for (int i = 0; i < 40; i++)
        m.take(i % 2 ? 0 : bits::left, false, false, 0, 0);
    int n = 0;
    pc::mouse_event e;
    while (m.next(e))
        n++;
    EXPECT_EQ(n, 32);
}

}  // namespace
