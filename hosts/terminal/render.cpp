// Presenting by difference: the changed cells go in runs of one style, the
// runs of a frame in the order that costs the fewest bytes (the colours in
// force first), each reached by the cheapest cursor move (none, a few glyphs
// rewritten, a carriage return, backspaces, a step, a column, or an absolute
// position), its style sent only when it differs from the one in force and
// then only in what differs, and its glyphs written. A blank shows only its
// background, so it takes the style in force when that has its background.
//
// Sequences: CUP "ESC [ r ; c H", CUF "ESC [ n C", CUB "ESC [ n D", CHA
// "ESC [ n G", CR, BS, LF (scrolling at the bottom), SGR "ESC [ ... m" (in
// full after a reset, or only the colours and attributes that change),
// DECTCEM "ESC [ ? 25 h/l" (cursor shown/hidden), DECSCUSR "ESC [ n SP q"
// (1 blinking block, 0 the terminal's own style). The styles and their
// sequences: render_style.cpp.
#include "hosts/terminal/render.h"
#include "hosts/terminal/render_cursor.h"
#include "hosts/terminal/render_style.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/cp437.h"

namespace terminal {

namespace {

bool is_blank_char(uint8_t ch)
{
    return ch == ' ' || ch == 0x00 || ch == 0xFF;
}

// Glyphs that some terminals draw two columns wide (emoji presentation): the
// cursor position after them is not trusted.
bool risky_width(char32_t cp)
{
    switch (cp) {
    case 0x263A: case 0x263B: case 0x263C: case 0x2665: case 0x2666: case 0x2663:
    case 0x2660: case 0x2640: case 0x2642: case 0x266A: case 0x266B: case 0x203C:
    case 0x2194: case 0x2195:
        return true;
    default:
        return false;
    }
}

// The attribute a cell is drawn in: the never-drawn value shows the
// terminal's own colours.
uint8_t draw_attr(const pc::cell& m)
{
    return m == pc::never_drawn ? 0x07 : m.attr;
}

// The cols cells from row all never drawn (zero bytes: see shown_cell).
bool never_drawn_row(const shown_cell* row, int cols)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(row);
    const size_t n = size_t(cols) * sizeof(shown_cell);
    return n == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, n - 1) == 0);
}

// True when the terminal, showing s, does not yet show the model's cell m.
bool cell_differs(const render_state& st, const shown_cell& s, const pc::cell& m)
{
    switch (s.state) {
    case shown::unknown:
        return !(m == pc::never_drawn);
    case shown::stale:
        return true;
    case shown::known:
        if (is_blank_char(s.ch) && is_blank_char(m.ch))
            return look(st, s.attr).blank != look(st, draw_attr(m)).blank;
        return s.ch != m.ch || !(look(st, s.attr).state == look(st, m.attr).state);
    }
    return true;
}

// True when writing the shown cell's glyph again in the style in force
// leaves it looking as it does.
bool rewrites_alike(const render_state& st, const shown_cell& g)
{
    if (!st.style_known || g.state != shown::known)
        return false;
    if (is_blank_char(g.ch))
        return look(st, g.attr).blank == blank_look_of(st.style);
    return look(st, g.attr).state == st.style;
}

void mark_rows_undone(render_state& st)
{
    std::fill(st.row_done.begin(), st.row_done.end(), uint8_t(0));
    st.rows_undone = st.rows;
}

// Where the cursor stands after drawing the run: the terminal waits to wrap
// after the last column, and after a glyph of uncertain width the column is
// not trusted.
bool ends_known(const render_state& st, const render_state::run& run, const pc::cell* model, bool utf8)
{
    return run.to < st.cols && !(utf8 && risky_width(pc::cp437_to_unicode(model[run.to - 1].ch)));
}

// The bytes of drawing the runs in the order given, glyphs aside (the same
// in every order): the moves and the styles, and the move to the cursor.
int order_cost(const render_state& st0, const frame& f, const render_options& o, const int* order,
               int cursor_row, int cursor_col)
{
    render_state::run const* held = st0.held;
    int row = st0.row, col = st0.col;
    // The style in force, carried in a state of its own.
    struct {
        bool known;
        sgr_state style;
    } now{st0.style_known, st0.style};
    int cost = 0;
    move_kind kind;
    for (int i = 0; i < st0.held_count; i++) {
        const auto& run = held[order[i]];
        cost += move_cost(row, col, run.row, run.from, kind);
        style_choice c;
        choose_style(st0, now.known, now.style, run, o.mono, c);
        cost += int(c.len);
        now.known = true;
        now.style = c.state;
        const pc::cell* model = f.cells + size_t(run.row) * size_t(f.cols);
        if (ends_known(st0, run, model, o.utf8)) {
            row = run.row;
            col = run.to;
        } else {
            row = col = -1;
        }
    }
    if (cursor_row >= 0)
        cost += move_cost(row, col, cursor_row, cursor_col, kind);
    return cost;
}

}  // namespace

