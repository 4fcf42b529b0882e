// Presenting by difference: each changed cell is reached by the cheapest cursor
// move (none, a few glyphs rewritten, a forward step, or an absolute position),
// its style is sent only when it differs from the one in force, and its glyph
// is written. A blank shows only its background, so it takes the style in force
// when that has its background.
//
// Colours follow one rule on every theme: the PC's black background is the
// terminal's own background, and grey (7) and white (15) letters on it are the
// terminal's own foreground, white in bold; every other colour is the ANSI
// colour of the attribute. So 07h is the terminal's own colours, a picture
// drawn for a black screen lies on the theme's background with its blanks all
// alike, letters and blanks of one attribute look the same, a coloured box is
// the same box on every theme, and what a program leaves is the terminal's own.
//
// Sequences: CUP "ESC [ r ; c H", CUF "ESC [ n C", CR, LF (scrolling at the
// bottom), SGR "ESC [ ... m", DECTCEM "ESC [ ? 25 h/l" (cursor shown/hidden),
// DECSCUSR "ESC [ n SP q" (1 blinking block, 0 the terminal's own style).
#include "hosts/terminal/render.h"

#include <algorithm>
#include <cstdio>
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

pc::sgr_style style_of(uint8_t attr, bool mono)
{
    return pc::style_for_attr(attr, mono);
}

bool is_default_style(const pc::sgr_style& s, bool mono)
{
    return s == style_of(0x07, mono);
}

// What a blank shows in the style: the terminal's own background (-1), or an
// explicit one; on the monochrome adapter reverse video or an underline.
int blank_look(const pc::sgr_style& s, bool mono)
{
    if (is_default_style(s, mono))
        return -1;
    if (mono)
        return s.reverse ? 1 : s.underline ? 2 : -1;
    return s.bg == 0 ? -1 : s.bg & 7;
}

// The SGR sequence that selects the style from scratch, colours by the rule
// above; out needs 40 bytes. Returns the length.
size_t style_sequence(const pc::sgr_style& s, bool mono, char* out)
{
    if (mono)
        return pc::sgr_sequence(s, out, true);
    int n = std::snprintf(out, 40, "\033[0");
    if (s.bg != 0 || (s.fg & 7) != 7)
        n += std::snprintf(out + n, size_t(40 - n), ";%d", s.fg >= 8 ? 90 + s.fg - 8 : 30 + s.fg);
    else if (s.fg >= 8)
        n += std::snprintf(out + n, size_t(40 - n), ";1");
    if (s.bg != 0)
        n += std::snprintf(out + n, size_t(40 - n), ";%d", 40 + (s.bg & 7));
    if (s.blink)
        n += std::snprintf(out + n, size_t(40 - n), ";5");
    n += std::snprintf(out + n, size_t(40 - n), "m");
    return size_t(n);
}

void append_number(std::string& out, int n)
{
    char buf[12];
    int len = std::snprintf(buf, sizeof buf, "%d", n);
    out.append(buf, size_t(len));
}

void append_style(render_state& st, const pc::sgr_style& s, bool mono, std::string& out)
{
    if (st.style_known && st.style == s)
        return;
    if (is_default_style(s, mono)) {
        out += "\033[0m";
    } else {
        char seq[40];
        out.append(seq, style_sequence(s, mono, seq));
    }
    st.style = s;
    st.style_known = true;
}

// The attribute a cell is drawn in: the never-drawn value shows the
// terminal's own colours.
uint8_t draw_attr(const pc::cell& m)
{
    return m == pc::never_drawn ? 0x07 : m.attr;
}

// True when the terminal, showing s, does not yet show the model's cell m.
bool cell_differs(const shown_cell& s, const pc::cell& m, bool mono)
{
    switch (s.state) {
    case shown::unknown:
        return !(m == pc::never_drawn);
    case shown::stale:
        return true;
    case shown::known:
        if (is_blank_char(s.ch) && is_blank_char(m.ch))
            return blank_look(style_of(s.attr, mono), mono) !=
                   blank_look(style_of(draw_attr(m), mono), mono);
        return s.ch != m.ch || !(style_of(s.attr, mono) == style_of(m.attr, mono));
    }
    return true;
}

// True when writing the shown cell's glyph again in the style in force
// leaves it looking as it does.
bool rewrites_alike(const render_state& st, const shown_cell& g, bool mono)
{
    if (!st.style_known || g.state != shown::known)
        return false;
    pc::sgr_style gs = style_of(g.attr, mono);
    if (is_blank_char(g.ch))
        return blank_look(gs, mono) == blank_look(st.style, mono);
    return gs == st.style;
}

