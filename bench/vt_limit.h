// The fewest bytes that turn one screen of the VT emulator (vt_emulator.h)
// into another: the limit that a renderer's bytes are measured against.
// Shared by ptybench and vt_limit.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "vt_emulator.h"

namespace vt {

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
