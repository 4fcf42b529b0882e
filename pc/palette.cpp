// Attribute to SGR style.
#include "pc/palette.h"

#include <cstdio>

namespace pc {

// Turns an attribute byte into a style, and a style into terminal escape text. In colour mode the
// attribute gives two ANSI colours; in mono it gives normal or bright text plus at most one of
// blank, reverse and underline, so 70h is reverse and 01h underline. Blink comes from bit 7 in
// both, which leaves three bits for the background.
sgr_style style_for_attr(uint8_t attr, bool mono)
{
    sgr_style s;
    s.blink = (attr & 0x80) != 0;
    uint8_t fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    if (!mono) {
        s.fg = cga_to_ansi(fg);
        s.bg = cga_to_ansi(bg);
        return s;
    }
    // Monochrome: 00h/08h/80h/88h show nothing, x70h is reverse video,
    // foreground 1 on black underlines, bit 3 is intensity.
    bool bright = (fg & 0x08) != 0;
    s.fg = bright ? 15 : 7;
    s.bg = 0;
    if ((fg & 7) == 0 && bg == 0) {
        s.invisible = true;
    } else if (bg == 7 && (fg & 7) == 0) {
        s.reverse = true;
    } else if ((fg & 7) == 1 && bg == 0) {
        s.underline = true;
    }
    return s;
}

// Starts with 0 (reset), so nothing of the previous style carries over. Attribute 1Eh in colour
// has fg 11 and bg 4 and gives ESC[0;93;44m. The longest result is 18 characters, well inside the
// 40 bytes.
size_t sgr_sequence(const sgr_style& s, char* out, bool no_colour)
{
    int n = std::snprintf(out, 40, "\033[0");
    if (!no_colour && !s.invisible) {
        if (s.fg >= 8)
            n += std::snprintf(out + n, size_t(40 - n), ";%d", 90 + (s.fg - 8));
        else
            n += std::snprintf(out + n, size_t(40 - n), ";%d", 30 + s.fg);
        n += std::snprintf(out + n, size_t(40 - n), ";%d", 40 + (s.bg & 7));
    } else if (no_colour && s.fg >= 8) {
        n += std::snprintf(out + n, size_t(40 - n), ";1");
    }
    if (s.underline)
        n += std::snprintf(out + n, size_t(40 - n), ";4");
    if (s.blink)
        n += std::snprintf(out + n, size_t(40 - n), ";5");
    if (s.reverse)
        n += std::snprintf(out + n, size_t(40 - n), ";7");
    if (s.invisible)
        n += std::snprintf(out + n, size_t(40 - n), ";8");
    n += std::snprintf(out + n, size_t(40 - n), "m");
    return size_t(n);
}

}  // namespace pc
