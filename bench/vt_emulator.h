// What the bench tools know of a VT terminal: a small emulator of the
// sequences a full-screen text program sends, its cells and SGR styles.
// vt_limit.h measures against it; shared by ptybench and vt_limit.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vt {

// An SGR state: colours (-1 the terminal's own) and the attributes set, a
// bit per SGR number below 10; packed into one int for a cell.
struct sgr_style {
    int fg = -1, bg = -1;
    unsigned flags = 0;
    int id() const { return (fg + 1) | (bg + 1) << 5 | int(flags) << 10; }
    static sgr_style of(int id) { return sgr_style{(id & 31) - 1, (id >> 5 & 31) - 1, unsigned(id) >> 10}; }
};

struct cell {
    uint32_t cp = ' ';
    int style = 0;
    bool operator!=(const cell& o) const { return cp != o.cp || style != o.style; }
};

// What a terminal makes of the bytes: enough of the VT/xterm set for the
// sequences a full-screen text program sends (cursor moves, SGR colours,
// erases, scrolling by line feed, modes, cursor position reports).
struct emulator {
    int rows, cols;
    std::vector<cell> grid;
    int row = 0, col = 0;  // col == cols: waiting to wrap
    int style = 0;  // the SGR state in force (see sgr_style)
    bool cursor_shown = true;
    enum class st { ground, esc, csi } state = st::ground;
    std::string params;
    uint32_t utf8_cp = 0;
    int utf8_left = 0;
    std::string replies;  // what the terminal answers
    // counters of the current chunk
    long glyphs = 0;
    size_t mode_bytes = 0;  // sequences that set modes, not cells (h, l, q)

    emulator(int r, int c) : rows(r), cols(c), grid(size_t(r) * size_t(c)) {}

    cell& at(int r, int c) { return grid[size_t(r) * size_t(cols) + size_t(c)]; }

    void set(int r, int c, const cell& v) { at(r, c) = v; }

    void line_feed()
    {
        if (row < rows - 1) {
            row++;
            return;
        }
        // The whole screen scrolls up.
        for (int r = 0; r + 1 < rows; r++)
            for (int c = 0; c < cols; c++)
                set(r, c, at(r + 1, c));
        for (int c = 0; c < cols; c++)
            set(rows - 1, c, cell{});
    }

    void glyph(uint32_t cp)
    {
        if (col >= cols) {
            col = 0;
            line_feed();
        }
        glyphs++;
        set(row, col, cell{cp, style});
        col++;
    }

    int param(size_t i, int dflt) const
    {
        const char* p = params.c_str();
        if (*p == '?' || *p == '>' || *p == ' ')
            p++;
        size_t k = 0;
        while (true) {
            char* end;
            long n = std::strtol(p, &end, 10);
            if (k == i)
                return end == p || n == 0 ? dflt : int(n);
            k++;
            p = std::strchr(end, ';');
            if (!p)
                return dflt;
            p++;
        }
    }

    void clamp()
    {
        if (row < 0) row = 0;
        if (row >= rows) row = rows - 1;
        if (col < 0) col = 0;
        if (col > cols) col = cols;
    }

    void sgr()
    {
        // A reset (0, or no parameter) clears the state; colours and
        // attributes change their part of it.
        std::vector<int> p{0};
        for (char ch : params) {
            if (ch == ';')
                p.push_back(0);
            else if (ch >= '0' && ch <= '9' && p.back() < 1000)
                p.back() = p.back() * 10 + (ch - '0');
        }
        sgr_style s = sgr_style::of(style);
        for (int v : p) {
            if (v == 0) s = sgr_style{};
            else if (v < 10) s.flags |= 1u << v;
            else if (v == 22) s.flags &= ~((1u << 1) | (1u << 2));
            else if (v > 22 && v < 30) s.flags &= ~(1u << (v - 20));
            else if (v >= 30 && v <= 37) s.fg = v - 30;
            else if (v == 39) s.fg = -1;
            else if (v >= 40 && v <= 47) s.bg = v - 40;
            else if (v == 49) s.bg = -1;
            else if (v >= 90 && v <= 97) s.fg = v - 90 + 8;
            else if (v >= 100 && v <= 107) s.bg = v - 100 + 8;
        }
        style = s.id();
    }