void mark_rows_undone(render_state& st)
{
    std::fill(st.row_done.begin(), st.row_done.end(), uint8_t(0));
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
    st.cells.assign(size_t(rows) * size_t(cols), shown_cell{});
    st.last.assign(size_t(rows) * size_t(cols), pc::never_drawn);
    st.row_done.assign(size_t(rows), uint8_t(0));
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

void render_move(render_state& st, int row, int col, std::string& out)
{
    if (st.row == row && st.col == col)
        return;
    if (st.row == row && st.col >= 0 && col == 0) {
        out += '\r';
    } else if (st.row == row && st.col >= 0 && col > st.col) {
        int n = col - st.col;
        out += "\033[";
        if (n > 1)
            append_number(out, n);
        out += 'C';
    } else {
        out += "\033[";
        append_number(out, row + 1);
        if (col > 0) {
            out += ';';
            append_number(out, col + 1);
        }
        out += 'H';
    }
    st.row = row;
    st.col = col;
}

void render_plain(render_state& st, std::string& out)
{
    if (st.style_known && is_default_style(st.style, false) && is_default_style(st.style, true))
        return;
    out += "\033[0m";
    st.style = pc::sgr_style{};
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
    out += "\033[0m";
    st.style = pc::sgr_style{};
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
    st.row = st.rows - 1;
    st.col = 0;
}

void render_frame(render_state& st, const frame& f, const render_options& o, std::string& out)
{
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
    bool shown_while_drawing = st.cursor_visible == 1;
    bool hid_for_drawing = false;
    for (int r = 0; r < rows; r++) {
        const pc::cell* model = f.cells + size_t(r) * size_t(f.cols);
        pc::cell* last = st.last.data() + size_t(r) * size_t(st.cols);
        // A row the terminal shows in full needs a look only at the cells
        // that changed since the last frame, from the first to the last.
        int from = 0, to = cols;
        if (st.row_done[size_t(r)] && f.written_rows && !f.written_rows[r])
            continue;
        if (st.row_done[size_t(r)]) {
            if (std::memcmp(last, model, size_t(cols) * sizeof(pc::cell)) == 0)
                continue;
            while (from < to && last[from] == model[from])
                from++;
            while (to > from && last[to - 1] == model[to - 1])
                to--;
        }
        shown_cell* row = st.cells.data() + size_t(r) * size_t(st.cols);
        for (int c = from; c < to; c++) {
            const pc::cell& m = model[c];
            shown_cell& s = row[c];
            if (!cell_differs(s, m, o.mono))
                continue;
            if (shown_while_drawing && !hid_for_drawing) {
                out += "\033[?25l";
                hid_for_drawing = true;
                st.cursor_visible = 0;
            }
            const uint8_t attr = draw_attr(m);
            const bool blank = is_blank_char(m.ch);
            pc::sgr_style want = style_of(attr, o.mono);
            // A blank on the terminal's own background needs no colours of
            // its own: when a style is sent for it, it is the plain one.
            if (blank && blank_look(want, o.mono) == -1)
                want = style_of(0x07, o.mono);
            // Reach the cell: rewriting a few glyphs in between can be cheaper
            // than a cursor move, when they are known and look the same in the
            // style in force.
            if (st.row == r && st.col >= 0 && st.col < c && c - st.col <= 4 && st.style_known) {
                std::string fill;
                bool ok = true;
                for (int k = st.col; ok && k < c; k++) {
                    const shown_cell& g = row[k];
                    if (!rewrites_alike(st, g, o.mono) || cell_differs(g, model[k], o.mono) ||
                        (o.utf8 && risky_width(pc::cp437_to_unicode(g.ch)))) {
                        ok = false;
                        break;
                    }
                    char gb[4];
                    fill.append(gb, render_glyph(g.ch, o.utf8, gb));
                }
                int gap = c - st.col;
                size_t step = gap == 1 ? 3 : 4;
                if (ok && fill.size() <= step) {
                    out += fill;
                    st.col = c;
                }
            }
            render_move(st, r, c, out);
            // A blank needs only its background: the style in force will do
            // when it has that background.
            if (!(blank && st.style_known && blank_look(st.style, o.mono) == blank_look(want, o.mono)))
                append_style(st, want, o.mono, out);
            char gb[4];
            size_t n = render_glyph(m.ch, o.utf8, gb);
            out.append(gb, n);
            s.state = shown::known;
            s.ch = m.ch;
            s.attr = attr;
            if (r > st.lowest_drawn)
                st.lowest_drawn = r;
            st.col = c + 1;
            // At the last column the terminal waits to wrap; after a glyph of
            // uncertain width the column is not trusted either.
            if (st.col >= st.cols || (o.utf8 && risky_width(pc::cp437_to_unicode(m.ch))))
                st.row = st.col = -1;
        }
        std::memcpy(last + from, model + from, size_t(to - from) * sizeof(pc::cell));
        st.row_done[size_t(r)] = 1;
    }
    // The cursor's style: only a shape the terminal does not show of itself
    // (a block) is asked for, and only while the cursor shows.
    int shape = f.cursor_shape == 1 && f.cursor_visible && o.cursor_styles ? 1 : 0;
    if (shape == 1 && st.cursor_shape != 1) {
        out += "\033[1 q";
        st.cursor_shape = 1;
    } else if (shape == 0 && f.cursor_visible && st.cursor_shape != 0) {
        render_own_cursor_style(st, out);
    }
    if (f.cursor_visible) {
        int cr = f.cursor_row < st.rows ? f.cursor_row : st.rows - 1;
        int cc = f.cursor_col < st.cols ? f.cursor_col : st.cols - 1;
        if (cr >= 0 && cc >= 0)
            render_move(st, cr, cc, out);
        if (st.cursor_visible != 1) {
            out += "\033[?25h";
            st.cursor_visible = 1;
        }
    }
}

}  // namespace terminal
