// Console key events to BIOS keys. The separate cursor block and the keypad
// share their virtual keys; the enhanced-key flag tells them apart (E0h for
// the separate block, 00h for the keypad), as the BIOS does with the E0h
// prefix byte.
#include "hosts/win32/keymap.h"

#include <cstdio>
#include <cstring>

#include "pc/cp437.h"

namespace win32 {

namespace {

// Virtual keys of the console's key events.
namespace vk {
constexpr uint16_t back = 0x08, tab = 0x09, enter = 0x0D, shift = 0x10, control = 0x11,
                   menu = 0x12, pause = 0x13, capital = 0x14, escape = 0x1B,
                   prior = 0x21, next = 0x22, end = 0x23, home = 0x24, left = 0x25, up = 0x26,
                   right = 0x27, down = 0x28, insert = 0x2D, del = 0x2E, lwin = 0x5B,
                   apps = 0x5D, divide = 0x6F, f1 = 0x70, f12 = 0x7B, numlock = 0x90, scroll = 0x91,
                   lshift = 0xA0, rmenu = 0xA5;
}

struct nav_name {
    uint16_t virtual_key;
    const char* name;  // the separate block's name; the keypad's is "Kp" + it
};
constexpr nav_name nav_names[] = {
    {vk::up, "Up"},     {vk::down, "Down"}, {vk::left, "Left"},   {vk::right, "Right"},
    {vk::home, "Home"}, {vk::end, "End"},   {vk::prior, "PgUp"},  {vk::next, "PgDn"},
    {vk::insert, "Ins"}, {vk::del, "Del"},
};

bool by_name(const char* name, pc::key_code& out)
{
    const pc::key_entry* e = pc::key_find(name);
    if (!e)
        return false;
    out = e->enhanced;
    return true;
}

}  // namespace

bool keymap_translate(const key_press& p, pc::key_code& out)
{
    const uint16_t v = p.virtual_key;
    if (v == vk::shift || v == vk::control || v == vk::menu || v == vk::capital ||
        v == vk::numlock || v == vk::scroll || v == vk::pause || (v >= vk::lwin && v <= vk::apps) ||
        (v >= vk::lshift && v <= vk::rmenu))
        return false;
    const bool shift = p.state & key_state::shift;
    const bool ctrl = p.state & (key_state::left_ctrl | key_state::right_ctrl);
    const bool alt = p.state & (key_state::left_alt | key_state::right_alt);
    const bool enhanced = p.state & key_state::enhanced;
    // Ctrl with Alt typing a character is AltGr: the character counts.
    const bool alt_gr = ctrl && alt && p.ch >= 0x20;
    char name[24];

    if (v >= vk::f1 && v <= vk::f12) {
        int n = v - vk::f1 + 1;
        out = alt ? pc::keys::alt_fkey(n) : ctrl ? pc::keys::ctrl_fkey(n)
                                              : shift ? pc::keys::shift_fkey(n) : pc::keys::fkey(n);
        return true;
    }
    for (const nav_name& nav : nav_names) {
        if (nav.virtual_key != v)
            continue;
        // The keypad with Num Lock on types its digit.
        if (!enhanced && p.ch >= '0' && p.ch <= '9')
            break;
        if (ctrl) {
            std::snprintf(name, sizeof name, "C-%s", nav.name);
            if (!by_name(name, out))
                return false;
            if (!enhanced)
                out.ch = 0;
            return true;
        }
        std::snprintf(name, sizeof name, enhanced ? "%s" : "Kp%s", nav.name);
        if (!by_name(name, out))
            return false;
        if (alt) {
            out.ch = 0;
            return true;
        }
        return true;
    }
    switch (v) {
    case vk::escape:
        out = pc::keys::esc;
        return true;
    case vk::enter:
        return by_name(enhanced ? "KpEnter" : ctrl ? "C-Enter" : "Enter", out);
    case vk::back:
        return by_name(ctrl ? "C-Backspace" : "Backspace", out);
    case vk::tab:
        out = shift ? pc::keys::shift_tab : pc::keys::tab;
        return true;
    case vk::divide:
        if (enhanced && !alt && !ctrl) {
            out = {'/', 0xE0};  // the keypad's slash, as the enhanced BIOS gives it
            return true;
        }
        break;
    default:
        break;
    }
    if (alt && !alt_gr) {
        if (v >= 'A' && v <= 'Z') {
            out = pc::keys::alt_letter(char(v - 'A' + 'a'));
            return true;
        }
        if (v >= '0' && v <= '9') {
            std::snprintf(name, sizeof name, "A-%c", char(v));
            return by_name(name, out);
        }
        return false;
    }
    if (ctrl && !alt_gr && v >= 'A' && v <= 'Z') {
        out = pc::keys::ctrl_letter(char(v - 'A' + 'a'));
        return true;
    }
    if (p.ch == 0)
        return false;
    uint8_t b;
    if (p.ch < 0x20) {
        b = uint8_t(p.ch);  // a control character the key typed
    } else if (!pc::unicode_to_cp437(char32_t(p.ch), b)) {
        return false;
    }
    uint8_t scan = p.scan > 0 && p.scan < 0x80 ? uint8_t(p.scan) : pc::key_scan_for_char(b);
    out = {b, scan};
    return true;
}

}  // namespace win32