    void csi(char f)
    {
        bool priv = !params.empty() && (params[0] == '?' || params[0] == '>');
        switch (f) {
        case 'H': case 'f':
            row = param(0, 1) - 1;
            col = param(1, 1) - 1;
            break;
        case 'A': row -= param(0, 1); break;
        case 'B': row += param(0, 1); break;
        case 'C': col = (col >= cols ? cols - 1 : col) + param(0, 1); if (col > cols - 1) col = cols - 1; break;
        case 'D': col = (col >= cols ? cols - 1 : col) - param(0, 1); break;
        case 'G': col = param(0, 1) - 1; break;
        case 'd': row = param(0, 1) - 1; break;
        case 'K': {
            int mode = param(0, 0);
            int c0 = mode == 0 ? (col >= cols ? cols : col) : 0;
            int c1 = mode == 1 ? col : cols - 1;
            for (int c = c0; c <= c1 && c < cols; c++)
                set(row, c, cell{' ', style});
            break;
        }
        case 'J': {
            int mode = param(0, 0);
            size_t here = size_t(row) * size_t(cols) + size_t(col >= cols ? cols - 1 : col);
            for (size_t i = 0; i < grid.size(); i++)
                if (mode == 2 || mode == 3 || (mode == 0 && i >= here) || (mode == 1 && i <= here)) {
                    grid[i] = cell{' ', style};
                }
            break;
        }
        case 'S':
            for (int k = param(0, 1), r0 = row; k > 0; k--) {
                row = rows - 1;
                line_feed();
                row = r0;
            }
            break;
        case 'm':
            if (!priv)
                sgr();
            break;
        case 'n':
            if (!priv && param(0, 0) == 6) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "\033[%d;%dR", row + 1, (col >= cols ? cols - 1 : col) + 1);
                replies += buf;
            }
            break;
        case 'h': case 'l':
            if (params == "?25")
                cursor_shown = f == 'h';
            break;
        default:
            break;  // other modes, cursor shape (q), margins: nothing on the grid
        }
        clamp();
    }

    void feed(const unsigned char* p, size_t n)
    {
        for (size_t i = 0; i < n; i++) {
            unsigned char b = p[i];
            switch (state) {
            case st::esc:
                if (b == '[') {
                    state = st::csi;
                    params.clear();
                } else {
                    state = st::ground;  // ESC 7, ESC 8, ESC =, ...: no effect here
                }
                continue;
            case st::csi:
                if (b >= 0x40 && b <= 0x7E) {
                    state = st::ground;
                    if (b == 'h' || b == 'l' || b == 'q')
                        mode_bytes += params.size() + 3;
                    csi(char(b));
                } else {
                    params += char(b);
                }
                continue;
            case st::ground:
                break;
            }
            if (utf8_left > 0 && (b & 0xC0) == 0x80) {
                utf8_cp = (utf8_cp << 6) | (b & 0x3F);
                if (--utf8_left == 0)
                    glyph(utf8_cp);
                continue;
            }
            utf8_left = 0;
            if (b == 0x1B) {
                state = st::esc;
            } else if (b == '\r') {
                col = 0;
            } else if (b == '\n') {
                line_feed();
            } else if (b == '\b') {
                if (col > 0) col--;
            } else if (b < 0x20 || b == 0x7F) {
                // bell and other controls: nothing drawn
            } else if (b < 0x80) {
                glyph(b);
            } else if ((b & 0xE0) == 0xC0) {
                utf8_cp = b & 0x1F;
                utf8_left = 1;
            } else if ((b & 0xF0) == 0xE0) {
                utf8_cp = b & 0x0F;
                utf8_left = 2;
            } else if ((b & 0xF8) == 0xF0) {
                utf8_cp = b & 0x07;
                utf8_left = 3;
            } else {
                glyph(0xFFFD);
            }
        }
    }
};

inline size_t utf8_len(uint32_t cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

inline size_t number_len(int n)
{
    return std::to_string(n).size();
}

}  // namespace vt
