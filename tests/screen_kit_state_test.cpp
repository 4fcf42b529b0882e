// The kit's state belongs to the machine it runs on: a machine made where an
// ended one lay starts with none of its windows, hook or keyboard setting,
// and two machines in use side by side each keep their own.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "screen/keyboard.h"
#include "screen/kit_state.h"
#include "screen/mouse.h"
#include "screen/window.h"
#include "tests/screen_fixture.h"

namespace {

using screen_test::page_cells;
using screen_test::same_cells;
using screen_test::patterned;

screen::window* shown_at(vpc::virtual_pc& m, int row, int col)
{
    screen::window* w = screen::create_window(m, 3, 6, 0x1F);
    EXPECT_NE(w, nullptr);
    screen::location_record at;
    at.row = row;
    at.col = col;
    EXPECT_EQ(screen::show_window(m, w, at, 3, 6, 0, 0, screen::border_record{}), w);
    EXPECT_EQ(screen::select_window(m, w), w);
    return w;
}

TEST(screen_kit_state, a_machine_made_where_one_ended_starts_afresh)
{
    std::optional<vpc::virtual_pc> m;
    m.emplace(patterned(10, 30));
    const void* first_place = &*m;
    shown_at(*m, 2, 3);
    EXPECT_EQ(screen::set_extended_keyboard(*m, 1), 0);
    EXPECT_EQ(screen::hook_mouse_events(*m, 0), 0);
    ASSERT_NE(screen::kit_of(*m).current_window, nullptr);

    // The first machine ends with its window shown and its memory gone.
    m.reset();
    m.emplace(patterned(10, 30));
    ASSERT_EQ(static_cast<const void*>(&*m), first_place) << "the test needs the same address";
    const screen::kit_state& kit = screen::kit_of(*m);
    EXPECT_EQ(kit.current_window, nullptr);
    EXPECT_EQ(kit.shown_top, nullptr);
    EXPECT_FALSE(kit.mouse_hooked);
    EXPECT_EQ(kit.library, nullptr);
    EXPECT_EQ(screen::set_extended_keyboard(*m, 0), 0) << "the keyboard setting is the new machine's";
    // Nothing reaches the ended machine's window: no current window, nothing written.
    const std::vector<pc::cell> before = page_cells(*m);
    EXPECT_EQ(screen::window_printf(*m, "lost"), 0);
    EXPECT_TRUE(same_cells(page_cells(*m), before));
}

TEST(screen_kit_state, two_machines_side_by_side_keep_their_own_windows)
{
    vpc::virtual_pc a(patterned(10, 30));
    vpc::virtual_pc b(patterned(10, 30));
    const std::vector<pc::cell> screen_a = page_cells(a), screen_b = page_cells(b);

    screen::window* wa = shown_at(a, 1, 1);
    screen::window* wb = shown_at(b, 5, 20);
    EXPECT_EQ(screen::kit_of(a).current_window, wa);
    EXPECT_EQ(screen::kit_of(b).current_window, wb);
    EXPECT_EQ(screen::kit_of(a).shown_top, wa);
    EXPECT_EQ(screen::kit_of(b).shown_top, wb);

    // Writes go to each machine's current window; the other screen is untouched.
    const std::vector<pc::cell> b_with_window = page_cells(b);
    EXPECT_EQ(screen::window_printf(a, "on a"), 4);
    EXPECT_TRUE(same_cells(page_cells(b), b_with_window));
    EXPECT_EQ(pc::video_at(a.vid(), 0, 1, 1).ch, 'o');

    // Each machine's window comes off its own screen, in either order.
    EXPECT_EQ(screen::hide_window(a, wa), wa);
    EXPECT_TRUE(same_cells(page_cells(a), screen_a));
    EXPECT_TRUE(same_cells(page_cells(b), b_with_window));
    EXPECT_EQ(screen::hide_window(b, wb), wb);
    EXPECT_TRUE(same_cells(page_cells(b), screen_b));
    EXPECT_EQ(screen::destroy_window(a, wa), 0);
    EXPECT_EQ(screen::destroy_window(b, wb), 0);
}

}  // namespace
