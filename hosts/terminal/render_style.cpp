// The styles of the renderer: the SGR state a terminal is in, the sequence
// an attribute is drawn in, and the shortest sequence from one state to
// another.
//
// Colours follow one rule on every theme: the PC's black background is the
// terminal's own background, and grey (7) and white (15) letters on it are the
// terminal's own foreground, white in bold; every other colour is the ANSI
// colour of the attribute. So 07h is the terminal's own colours, a picture
// drawn for a black screen lies on the theme's background with its blanks all
// alike, letters and blanks of one attribute look the same, a coloured box is
// the same box on every theme, and what a program leaves is the terminal's own.
#include "hosts/terminal/render_style.h"

#include <cstring>

namespace terminal {

namespace {

pc::sgr_style style_of(uint8_t attr, bool mono)
{
    return pc::style_for_attr(attr, mono);
}

bool is_default_style(const pc::sgr_style& s, bool mono)
{
    return s == style_of(0x07, mono);
}

// --- the SGR state, and the shortest sequence from one state to another -------------

constexpr uint16_t sgr_bit(int n)
{
    return uint16_t(1u << n);
}

constexpr uint16_t bold_bit = sgr_bit(1), underline_bit = sgr_bit(4), reverse_bit = sgr_bit(7);

// code after a ";" (none before the first), in decimal.
size_t append_code(char* out, size_t n, int code, bool& first)
{
    if (!first)
        out[n++] = ';';
    first = false;
    if (code >= 100)
        out[n++] = char('0' + code / 100);
    if (code >= 10)
        out[n++] = char('0' + code / 10 % 10);
    out[n++] = char('0' + code % 10);
    return n;
}

// The SGR sequence that selects the style from scratch, colours by the rule
// above; out needs 40 bytes. Returns the length.
size_t style_sequence(const pc::sgr_style& s, bool mono, char* out)
{
    if (mono)
        return pc::sgr_sequence(s, out, true);
    std::memcpy(out, "\033[0", 3);
    size_t n = 3;
    bool first = false;  // after the reset's 0
    if (s.bg != 0 || (s.fg & 7) != 7)
        n = append_code(out, n, s.fg >= 8 ? 90 + s.fg - 8 : 30 + s.fg, first);
    else if (s.fg >= 8)
        n = append_code(out, n, 1, first);
    if (s.bg != 0)
        n = append_code(out, n, 40 + (s.bg & 7), first);
    if (s.blink)
        n = append_code(out, n, 5, first);
    out[n++] = 'm';
    return n;
}

// The full sequence an attribute is drawn in: the terminal's own colours for
// the default style, else every parameter after a reset. What follows takes
// it apart to send only what changes.
size_t full_sequence(uint8_t attr, bool mono, char* out)
{
    pc::sgr_style s = style_of(attr, mono);
    if (is_default_style(s, mono)) {
        std::memcpy(out, "\033[m", 3);
        return 3;
    }
    return style_sequence(s, mono, out);
}

// The state a full sequence leaves the terminal in.
sgr_state state_of_sequence(const char* seq, size_t len, int attr)
{
    sgr_state s;
    int v = 0;
    for (size_t i = 2; i < len; i++) {
        char ch = seq[i];
        if (ch >= '0' && ch <= '9') {
            v = v < 1000 ? v * 10 + (ch - '0') : v;
            continue;
        }
        if (ch != ';' && ch != 'm')
            v = -1;
        if (v == 0) {
            s = sgr_state{};
        } else if (v > 0 && v < 10) {
            s.flags = uint16_t(s.flags | sgr_bit(v));
        } else if (v >= 30 && v <= 37) {
            s.fg = int16_t(v - 30);
        } else if (v >= 90 && v <= 97) {
            s.fg = int16_t(v - 90 + 8);
        } else if (v >= 40 && v <= 47) {
            s.bg = int16_t(v - 40);
        } else if (v >= 100 && v <= 107) {
            s.bg = int16_t(v - 100 + 8);
        } else if (v == 39) {
            s.fg = -1;
        } else if (v == 49) {
            s.bg = -1;
        } else {
            // Anything else is sent whole, never taken apart.
            s = sgr_state{};
            s.opaque = int16_t(attr);
            return s;
        }
        v = 0;
    }
    return s;
}

// The sequence that adds to the state in force what `want` has more (other
// colours, attributes set): 0 when a reset is needed.
size_t delta_sequence(bool known, const sgr_state& cur, const sgr_state& want, char* out)
{
    if (!known || cur.opaque >= 0 || want.opaque >= 0 || (cur.flags & ~want.flags) ||
        (cur.fg >= 0 && want.fg < 0) || (cur.bg >= 0 && want.bg < 0))
        return 0;
    size_t n = 2;
    out[0] = '\033';
    out[1] = '[';
    bool first = true;
    if (want.fg != cur.fg)
        n = append_code(out, n, want.fg < 8 ? 30 + want.fg : 90 + want.fg - 8, first);
    if (want.bg != cur.bg)
        n = append_code(out, n, want.bg < 8 ? 40 + want.bg : 100 + want.bg - 8, first);
    for (int b = 1; b < 10; b++)
        if ((want.flags & ~cur.flags) & sgr_bit(b))
            n = append_code(out, n, b, first);
    out[n++] = 'm';
    return n;
}

}  // namespace

// What a blank shows in the state: its background (the foreground in
// reverse video) and an underline.
uint32_t blank_look_of(const sgr_state& s)
{
    if (s.opaque >= 0)
        return 0x80000000u | uint32_t(s.opaque);
    uint32_t fg = uint32_t(s.fg + 1) | ((s.flags & bold_bit) ? 0x20u : 0u);
    uint32_t look = (s.flags & reverse_bit) ? 0x100u | fg : uint32_t(s.bg + 1);
    if (s.flags & underline_bit)
        look |= (0x40u | fg) << 16;
    return look;
}

void reset_looks(render_state& st, bool mono)
{
    st.looks.assign(256, render_state::attr_look{});
    st.look_mono = mono;
}

const render_state::attr_look& make_look(const render_state& st, uint8_t attr)
{
    render_state::attr_look& l = st.looks[attr];
    char seq[40];
    size_t n = full_sequence(attr, st.look_mono == 1, seq);
    l.state = state_of_sequence(seq, n, attr);
    l.blank = blank_look_of(l.state);
    l.ready = true;
    return l;
}

void choose_style(const render_state& st, bool known, const sgr_state& cur, const render_state::run& run,
                  bool mono, style_choice& c)
{
    c.len = 0;
    if (run.attr < 0) {
        // Blanks on the terminal's own background need no colours of their
        // own: when a style is sent for them, it is the plain one.
        uint8_t attr = look(st, run.blank_attr).blank == look(st, 0x07).blank ? 0x07 : run.blank_attr;
        const auto& want = look(st, attr);
        if (known && blank_look_of(cur) == want.blank) {
            c.state = cur;
            return;
        }
        c.state = want.state;
        c.len = full_sequence(attr, mono, c.seq);
        if (known && cur.opaque < 0 && want.state.opaque < 0 && want.state.bg >= 0 &&
            !((cur.flags | want.state.flags) & (reverse_bit | underline_bit))) {
            sgr_state bg_only = cur;
            bg_only.bg = want.state.bg;
            char seq[40];
            size_t n = delta_sequence(known, cur, bg_only, seq);
            if (n > 0 && n < c.len) {
                c.state = bg_only;
                c.len = n;
                std::memcpy(c.seq, seq, n);
            }
        }
    } else {
        const sgr_state& want = look(st, uint8_t(run.attr)).state;
        c.state = want;
        if (known && cur == want)
            return;
        c.len = full_sequence(uint8_t(run.attr), mono, c.seq);
        char seq[40];
        size_t n = delta_sequence(known, cur, want, seq);
        if (n > 0 && n < c.len) {
            c.len = n;
            std::memcpy(c.seq, seq, n);
        }
    }
}

size_t render_style_sequence(uint8_t attr, bool mono, char* out)
{
    return full_sequence(attr, mono, out);
}

}  // namespace terminal
