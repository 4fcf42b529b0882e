// The virtual PC's screen dumped for tests and vpc's --dump: as text, as
// attributes, as ANSI colours, as a picture.
#include <string>
#include <vector>

#include "hosts/virtual/svg.h"
#include "hosts/virtual/virtual_pc.h"
#include "pc/cp437.h"
#include "pc/palette.h"

namespace vpc {

// Turns the active page of the emulated screen into lines of text, one string per screen row.
// Three dumps walk the cells of video_ themselves, as UTF-8 characters, as hex attribute pairs or
// as text with colour sequences, while the picture comes from screen_svg(). dump_rows() picks the
// form by name. The dumps change nothing in the machine, so several can be taken of the same
// screen.
std::vector<std::string> virtual_pc::screen_text() const
{
    std::vector<std::string> rows;
    for (int r = 0; r < video_.rows; r++) {
        std::string line;
        for (int c = 0; c < video_.cols; c++) {
            char buf[4];
            size_t n = pc::utf8_encode(
                pc::cp437_to_unicode(pc::video_at(video_, video_.active_page, r, c).ch), buf);
            line.append(buf, n);
        }
        rows.push_back(line);
    }
    return rows;
}

// Each cell becomes two hex digits, background half first: attribute 0x1f gives "1f", and a row of
// 80 cells gives 160 characters.
std::vector<std::string> virtual_pc::screen_attrs() const
{
    std::vector<std::string> rows;
    static const char hex[] = "0123456789abcdef";
    for (int r = 0; r < video_.rows; r++) {
        std::string line;
        for (int c = 0; c < video_.cols; c++) {
            uint8_t a = pc::video_at(video_, video_.active_page, r, c).attr;
            line += hex[a >> 4];
            line += hex[a & 15];
        }
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> virtual_pc::screen_ansi() const
{
    std::vector<std::string> rows;
    bool mono = video_.mode == 7;
    for (int r = 0; r < video_.rows; r++) {
        std::string line;
        // No 8-bit attribute equals -1, so the first cell of a row gets a colour sequence and each
        // row can be printed alone.
        int last = -1;
        for (int c = 0; c < video_.cols; c++) {
            const pc::cell& cl = pc::video_at(video_, video_.active_page, r, c);
            if (cl.attr != last) {
                char seq[40];
                line.append(seq, pc::sgr_sequence(pc::style_for_attr(cl.attr, mono), seq));
                last = cl.attr;
            }
            char buf[4];
            line.append(buf, pc::utf8_encode(pc::cp437_to_unicode(cl.ch), buf));
        }
        line += "\033[0m";
        rows.push_back(line);
    }
    return rows;
}

// A kind not named here falls through to the ANSI dump, so callers check the name beforehand.
std::vector<std::string> dump_rows(const virtual_pc& m, const std::string& kind)
{
    if (kind == "text")
        return m.screen_text();
    if (kind == "attr")
        return m.screen_attrs();
    if (kind == "svg")
        return screen_svg(m.screen());
    return m.screen_ansi();
}

}  // namespace vpc
