// The Windows console host's key map: console key events (virtual key, scan
// code, character, control-key state) to the BIOS pairs of the enhanced
// keyboard services.
#include <gtest/gtest.h>

#include "hosts/win32/keymap.h"

namespace {

using namespace win32::key_state;
// Feeds console key events to keymap_translate and compares the result with what a BIOS key read
// would give. One table lists events that must produce a character and scan pair, the other events
// that must produce no key at all. Both run through a plain loop, so a new case is one more row.
constexpr uint32_t ctrl = left_ctrl;

TEST(win32_keymap, console_key_events_become_bios_keys)
{
    // A press lists virtual key, scan code, character and control-key state; the wanted pair lists
    // character, then scan code. The text in what names the row when a check fails.
    struct row {
        const char* what;
        win32::key_press press;
        pc::key_code want;
    };
    // Several rows differ in the control state alone: Enter gives 0D/1C but 0D/E0 with the
    // enhanced flag, and F3 moves from scan 3D to 56, 60 or 6A under Shift, Ctrl or Alt. AltGr
    // arrives as right Alt plus left Ctrl and must still yield the typed character.
    const row rows[] = {
        {"y", {0x59, 0x15, u'y', 0}, {'y', 0x15}},
        {"Shift+y", {0x59, 0x15, u'Y', shift}, {'Y', 0x15}},
        {"Caps Lock on: the character counts", {0x59, 0x15, u'Y', 0x80}, {'Y', 0x15}},
        {"digit 1", {0x31, 0x02, u'1', 0}, {'1', 0x02}},
        {"Enter", {0x0D, 0x1C, u'\r', 0}, {0x0D, 0x1C}},
        {"keypad Enter", {0x0D, 0x1C, u'\r', enhanced}, {0x0D, 0xE0}},
        {"keypad slash", {0x6F, 0x35, u'/', enhanced}, {'/', 0xE0}},
        {"Esc with no character", {0x1B, 0x01, 0, 0}, {0x1B, 0x01}},
        {"Backspace", {0x08, 0x0E, u'\b', 0}, {0x08, 0x0E}},
        {"Shift+Tab", {0x09, 0x0F, u'\t', shift}, {0x00, 0x0F}},
        {"F1", {0x70, 0x3B, 0, 0}, {0x00, 0x3B}},
        {"F3", {0x72, 0x3D, 0, 0}, {0x00, 0x3D}},
        {"F11", {0x7A, 0x57, 0, 0}, {0x00, 0x85}},
        {"F12", {0x7B, 0x58, 0, 0}, {0x00, 0x86}},
        {"Shift+F3", {0x72, 0x3D, 0, shift}, {0x00, 0x56}},
        {"Ctrl+F3", {0x72, 0x3D, 0, ctrl}, {0x00, 0x60}},
        {"Alt+F3", {0x72, 0x3D, 0, left_alt}, {0x00, 0x6A}},
        {"Up of the separate block", {0x26, 0x48, 0, enhanced}, {0xE0, 0x48}},
        {"Up of the keypad, Num Lock off", {0x26, 0x48, 0, 0}, {0x00, 0x48}},
        {"keypad 8, Num Lock on", {0x68, 0x48, u'8', num_lock}, {'8', 0x48}},
        {"Home of the separate block", {0x24, 0x47, 0, enhanced}, {0xE0, 0x47}},
        {"Del of the separate block", {0x2E, 0x53, 0, enhanced}, {0xE0, 0x53}},
        {"Ctrl+Left", {0x25, 0x4B, 0, ctrl | enhanced}, {0xE0, 0x73}},
        {"Ctrl+End", {0x23, 0x4F, 0, right_ctrl | enhanced}, {0xE0, 0x75}},
        {"Ctrl+C", {0x43, 0x2E, 3, ctrl}, {0x03, 0x2E}},
        {"Ctrl+Shift+A", {0x41, 0x1E, 1, ctrl | shift}, {0x01, 0x1E}},
        {"Alt+x", {0x58, 0x2D, u'x', left_alt}, {0x00, 0x2D}},
        {"Alt+1", {0x31, 0x02, u'1', left_alt}, {0x00, 0x78}},
        {"AltGr+q typing @", {0x51, 0x10, u'@', right_alt | left_ctrl}, {'@', 0x10}},
        {"e acute: its code page 437 byte", {0xDE, 0x28, u'\u00e9', 0}, {0x82, 0x28}},
        {"a character typed with no scan code", {0, 0, u'z', 0}, {'z', 0x2C}},
    };
    for (const row& r : rows) {
        pc::key_code got{};
        // A false return ends the test here, because got would then hold no translated key to
        // compare.
        ASSERT_TRUE(win32::keymap_translate(r.press, got)) << r.what;
        EXPECT_EQ(got, r.want) << r.what << ": " << int(got.ch) << "/" << int(got.scan);
    }
}

TEST(win32_keymap, keys_the_bios_does_not_queue_give_nothing)
{
    // The last row has neither key nor scan code, like the 'z' row above, but its character has no
    // code page 437 byte to look up.
    const win32::key_press none[] = {
        {0x10, 0x2A, 0, shift},           // Shift alone
        {0x11, 0x1D, 0, ctrl},            // Ctrl alone
        {0x12, 0x38, 0, left_alt},        // Alt alone
        {0x14, 0x3A, 0, 0},               // Caps Lock
        {0x90, 0x45, 0, num_lock},        // Num Lock
        {0x5B, 0x5B, 0, enhanced},        // the Windows key
        {0, 0, u'\u4e2d', 0},             // a character code page 437 lacks
    };
    for (const win32::key_press& p : none) {
        pc::key_code got{};
        EXPECT_FALSE(win32::keymap_translate(p, got)) << p.virtual_key << " " << int(p.ch);
    }
}

}  // namespace
