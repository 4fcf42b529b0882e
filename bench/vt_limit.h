// What the bench tools know of a VT terminal: a small emulator of the
// sequences a full-screen text program sends, and the fewest bytes that turn
// one screen into another (the limit that a renderer's bytes are measured
// against). Shared by ptybench and vt_limit.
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

size_t utf8_len(uint32_t cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

size_t number_len(int n)
{
    return std::to_string(n).size();
}


// --- the limit ---------------------------------------------------------------------

// What a blank shows in a style: its background (the foreground in reverse
// video) and an underline.
inline int blank_look(int id)
{
    sgr_style s = sgr_style::of(id);
    int fg = (s.fg + 1) | ((s.flags & 2u) ? 32 : 0);
    int look = (s.flags & (1u << 7)) ? 0x100 | fg : s.bg + 1;
    if (s.flags & (1u << 4))
        look |= (0x40 | fg) << 16;
    return look;
}

inline bool looks_alike(const cell& a, const cell& b)
{
    if (a.cp == ' ' && b.cp == ' ')
        return blank_look(a.style) == blank_look(b.style);
    return a.cp == b.cp && a.style == b.style;
}

// The bytes of the shortest SGR sequence from one state to another: every
// parameter after a reset ("\e[m" alone for the terminal's own colours), or
// only what differs (colours, attributes set or cleared).
inline size_t sgr_cost(int from, int to)
{
    if (from == to)
        return 0;
    sgr_style f = sgr_style::of(from), t = sgr_style::of(to);
    auto code = [](int fg, int base, int bright) { return fg < 0 ? base + 9 : fg < 8 ? base + fg : bright + fg - 8; };
    size_t full = 0, full_n = 0, delta = 0, delta_n = 0;
    auto add = [](size_t& len, size_t& n, int v) {
        len += number_len(v);
        n++;
    };
    if (t.fg >= 0)
        add(full, full_n, code(t.fg, 30, 90));
    if (t.bg >= 0)
        add(full, full_n, code(t.bg, 40, 100));
    for (int b = 1; b < 10; b++)
        if (t.flags & (1u << b))
            add(full, full_n, b);
    if (t.fg != f.fg)
        add(delta, delta_n, code(t.fg, 30, 90));
    if (t.bg != f.bg)
        add(delta, delta_n, code(t.bg, 40, 100));
    bool cleared_bold = false;
    for (int b = 1; b < 10; b++) {
        unsigned bit = 1u << b;
        if ((t.flags & bit) && !(f.flags & bit))
            add(delta, delta_n, b);
        if (!(t.flags & bit) && (f.flags & bit)) {
            if (b <= 2) {
                // 22 clears both bold and faint: set again what stays.
                if (!cleared_bold) {
                    add(delta, delta_n, 22);
                    cleared_bold = true;
                    for (int k = 1; k <= 2; k++)
                        if ((t.flags & (1u << k)) && (f.flags & (1u << k)))
                            add(delta, delta_n, k);
                }
            } else {
                add(delta, delta_n, 20 + b);
            }
        }
    }
    size_t full_len = full_n == 0 ? 3 : 3 + 2 + full + (full_n - 1);
    size_t delta_len = 3 + delta + (delta_n - 1);
    return std::min(full_len, delta_len);
}

// The fewest bytes that turn `before` into the terminal's grid, from each of
// the states a terminal may stand in (the cheapest ways there of the run so
// far), to each state it may stand in after: the cursor ending where the
// terminal shows it when it is shown. Chained write by write, this is the
// fewest bytes for the whole run, whatever the program did between. The changed cells go
// in runs of one style; the runs in their cheapest order (every order for up
// to ten, else reading order), each reached by the cheapest of a carriage
// return, backspaces, a step forward, back, up or down, a column or a row,
// an absolute position, or rewriting the glyphs in between that look the
// same in the colours in force; colours by the shortest sequence, a blank by
// its background alone. Glyphs once each.
// Where a terminal may stand after a write, and the fewest bytes of the run
// so far that leave it there.
struct terminal_state {
    int row, col, style;  // col -1 (or cols): not known, waiting to wrap
    size_t cost;
};

inline std::vector<terminal_state> limit_states(const emulator& t, const std::vector<cell>& before,
                                                const std::vector<terminal_state>& from)
{
    struct run {
        int row, from, to, style;  // style -1: blanks only, drawn in any style of blank_look
        int blank_style;
    };
    std::vector<run> runs;
    size_t glyphs = 0;
    for (int r = 0; r < t.rows; r++) {
        run cur{-1, 0, 0, -1, 0};
        for (int c = 0; c < t.cols; c++) {
            size_t i = size_t(r) * size_t(t.cols) + size_t(c);
            const cell& want = t.grid[i];
            if (looks_alike(before[i], want)) {
                if (cur.row >= 0)
                    runs.push_back(cur);
                cur.row = -1;
                continue;
            }
            glyphs += utf8_len(want.cp);
            bool blank = want.cp == ' ';
            bool joins = cur.row >= 0;
            if (joins) {
                if (cur.style >= 0)
                    joins = blank ? blank_look(want.style) == blank_look(cur.style) : want.style == cur.style;
                else
                    joins = blank_look(want.style) == blank_look(cur.blank_style);
            }
            if (!joins) {
                if (cur.row >= 0)
                    runs.push_back(cur);
                cur = run{r, c, c, blank ? -1 : want.style, want.style};
            } else if (!blank && cur.style < 0) {
                cur.style = want.style;
            }
            cur.to = c + 1;
        }
        if (cur.row >= 0)
            runs.push_back(cur);
    }
    auto at = [&](int r, int c) -> const cell& { return t.grid[size_t(r) * size_t(t.cols) + size_t(c)]; };
    auto step = [](int n) { return 3 + (n > 1 ? number_len(n) : 0); };
    // From column `col` (-1 not known) of the row to column c of it.
    auto across = [&](int r, int col, int c, int style) -> size_t {
        size_t best = 3 + (c > 0 ? number_len(c + 1) : 0);  // a column
        if (c == 0)
            best = 1;
        else
            best = std::min(best, size_t(1 + step(c)));  // return, then forward
        if (col < 0)
            return best;
        if (col == c)
            return 0;
        if (c < col) {
            best = std::min(best, size_t(col - c));
            best = std::min(best, size_t(step(col - c)));
        } else {
            best = std::min(best, size_t(step(c - col)));
            size_t fill = 0;
            bool ok = c - col <= 8;
            for (int k = col; ok && k < c; k++) {
                const cell& g = at(r, k);
                ok = g.cp == ' ' ? blank_look(g.style) == blank_look(style) : g.style == style;
                fill += utf8_len(g.cp);
            }
            if (ok)
                best = std::min(best, fill);
        }
        return best;
    };
    auto move = [&](int row, int col, int r, int c, int style) -> size_t {
        if (row == r)
            return across(r, col, c, style);
        size_t best = 3 + number_len(r + 1) + (c > 0 ? 1 + number_len(c + 1) : 0);
        size_t horizontal = across(r, col, c, style);
        best = std::min(best, 3 + number_len(r + 1) + horizontal);  // a row
        if (row >= 0)
            best = std::min(best, step(r > row ? r - row : row - r) + horizontal);
        return best;
    };
    // A run's style from the one in force: its own, or for blanks the one in
    // force when it shows them alike, or that one with another background.
    auto restyle = [&](int style, const run& u, int& after) -> size_t {
        if (u.style >= 0) {
            after = u.style;
            return sgr_cost(style, u.style);
        }
        if (blank_look(style) == blank_look(u.blank_style)) {
            after = style;
            return 0;
        }
        after = u.blank_style;
        size_t best = sgr_cost(style, u.blank_style);
        sgr_style s = sgr_style::of(style), w = sgr_style::of(u.blank_style);
        if (!((s.flags | w.flags) & ((1u << 4) | (1u << 7)))) {
            s.bg = w.bg;
            size_t c = sgr_cost(style, s.id());
            if (c < best) {
                best = c;
                after = s.id();
            }
        }
        return best;
    };
    auto end_of = [&](const run& u, int& row, int& col) {
        row = u.row;
        col = u.to < t.cols ? u.to : -1;  // waiting to wrap: only the row is known
    };
    int cursor_row = -1, cursor_col = -1;
    if (t.cursor_shown && t.col < t.cols) {
        cursor_row = t.row;
        cursor_col = t.col;
    }
    std::vector<terminal_state> out;
    auto finish = [&](int row, int col, int style, size_t cost) {
        if (cursor_row >= 0) {
            cost += move(row, col, cursor_row, cursor_col, style);
            row = cursor_row;
            col = cursor_col;
        }
        cost += glyphs;
        for (terminal_state& e : out)
            if (e.row == row && e.col == col && e.style == style) {
                e.cost = std::min(e.cost, cost);
                return;
            }
        out.push_back({row, col, style, cost});
    };
    size_t n = runs.size();
    for (terminal_state start : from) {
        if (start.col >= t.cols)
            start.col = -1;
        if (n == 0) {
            finish(start.row, start.col, start.style, start.cost);
        } else if (n <= 10) {
            struct state {
                size_t cost = SIZE_MAX;
                int style = 0;
            };
            std::vector<state> dp((size_t(1) << n) * n);
            for (size_t j = 0; j < n; j++) {
                int after;
                size_t c = move(start.row, start.col, runs[j].row, runs[j].from, start.style) +
                           restyle(start.style, runs[j], after);
                dp[(size_t(1) << j) * n + j] = {c, after};
            }
            for (size_t mask = 1; mask < (size_t(1) << n); mask++)
                for (size_t i = 0; i < n; i++) {
                    const state& s = dp[mask * n + i];
                    if (!(mask >> i & 1) || s.cost == SIZE_MAX)
                        continue;
                    int row, col;
                    end_of(runs[i], row, col);
                    for (size_t j = 0; j < n; j++) {
                        if (mask >> j & 1)
                            continue;
                        int after;
                        size_t c = s.cost + move(row, col, runs[j].row, runs[j].from, s.style) +
                                   restyle(s.style, runs[j], after);
                        state& d = dp[(mask | size_t(1) << j) * n + j];
                        if (c < d.cost)
                            d = {c, after};
                    }
                }
            size_t full = (size_t(1) << n) - 1;
            for (size_t i = 0; i < n; i++) {
                int row, col;
                end_of(runs[i], row, col);
                finish(row, col, dp[full * n + i].style, start.cost + dp[full * n + i].cost);
            }
        } else {
            int row = start.row, col = start.col, style = start.style;
            size_t cost = start.cost;
            for (const run& u : runs) {
                cost += move(row, col, u.row, u.from, style) + restyle(style, u, style);
                end_of(u, row, col);
            }
            finish(row, col, style, cost);
        }
    }
    // The cheapest few go on to the next write.
    std::sort(out.begin(), out.end(), [](const terminal_state& x, const terminal_state& y) { return x.cost < y.cost; });
    if (out.size() > 12)
        out.resize(12);
    return out;
}

}  // namespace vt
