// The escape sequences of terminal keys: xterm, VTE-based terminals,
// tmux/screen, rxvt and the Linux console for the function, cursor and
// editing keys with their Shift, Ctrl and Alt forms; control bytes as
// Ctrl-letters; UTF-8 (or Latin-1) characters mapped to code page 437; xterm
// SGR and X10 mouse reports; cursor position reports.
#include "hosts/common/key_sequences.h"

#include <cstring>

#include "pc/cp437.h"

namespace hosts::key_sequences {

namespace {

// The separate cursor block: plain (E0h, scan), with Ctrl (E0h, scan) and with
// Alt (00h, scan), as the enhanced BIOS services give them.
enum class nav : uint8_t { up, down, left, right, home, end, pgup, pgdn, ins, del };
struct nav_codes {
    uint8_t plain, ctrl, alt;
};
constexpr nav_codes nav_table[] = {
    {0x48, 0x8D, 0x98},  // up
    {0x50, 0x91, 0xA0},  // down
    {0x4B, 0x73, 0x9B},  // left
    {0x4D, 0x74, 0x9D},  // right
    {0x47, 0x77, 0x97},  // home
    {0x4F, 0x75, 0x9F},  // end
    {0x49, 0x84, 0x99},  // pgup
    {0x51, 0x76, 0xA1},  // pgdn
    {0x52, 0x92, 0xA2},  // ins
    {0x53, 0x93, 0xA3},  // del
};

// Modifier parameter of xterm sequences: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
constexpr int mod_shift = 1, mod_alt = 2, mod_ctrl = 4, mod_meta = 8;

int modifier_bits(int param)
{
    return param >= 2 && param <= 16 ? param - 1 : 0;
}

pc::key_code nav_key(nav k, int mods)
{
    const nav_codes& c = nav_table[int(k)];
    if (mods & mod_ctrl)
        return {0xE0, c.ctrl};
    if (mods & (mod_alt | mod_meta))
        return {0x00, c.alt};
    return {0xE0, c.plain};
}

pc::key_code function_key(int n, int mods)
{
    if (mods & mod_ctrl)
        return pc::keys::ctrl_fkey(n);
    if (mods & (mod_alt | mod_meta))
        return pc::keys::alt_fkey(n);
    if (mods & mod_shift)
        return pc::keys::shift_fkey(n);
    return pc::keys::fkey(n);
}

// The cursor keys and F1, F2 and F4, whose final byte is the same after
// ESC [ and after ESC O (F3's R is a cursor report too after ESC [).
bool shared_final_key(uint8_t final, int mods, pc::key_code& k)
{
    switch (final) {
    case 'A': k = nav_key(nav::up, mods); return true;
    case 'B': k = nav_key(nav::down, mods); return true;
    case 'C': k = nav_key(nav::right, mods); return true;
    case 'D': k = nav_key(nav::left, mods); return true;
    case 'H': k = nav_key(nav::home, mods); return true;
    case 'F': k = nav_key(nav::end, mods); return true;
    case 'P': k = function_key(1, mods); return true;
    case 'Q': k = function_key(2, mods); return true;
    case 'S': k = function_key(4, mods); return true;
    default: return false;
    }
}

// One plain byte (not Esc, not the start of a UTF-8 sequence) as a key.
bool byte_key(const decoder_options& o, uint8_t b, pc::key_code& k)
{
    switch (b) {
    case 0x0D: k = pc::keys::enter; return true;
    case 0x0A: k = o.lf_is_enter ? pc::keys::enter : pc::key_code{0x0A, 0x24}; return true;
    case 0x09: k = pc::keys::tab; return true;
    case 0x7F: k = o.erase_is_bs ? pc::key_code{0x7F, 0x0E} : pc::keys::backspace; return true;
    case 0x08: k = o.erase_is_bs ? pc::keys::backspace : pc::key_code{0x08, 0x23}; return true;
    case 0x00: k = {0x00, 0x03}; return true;  // Ctrl+2 / Ctrl+Space
    case 0x1C: k = {0x1C, 0x2B}; return true;  // Ctrl+backslash
    case 0x1D: k = {0x1D, 0x1B}; return true;  // Ctrl+]
    case 0x1E: k = {0x1E, 0x07}; return true;  // Ctrl+^
    case 0x1F: k = {0x1F, 0x0C}; return true;  // Ctrl+_
    default: break;
    }
    if (b >= 0x01 && b <= 0x1A) {
        k = pc::keys::ctrl_letter(char('a' + b - 1));
        return true;
    }
    if (b >= 0x20 && b <= 0x7E) {
        k = {b, pc::key_scan_for_char(b)};
        return true;
    }
    return false;
}

struct csi {
    char prefix = 0;  // '<', '?', '>' or 0
    int params[8] = {};
    int count = 0;
    char final = 0;
};

}  // namespace

// The Alt form of a key read after an Esc prefix, as the BIOS gives it.
pc::key_code alt_form(pc::key_code k)
{
    uint8_t ch = k.ch;
    if (ch >= 'A' && ch <= 'Z')
        ch = uint8_t(ch - 'A' + 'a');
    if (ch >= 'a' && ch <= 'z')
        return pc::keys::alt_letter(char(ch));
    if (ch >= '1' && ch <= '9')
        return {0x00, uint8_t(0x78 + (ch - '1'))};
    switch (ch) {
    case '0': return {0x00, 0x81};
    case '-': return {0x00, 0x82};
    case '=': return {0x00, 0x83};
    case 0x0D: return {0x00, 0x1C};  // Alt+Enter
    case 0x09: return {0x00, 0xA5};  // Alt+Tab
    case 0x1B: return {0x00, 0x01};  // Alt+Esc
    default: break;
    }
    if (k == pc::keys::backspace || (ch == 0x7F && k.scan == 0x0E))
        return {0x00, 0x0E};
    if (ch >= 0x01 && ch <= 0x1A)  // Ctrl+Alt+letter: the Alt letter
        return pc::keys::alt_letter(char('a' + ch - 1));
    if (ch >= 0x21 && ch <= 0x7E && pc::key_scan_for_char(ch))
        return {0x00, pc::key_scan_for_char(ch)};
    if (ch == 0xE0 && k.scan) {  // the cursor block: its Alt form
        for (const nav_codes& c : nav_table)
            if (c.plain == k.scan)
                return {0x00, c.alt};
    }
    if (ch == 0 && k.scan >= 0x3B && k.scan <= 0x44)
        return pc::keys::alt_fkey(k.scan - 0x3A);
    if (ch == 0 && (k.scan == 0x85 || k.scan == 0x86))
        return pc::keys::alt_fkey(k.scan - 0x85 + 11);
    return k;
}

// A character at s: a plain byte or a UTF-8 sequence (Latin-1 byte without UTF-8).
parse parse_char(const decoder_options& o, const uint8_t* s, size_t n, parsed& p)
{
    uint8_t b = s[0];
    if (b < 0x80) {
        p.used = 1;
        if (byte_key(o, b, p.ev.key))
            p.ev.kind = input_kind::key;
        return parse::done;
    }
    char32_t cp = b;
    if (o.utf8) {
        int len = pc::utf8_decode(s, n, cp);
        if (len == 0)
            return parse::incomplete;
        if (len < 0) {
            p.used = 1;
            return parse::done;
        }
        p.used = size_t(len);
    } else {
        p.used = 1;
    }
    uint8_t byte;
    p.ev.kind = input_kind::key;
    if (pc::unicode_to_cp437(cp, byte))
        p.ev.key = {byte, pc::key_scan_for_char(byte)};
    else
        p.ev.key = {0, 0};  // a key all the same (the euro sign, an emoji), with no PC character
    return parse::done;
}

// Decodes ESC [ ... at s (s[0] = ESC, s[1] = '[').
parse parse_csi(decoder& d, const uint8_t* s, size_t n, parsed& p)
{
    const decoder_options& o = d.options;
    if (n < 3)
        return parse::incomplete;
    if (s[2] == '[') {  // Linux console F1-F5: ESC [ [ A .. E
        if (n < 4)
            return parse::incomplete;
        p.used = 4;
        if (s[3] >= 'A' && s[3] <= 'E') {
            p.ev.kind = input_kind::key;
            p.ev.key = pc::keys::fkey(s[3] - 'A' + 1);
        }
        return parse::done;
    }
    if (s[2] == 'M') {  // X10 mouse report: ESC [ M button col row, each + 32
        if (n < 6)
            return parse::incomplete;
        p.used = 6;
        int b = s[3] - 32, x = s[4] - 33, y = s[5] - 33;
        if (b < 0 || x < 0 || y < 0 || (b & 0x60))
            return parse::done;  // motion and wheel reports are not button events
        p.ev.kind = input_kind::mouse;
        p.ev.mouse.row = int16_t(y);
        p.ev.mouse.col = int16_t(x);
        if ((b & 3) == 3) {
            p.ev.mouse.action = pc::mouse_action::release;
            p.ev.mouse.button = pc::mouse_button::left;
        } else {
            static constexpr pc::mouse_button map[3] = {
                pc::mouse_button::left, pc::mouse_button::middle, pc::mouse_button::right};
            p.ev.mouse.action = pc::mouse_action::press;
            p.ev.mouse.button = map[b & 3];
        }
        return parse::done;
    }
    csi c;
    size_t i = 2;
    if (s[i] == '<' || s[i] == '?' || s[i] == '>' || s[i] == '=') {
        c.prefix = char(s[i]);
        i++;
    }
    bool have_digit = false;
    for (;; i++) {
        if (i >= n)
            return i >= decoder_capacity ? (p.used = i, parse::done) : parse::incomplete;
        uint8_t b = s[i];
        if (b >= '0' && b <= '9') {
            if (c.count < 8) {
                int& v = c.params[c.count];
                if (v < 10000)
                    v = v * 10 + (b - '0');
            }
            have_digit = true;
        } else if (b == ';' || b == ':') {
            if (c.count < 8)
                c.count++;
            have_digit = false;
        } else if (b >= 0x20 && b <= 0x3F) {
            // other parameter and intermediate bytes: carried along, not used
        } else if (b >= 0x40 && b <= 0x7E) {
            c.final = char(b);
            if (have_digit || c.count > 0)
                c.count = c.count < 8 ? c.count + 1 : 8;
            p.used = i + 1;
            break;
        } else {
            // A control byte inside the sequence: drop what came before it.
            p.used = i;
            return parse::done;
        }
    }
    int first = c.count >= 1 ? c.params[0] : 0;
    int mods = c.count >= 2 ? modifier_bits(c.params[1]) : 0;
    if (c.prefix == '<') {  // SGR mouse: ESC [ < button ; col ; row M|m
        if ((c.final != 'M' && c.final != 'm') || c.count < 3)
            return parse::done;
        int b = c.params[0];
        if (b & 0x60)
            return parse::done;  // motion and wheel
        static constexpr pc::mouse_button map[4] = {pc::mouse_button::left, pc::mouse_button::middle,
                                                    pc::mouse_button::right,
                                                    pc::mouse_button::left};
        p.ev.kind = input_kind::mouse;
        p.ev.mouse.button = map[b & 3];
        p.ev.mouse.action = c.final == 'M' ? pc::mouse_action::press : pc::mouse_action::release;
        // 1-based; a place beyond any screen is held at the largest there is.
        auto place = [](int v) { return int16_t(v <= 0 ? 0 : v > 0x7FFF ? 0x7FFF : v - 1); };
        p.ev.mouse.col = place(c.params[1]);
        p.ev.mouse.row = place(c.params[2]);
        return parse::done;
    }
    if (c.prefix != 0)
        return parse::done;
    auto key = [&](pc::key_code k) {
        p.ev.kind = input_kind::key;
        p.ev.key = k;
    };
    pc::key_code shared;
    if (c.final > 0 && shared_final_key(uint8_t(c.final), mods, shared)) {
        key(shared);
        return parse::done;
    }
    switch (c.final) {
    case 'E': break;  // keypad 5 without Num Lock
    case 'Z': key(pc::keys::shift_tab); break;
    case 'R':
        if (o.expect_cpr && c.count >= 2) {
            p.ev.kind = input_kind::cursor_report;
            p.ev.row = c.params[0] > 0 ? c.params[0] - 1 : 0;
            p.ev.col = c.params[1] > 0 ? c.params[1] - 1 : 0;
        } else if (first <= 1 && c.count <= 2) {
            key(function_key(3, mods));  // ESC [ R, ESC [ 1 ; mod R
        }  // a report of another row that nobody asked for: dropped
        break;
    case '~':
        switch (first) {
        case 1: case 7: key(nav_key(nav::home, mods)); break;
        case 2: key(nav_key(nav::ins, mods)); break;
        case 3: key(nav_key(nav::del, mods)); break;
        case 4: case 8: key(nav_key(nav::end, mods)); break;
        case 5: key(nav_key(nav::pgup, mods)); break;
        case 6: key(nav_key(nav::pgdn, mods)); break;
        case 11: case 12: case 13: case 14: case 15: key(function_key(first - 10, mods)); break;
        case 17: case 18: case 19: case 20: case 21: key(function_key(first - 11, mods)); break;
        case 23: case 24: key(function_key(first - 12, mods)); break;
        default: break;
        }
        break;
    default: break;
    }
    return parse::done;
}

// ESC O x (and ESC O mod x): the application forms of the cursor and function keys.
parse parse_ss3(const uint8_t* s, size_t n, parsed& p)
{
    if (n < 3)
        return parse::incomplete;
    size_t i = 2;
    int mods = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        mods = modifier_bits(s[i] - '0');
        i++;
        if (i > 4)
            break;
    }
    if (i >= n)
        return parse::incomplete;
    p.used = i + 1;
    auto key = [&](pc::key_code k) {
        p.ev.kind = input_kind::key;
        p.ev.key = k;
    };
    pc::key_code shared;
    if (shared_final_key(s[i], mods, shared)) {
        key(shared);
        return parse::done;
    }
    switch (s[i]) {
    case 'R': key(function_key(3, mods)); break;
    case 'M': key({0x0D, 0xE0}); break;  // keypad Enter
    default:
        if (s[i] < 0x20 || s[i] == 0x7F)
            p.used = i;  // a control byte: not part of the sequence
        break;
    }
    return parse::done;
}

}  // namespace hosts::key_sequences