bool render_is_plain_blank(const pc::cell& c)
{
    return is_blank_char(c.ch) && c.attr == 0x07;
}

size_t render_glyph(uint8_t ch, bool utf8, char* out)
{
    if (is_blank_char(ch)) {
        out[0] = ' ';
        return 1;
    }
    if (!utf8) {
        out[0] = pc::cp437_to_ascii(ch);
        return 1;
    }
    return pc::utf8_encode(pc::cp437_to_unicode(ch), out);
}

void render_init(render_state& st, int rows, int cols)
{
    st = render_state{};
    st.rows = rows;
    st.cols = cols;
    // Fresh memory: every cell never drawn, and the last frame not known
    // (every row is looked at in full first).
    st.cells.resize(size_t(rows) * size_t(cols));
    st.last.resize(size_t(rows) * size_t(cols));
    st.never_row.assign(size_t(cols), pc::never_drawn);
    st.row_done.assign(size_t(rows), uint8_t(0));
    st.rows_undone = rows;
    st.touched.assign(size_t(rows), render_state::span{});
    st.touched_first = rows;
    st.touched_last = -1;
    static unsigned generations = 0;
    st.generation = ++generations;
}

void render_invalidate(render_state& st)
{
    for (auto& c : st.cells)
        if (c.state == shown::known)
            c.state = shown::stale;
    mark_rows_undone(st);
    st.row = st.col = -1;
    st.style_known = false;
    st.cursor_visible = -1;
    if (st.cursor_shape != 0)
        st.cursor_shape = -1;
}

void render_plain(render_state& st, std::string& out)
{
    if (st.style_known && st.style == sgr_state{})
        return;
    out += "\033[m";
    st.style = sgr_state{};
    st.style_known = true;
}

void render_own_cursor_style(render_state& st, std::string& out)
{
    if (st.cursor_shape == 0)
        return;
    out += "\033[0 q";
    st.cursor_shape = 0;
}

void render_scroll(render_state& st, int n, std::string& out)
{
    if (n <= 0 || st.rows <= 0)
        return;
    // New lines take the colours in force: the terminal's default.
    out += "\033[m";
    st.style = sgr_state{};
    st.style_known = true;
    st.row = st.col = -1;
    render_move(st, st.rows - 1, 0, out);
    int lines = n < st.rows ? n : st.rows;
    for (int i = 0; i < n; i++)
        out += '\n';
    size_t cols = size_t(st.cols);
    size_t keep = size_t(st.rows - lines) * cols;
    for (size_t i = 0; i < keep; i++)
        st.cells[i] = st.cells[i + size_t(lines) * cols];
    for (size_t i = keep; i < st.cells.size(); i++)
        st.cells[i] = shown_cell{shown::known, ' ', 0x07};
    // The terminal's own blank lines came in at the bottom: drawn, as far as
    // the next line of the shell is concerned.
    st.lowest_drawn = st.rows - 1;
    mark_rows_undone(st);
    std::fill(st.touched.begin(), st.touched.end(), render_state::span{0, int16_t(st.cols)});
    st.touched_first = 0;
    st.touched_last = st.rows - 1;
    st.row = st.rows - 1;
    st.col = 0;
}

