// The kit's mouse on the virtual PC: detection, the hook installed by the
// first poll, clicks reported at their release with the place, mode 32
// keeping the event, and the answers without a driver.
#include <gtest/gtest.h>

#include <string>

#include "screen/kit_state.h"
#include "screen/mouse.h"
#include "tests/screen_fixture.h"

namespace {

// A script that does not parse fails the calling test with the parser's message, yet the config is
// still returned, so the test runs on.
vpc::config with_clicks(const std::string& events, bool mouse = true)
{
    vpc::config c = screen_test::blank(25, 80);
    c.mouse = mouse;
    std::string error;
    EXPECT_TRUE(vpc::parse_events(events, c.input, error)) << error;
    return c;
}

struct poll_answer {
    int result;
    uint32_t event;
    int row, col;
};

// The default mask 0xCF leaves out bits 0x30, where the left press lies. The answer starts zeroed,
// so an output the kit does not set reads as 0.
poll_answer poll(vpc::virtual_pc& m, uint32_t mask = 0xCF, int mode = screen::mouse_keep_event)
{
    poll_answer a{};
    a.result = screen::poll_mouse_event(m, mask, 0xF000, mode, a.event, a.row, a.col);
    return a;
}

TEST(screen_mouse, clicks_are_reported_with_their_place)
{
    vpc::virtual_pc m(with_clicks("wait:2 click:right@3,70 wait:2 click:left"));
    EXPECT_EQ(screen::detect_mouse(m), 2);
    EXPECT_EQ(poll(m).event, 0u) << "nothing yet; the first poll installs the hook";
    EXPECT_TRUE(screen::kit_of(m).mouse_hooked);

    // Three ticks pass the first wait of 2 but not the second, which ends at 2 + 2 = 4; the two
    // ticks waited further down make 5 and bring the left click.
    m.wait_ticks(3);
    poll_answer a = poll(m);
    EXPECT_EQ(a.result, 0);
    EXPECT_EQ(a.event, screen::mouse_right_click);
    EXPECT_EQ(a.row, 3);
    EXPECT_EQ(a.col, 70);
    EXPECT_EQ(poll(m).event, screen::mouse_right_click) << "mode 32 keeps the event";

    // Any other mode takes it; the left click (no place: mid-screen) comes next.
    EXPECT_EQ(poll(m, 0xCF, 0).event, screen::mouse_right_click);
    EXPECT_EQ(poll(m).event, 0u);
    m.wait_ticks(2);
    a = poll(m, 0xCF, 0);
    EXPECT_EQ(a.event, screen::mouse_left_click);
    // The middle of 25 x 80 in whole numbers: 25 / 2 = 12 and 80 / 2 = 40.
    EXPECT_EQ(a.row, 12);
    EXPECT_EQ(a.col, 40);

    EXPECT_EQ(screen::hook_mouse_events(m, 1), 0);
    EXPECT_FALSE(screen::kit_of(m).mouse_hooked);
}

TEST(screen_mouse, masks_filter_and_presses_stay_outside_the_usual_mask)
{
    vpc::virtual_pc m(with_clicks("wait:1 click:left"));
    // Polled only to have the hook in place before the click at tick 1; the answer is not needed.
    poll(m);
    m.wait_ticks(2);
    EXPECT_EQ(poll(m, screen::mouse_right_click).event, 0u) << "a left click is not asked for";
    poll_answer a = poll(m, 0xFF);
    EXPECT_EQ(a.event, screen::mouse_left_click | screen::mouse_left_press);
    // The same kept event as in the poll before: 0xFF showed its press bit, 0xCF masks it off.
    EXPECT_EQ(poll(m, 0xCF).event, screen::mouse_left_click);
}

TEST(screen_mouse, without_a_driver)
{
    vpc::virtual_pc m(with_clicks("wait:1 click:left", false));
    EXPECT_EQ(screen::detect_mouse(m), -2);
    EXPECT_EQ(screen::hook_mouse_events(m, 0), -2);
    m.wait_ticks(2);
    EXPECT_EQ(poll(m).result, -2);
    EXPECT_EQ(screen::hook_mouse_events(m, 1), 0) << "removing what is not there is done";
    // An option other than 0 or 1 gets -1 even here, not the -2 of a missing driver.
    EXPECT_EQ(screen::hook_mouse_events(m, 7), -1);
}

}  // namespace
