// How an attribute byte looks: the 16 colours of the colour adapter mapped to
// ANSI colour numbers, and the monochrome adapter's intensity, underline,
// reverse and blank. One table that every renderer (the terminal host, vpc's
// ANSI and SVG dumps) shares.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

struct sgr_style {
    uint8_t fg = 7;  // ANSI colour number 0-15 (8-15 bright)
    uint8_t bg = 0;  // ANSI colour number 0-7
    bool blink = false;
    bool underline = false;
    bool reverse = false;
    bool invisible = false;
    friend bool operator==(const sgr_style&, const sgr_style&) = default;
};

// CGA colour order (blue = 1, red = 4, brown = 6) to ANSI order (red = 1, blue = 4).
constexpr uint8_t cga_to_ansi(uint8_t c)
{
    constexpr uint8_t map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return uint8_t(map[c & 7] | (c & 8));
}

// The look of an attribute; mono: the monochrome adapter's rules.
sgr_style style_for_attr(uint8_t attr, bool mono);

// The SGR sequence that selects the style from scratch ("\033[0;...m");
// out needs 40 bytes. Returns the length. no_colour drops the colours but
// keeps bold, underline, reverse and blink.
size_t sgr_sequence(const sgr_style& s, char* out, bool no_colour = false);

}  // namespace pc