namespace {

// Draws one run: the cursor brought to it, its style, its glyphs.
void draw_run(render_state& st, const frame& f, const render_options& o, const render_state::run& run,
              std::string& out)
{
    const int r = run.row;
    const pc::cell* model = f.cells + size_t(r) * size_t(f.cols);
    shown_cell* row = st.cells.data() + size_t(r) * size_t(st.cols);
    // Rewriting a few glyphs in between can be cheaper than a cursor move,
    // when they are known and look the same in the style in force.
    if (st.row == r && st.col >= 0 && st.col < run.from && run.from - st.col <= 4 && st.style_known) {
        char fill[16];
        size_t len = 0;
        bool ok = true;
        for (int k = st.col; ok && k < run.from; k++) {
            const shown_cell& g = row[k];
            if (!rewrites_alike(st, g) || cell_differs(st, g, model[k]) ||
                (o.utf8 && risky_width(pc::cp437_to_unicode(g.ch)))) {
                ok = false;
                break;
            }
            len += render_glyph(g.ch, o.utf8, fill + len);
        }
        move_kind kind;
        if (ok && int(len) <= move_cost(st.row, st.col, r, run.from, kind)) {
            out.append(fill, len);
            st.col = run.from;
        }
    }
    render_move(st, r, run.from, out);
    style_choice c;
    choose_style(st, st.style_known, st.style, run, o.mono, c);
    out.append(c.seq, c.len);
    st.style = c.state;
    st.style_known = true;
    for (int col = run.from; col < run.to; col++) {
        const pc::cell& m = model[col];
        if (st.row < 0)
            render_move(st, r, col, out);
        char gb[4];
        out.append(gb, render_glyph(m.ch, o.utf8, gb));
        shown_cell& s = row[col];
        s.state = shown::known;
        s.ch = m.ch;
        s.attr = draw_attr(m);
        st.col = col + 1;
        if (st.col >= st.cols || (o.utf8 && risky_width(pc::cp437_to_unicode(m.ch))))
            st.row = st.col = -1;
    }
    if (r > st.lowest_drawn)
        st.lowest_drawn = r;
    render_state::span& t = st.touched[size_t(r)];
    if (t.from < 0 || run.from < t.from)
        t.from = int16_t(run.from);
    if (run.to > t.to)
        t.to = int16_t(run.to);
    st.touched_first = std::min(st.touched_first, r);
    st.touched_last = std::max(st.touched_last, r);
}

// Draws the held runs in the cheapest of their orders, ending where the
// cursor goes (row -1: hidden).
void draw_held(render_state& st, const frame& f, const render_options& o, int cursor_row, int cursor_col,
               std::string& out)
{
    int n = st.held_count;
    int order[4] = {0, 1, 2, 3}, best[4] = {0, 1, 2, 3};
    if (n > 1) {
        int best_cost = order_cost(st, f, o, order, cursor_row, cursor_col);
        while (std::next_permutation(order, order + n)) {
            int cost = order_cost(st, f, o, order, cursor_row, cursor_col);
            if (cost < best_cost) {
                best_cost = cost;
                std::copy(order, order + n, best);
            }
        }
    }
    for (int i = 0; i < n; i++)
        draw_run(st, f, o, st.held[best[i]], out);
    st.held_count = 0;
}

}  // namespace

