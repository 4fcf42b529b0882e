// The screen as an SVG picture, for the README's pictures and previews.
#include "hosts/virtual/svg.h"

#include <cstdio>

#include "pc/cp437.h"
#include "pc/palette.h"

namespace vpc {

namespace {

// Turns the active page of a text screen into SVG elements, one string each, on a grid of 9 by 16
// units per cell. screen_svg lays down a black sheet first, then works row by row with the
// coloured background runs before the glyphs, because SVG paints later elements over earlier ones.
// Glyphs pass through escaped_glyph, which makes them valid XML text.
constexpr int cell_w = 9, cell_h = 16;

// The classic VGA text palette, by ANSI colour number.
constexpr const char* colours[16] = {
    "#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
    "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff",
};

// The test is on the Unicode form, after the CP437 conversion. What needs no escape goes out as
// UTF-8, which takes at most the 4 bytes of buf.
std::string escaped_glyph(uint8_t ch)
{
    char32_t g = pc::cp437_to_unicode(ch);
    switch (g) {
    case U'&': return "&amp;";
    case U'<': return "&lt;";
    case U'>': return "&gt;";
    case U'"': return "&quot;";
    default: break;
    }
    char buf[4];
    return std::string(buf, pc::utf8_encode(g, buf));
}

}  // namespace

std::vector<std::string> screen_svg(const pc::video& v)
{
    std::vector<std::string> out;
    char line[256];
    bool mono = v.mode == 7;
    std::snprintf(line, sizeof line,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                  "viewBox=\"0 0 %d %d\">",
                  v.cols * cell_w, v.rows * cell_h, v.cols * cell_w, v.rows * cell_h);
    out.push_back(line);
    out.push_back("<style>text{font-family:'DejaVu Sans Mono',monospace;font-size:15px;"
                  "white-space:pre}</style>");
    // The screen's own black, so the picture reads the same on a light page.
    out.push_back("<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>");
    for (int r = 0; r < v.rows; r++) {
        // Backgrounds as runs of one colour, then each glyph on its cell.
        int c = 0;
        while (c < v.cols) {
            pc::sgr_style s = pc::style_for_attr(pc::video_at(v, v.active_page, r, c).attr, mono);
            // Reverse video uses fixed colours, 7 behind and 0 in front, whatever s.bg and s.fg
            // hold. The scan below and the glyph loop must keep to the same rule.
            int bg = s.reverse ? 7 : s.bg;
            int start = c;
            // The scan begins on the run's own first cell, so c moves by at least one and the
            // outer loop ends. Columns 10 to 13 in one colour give x=90, width=36.
            while (c < v.cols) {
                pc::sgr_style t = pc::style_for_attr(pc::video_at(v, v.active_page, r, c).attr, mono);
                if ((t.reverse ? 7 : t.bg) != bg)
                    break;
                c++;
            }
            // Colour 0 is already there from the black sheet.
            if (bg != 0) {
                std::snprintf(line, sizeof line,
                              "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\"/>",
                              start * cell_w, r * cell_h, (c - start) * cell_w, cell_h,
                              colours[bg]);
                out.push_back(line);
            }
        }
        for (c = 0; c < v.cols; c++) {
            const pc::cell& cl = pc::video_at(v, v.active_page, r, c);
            pc::sgr_style s = pc::style_for_attr(cl.attr, mono);
            if (cl.ch == ' ' || cl.ch == 0 || cl.ch == 0xFF || s.invisible)
                continue;
            int fg = s.reverse ? 0 : s.fg;
            // y is the text baseline, 12 units below the cell's top: row 2, column 5 gives x=45,
            // y=44.
            std::snprintf(line, sizeof line, "<text x=\"%d\" y=\"%d\" fill=\"%s\"%s>",
                          c * cell_w, r * cell_h + 12, colours[fg],
                          s.underline ? " text-decoration=\"underline\"" : "");
            out.push_back(std::string(line) + escaped_glyph(cl.ch) + "</text>");
        }
    }
    out.push_back("</svg>");
    return out;
}

}  // namespace vpc
