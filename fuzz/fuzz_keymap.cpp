// fuzz_keymap: console key events of any content through the Windows host's
// key map (hosts/win32/keymap.h), which is plain code and built here natively.
//
// Input: records of ten bytes, one key press each: the virtual key (2 bytes,
// little-endian), the scan code (2), the character (2, UTF-16) and the
// control-key state (4); a short last record is filled with zeros.
// Properties: the same press always gives the same key; the keys the BIOS
// does not queue (Shift, Ctrl, Alt, the locks, Pause, the Windows keys) give
// none; F1-F12 always give their key, as Alt, Ctrl, Shift or plain; a key
// given is one the keyboard services can deliver: a key of the BIOS key
// table (or the keypad's form of one, or its slash), or a character of code page 437 that
// the press typed, with a scan code below 80h.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "hosts/win32/keymap.h"
#include "pc/cp437.h"
#include "pc/keys.h"

namespace {

constexpr size_t record_size = 10;

uint32_t little(const uint8_t* p, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = (v << 8) | p[i];
    return v;
}

bool not_queued(uint16_t v)
{
    return v == 0x10 || v == 0x11 || v == 0x12 || v == 0x13 || v == 0x14 || v == 0x90 ||
           v == 0x91 || (v >= 0x5B && v <= 0x5D) || (v >= 0xA0 && v <= 0xA5);
}

pc::key_code function_key(const win32::key_press& p)
{
    int n = p.virtual_key - 0x70 + 1;
    if (p.state & (win32::key_state::left_alt | win32::key_state::right_alt))
        return pc::keys::alt_fkey(n);
    if (p.state & (win32::key_state::left_ctrl | win32::key_state::right_ctrl))
        return pc::keys::ctrl_fkey(n);
    if (p.state & win32::key_state::shift)
        return pc::keys::shift_fkey(n);
    return pc::keys::fkey(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (size_t at = 0; at < size; at += record_size) {
        uint8_t r[record_size] = {};
        for (size_t i = 0; i < record_size && at + i < size; i++)
            r[i] = data[at + i];
        win32::key_press p;
        p.virtual_key = uint16_t(little(r, 2));
        p.scan = uint16_t(little(r + 2, 2));
        p.ch = char16_t(little(r + 4, 2));
        p.state = little(r + 6, 4);

        pc::key_code got{}, again{};
        bool given = win32::keymap_translate(p, got);
        bool given_again = win32::keymap_translate(p, again);
        if (given != given_again || (given && !(got == again)))
            fuzz::finding("the same key press gave two keys");
        if (not_queued(p.virtual_key) && given)
            fuzz::finding("a key the BIOS does not queue gave a key");
        if (p.virtual_key >= 0x70 && p.virtual_key <= 0x7B) {
            if (!given || !(got == function_key(p)))
                fuzz::finding("a function key did not give its key");
            continue;
        }
        if (!given)
            continue;
        // A key of the table, the keypad's form of one of the separate
        // block's (00h where the block gives E0h), or the keypad's slash.
        if (pc::key_find_code(got) || (got.ch == 0 && pc::key_find_code({0xE0, got.scan})) ||
            got == pc::key_code{'/', 0xE0})
            continue;
        // Not in the table: a character the press typed, with a scan code
        // of the keyboard's (or of the key that types it).
        uint8_t typed = 0;
        bool cp437 = p.ch < 0x20 ? (typed = uint8_t(p.ch), true)
                                 : pc::unicode_to_cp437(char32_t(p.ch), typed);
        if (!cp437 || got.ch != typed || got.scan >= 0x80)
            fuzz::finding("a key was given that the press did not type");
    }
    return 0;
}