void render_frame(render_state& st, const frame& f, const render_options& o, std::string& out)
{
    if (st.look_mono != int(o.mono))
        reset_looks(st, o.mono);
    if (f.scroll > 0)
        render_scroll(st, f.scroll, out);
    int rows = f.rows < st.rows ? f.rows : st.rows;
    int cols = f.cols < st.cols ? f.cols : st.cols;
    if (!f.cursor_visible && st.cursor_visible != 0) {
        // Hidden before drawing, so no cursor flickers over the changes; and
        // hidden even when no cell changes, since the frame wants it gone.
        out += "\033[?25l";
        st.cursor_visible = 0;
    }
    int cursor_row = -1, cursor_col = -1;
    if (f.cursor_visible) {
        cursor_row = f.cursor_row < st.rows ? f.cursor_row : st.rows - 1;
        cursor_col = f.cursor_col < st.cols ? f.cursor_col : st.cols - 1;
        if (cursor_col < 0)
            cursor_row = -1;
    }
    // The changed cells, in runs of one style; the first few are held back
    // to be drawn in their cheapest order, and once there are more the rest
    // are drawn in reading order as they come.
    bool hid_for_drawing = st.cursor_visible != 1;
    bool streaming = false;
    st.held_count = 0;
    render_state::run cur{-1, 0, 0, -1, 0};
    auto flush = [&]() {
        if (cur.row < 0)
            return;
        if (!hid_for_drawing) {
            out += "\033[?25l";
            hid_for_drawing = true;
            st.cursor_visible = 0;
        }
        if (!streaming && st.held_count == 4) {
            draw_held(st, f, o, -1, -1, out);
            streaming = true;
        }
        if (streaming)
            draw_run(st, f, o, cur, out);
        else
            st.held[st.held_count++] = cur;
        cur.row = -1;
    };
    // When the terminal shows every row in full and the written rows are
    // named, only those are visited.
    const bool by_written = f.written_rows && st.rows_undone == 0;
    for (int r = 0; r < rows; r++) {
        if (by_written) {
            const void* next = std::memchr(f.written_rows + r, 1, size_t(rows - r));
            if (!next)
                break;
            r = int(static_cast<const uint8_t*>(next) - f.written_rows);
        }
        const pc::cell* model = f.cells + size_t(r) * size_t(f.cols);
        const uint8_t done = st.row_done[size_t(r)];
        pc::cell* kept = st.last.data() + size_t(r) * size_t(st.cols);
        const pc::cell* last = done == 2 ? st.never_row.data() : kept;
        // A row the terminal shows in full needs a look only at the cells
        // that changed since the last frame, from the first to the last.
        int from = 0, to = cols;
        if (done && f.written_rows && !f.written_rows[r])
            continue;
        if (done) {
            if (std::memcmp(last, model, size_t(cols) * sizeof(pc::cell)) == 0)
                continue;
            // Four cells at a time, then one by one.
            while (to - from >= 4 && std::memcmp(last + from, model + from, 4 * sizeof(pc::cell)) == 0)
                from += 4;
            while (from < to && last[from] == model[from])
                from++;
            while (to - from >= 4 && std::memcmp(last + to - 4, model + to - 4, 4 * sizeof(pc::cell)) == 0)
                to -= 4;
            while (to > from && last[to - 1] == model[to - 1])
                to--;
        }
        const shown_cell* row = st.cells.data() + size_t(r) * size_t(st.cols);
        uint32_t run_look = 0;
        // A first look at a row nobody drew on that the terminal shows as
        // its own text: nothing to draw (the common rows of a first frame).
        const bool untouched = !done && cols == st.cols && never_drawn_row(row, cols) &&
                               std::memcmp(model, st.never_row.data(), size_t(cols) * sizeof(pc::cell)) == 0;
        for (int c = untouched ? to : from; c < to; c++) {
            const pc::cell& m = model[c];
            // The terminal's own text where nobody drew: the common case of
            // a first frame, passed over at once.
            const bool alike = row[c].state == shown::unknown ? m == pc::never_drawn : !cell_differs(st, row[c], m);
            if (alike) {
                if (cur.row >= 0)
                    flush();
                continue;
            }
            const uint8_t attr = draw_attr(m);
            const bool blank = is_blank_char(m.ch);
            const uint32_t blank_look = look(st, attr).blank;
            bool joins = cur.row == r && cur.to == c &&
                         !(o.utf8 && risky_width(pc::cp437_to_unicode(model[c - 1].ch)));
            if (joins) {
                if (blank || cur.attr < 0)
                    joins = blank_look == run_look;
                else
                    joins = look(st, attr).state == look(st, uint8_t(cur.attr)).state;
            }
            if (!joins) {
                flush();
                cur = render_state::run{r, c, c, blank ? -1 : int(attr), attr};
                run_look = blank_look;
            } else if (!blank && cur.attr < 0) {
                cur.attr = attr;
            }
            cur.to = c + 1;
        }
        flush();
        if (!done)
            st.rows_undone--;
        const size_t row_bytes = size_t(cols) * sizeof(pc::cell);
        if (done == 1) {
            std::memcpy(kept + from, model + from, size_t(to - from) * sizeof(pc::cell));
        } else if (cols == st.cols && std::memcmp(model, st.never_row.data(), row_bytes) == 0) {
            st.row_done[size_t(r)] = 2;  // nothing of the program's: `last` stays untouched
        } else {
            // Outside from..to the row was as the model has it already.
            std::memcpy(kept, model, row_bytes);
            st.row_done[size_t(r)] = 1;
        }
    }
    if (!streaming)
        draw_held(st, f, o, cursor_row, cursor_col, out);
    // The cursor's style: only a shape the terminal does not show of itself
    // (a block) is asked for, and only while the cursor shows.
    int shape = f.cursor_shape == 1 && f.cursor_visible && o.cursor_styles ? 1 : 0;
    if (shape == 1 && st.cursor_shape != 1) {
        out += "\033[1 q";
        st.cursor_shape = 1;
    } else if (shape == 0 && f.cursor_visible && st.cursor_shape != 0) {
        render_own_cursor_style(st, out);
    }
    if (cursor_row >= 0) {
        render_move(st, cursor_row, cursor_col, out);
        if (st.cursor_visible != 1) {
            out += "\033[?25h";
            st.cursor_visible = 1;
        }
    }
}

}  // namespace terminal
