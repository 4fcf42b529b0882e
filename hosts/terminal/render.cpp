// Presenting by difference: the changed cells go in runs of one style, the
// runs of a frame in the order that costs the fewest bytes (the colours in
// force first), each reached by the cheapest cursor move (none, a few glyphs
// rewritten, a carriage return, backspaces, a step, a column, or an absolute
// position), its style sent only when it differs from the one in force and
// then only in what differs, and its glyphs written. A blank shows only its
// background, so it takes the style in force when that has its background.
//
// Colours follow one rule on every theme: the PC's black background is the
// terminal's own background, and grey (7) and white (15) letters on it are the
// terminal's own foreground, white in bold; every other colour is the ANSI
// colour of the attribute. So 07h is the terminal's own colours, a picture
// drawn for a black screen lies on the theme's background with its blanks all
// alike, letters and blanks of one attribute look the same, a coloured box is
// the same box on every theme, and what a program leaves is the terminal's own.
//
// Sequences: CUP "ESC [ r ; c H", CUF "ESC [ n C", CUB "ESC [ n D", CHA
// "ESC [ n G", CR, BS, LF (scrolling at the bottom), SGR "ESC [ ... m" (in
// full after a reset, or only the colours and attributes that change),
// DECTCEM "ESC [ ? 25 h/l" (cursor shown/hidden), DECSCUSR "ESC [ n SP q"
// (1 blinking block, 0 the terminal's own style).
#include "hosts/terminal/render.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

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

// --- the SGR state, and the shortest sequence from one state to another -------------

constexpr uint16_t sgr_bit(int n)
{
    return uint16_t(1u << n);
}

constexpr uint16_t bold_bit = sgr_bit(1), underline_bit = sgr_bit(4), reverse_bit = sgr_bit(7);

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

// The state an attribute is drawn in, made when first asked for.
const render_state::attr_look& look(const render_state& st, uint8_t attr)
{
    render_state::attr_look& l = st.looks[attr];
    if (!l.ready) {
        char seq[40];
        size_t n = full_sequence(attr, st.look_mono == 1, seq);
        l.state = state_of_sequence(seq, n, attr);
        l.blank = blank_look_of(l.state);
        l.ready = true;
    }
    return l;
}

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

// The style a run is drawn in, as the state it leaves and the bytes that
// select it (none when the state in force will do). A run of glyphs takes
// their attribute's state; blanks only need what a blank shows, so the state
// in force does when it shows the same, and a change of background alone
// when that is the difference.
struct style_choice {
    sgr_state state;
    size_t len = 0;
    char seq[40];
};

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

// --- cursor moves --------------------------------------------------------------------

int digits(int n)
{
    return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5;
}

enum class move_kind { none, cr, forward, back, backspaces, column, cr_forward, absolute };

// The cheapest way from where the cursor stands (row or col -1: not known)
// to (row, col), and its bytes: a carriage return, backspaces, a step
// forward or back, a column, a return and a step, or an absolute position.
int move_cost(int from_row, int from_col, int row, int col, move_kind& kind)
{
    kind = move_kind::absolute;
    int best = 3 + digits(row + 1) + (col > 0 ? 1 + digits(col + 1) : 0);
    if (from_row != row || from_col < 0)
        return best;
    auto consider = [&](move_kind k, int cost) {
        if (cost < best) {
            best = cost;
            kind = k;
        }
    };
    if (from_col == col) {
        kind = move_kind::none;
        return 0;
    }
    int n = col > from_col ? col - from_col : from_col - col;
    int step = 3 + (n > 1 ? digits(n) : 0);
    if (col == 0)
        consider(move_kind::cr, 1);
    if (col < from_col) {
        consider(move_kind::backspaces, n);
        consider(move_kind::back, step);
    } else {
        consider(move_kind::forward, step);
    }
    consider(move_kind::column, 3 + (col > 0 ? digits(col + 1) : 0));
    if (col > 0)
        consider(move_kind::cr_forward, 4 + (col > 1 ? digits(col) : 0));
    return best;
}

void append_number(std::string& out, int n)
{
    char buf[12];
    int len = 0;
    do {
        buf[sizeof buf - 1 - size_t(len++)] = char('0' + n % 10);
        n /= 10;
    } while (n > 0 && len < 11);
    out.append(buf + sizeof buf - size_t(len), size_t(len));
}

void append_csi(std::string& out, int n, char final)
{
    out += "\033[";
    if (n > 1)
        append_number(out, n);
    out += final;
}

// The attribute a cell is drawn in: the never-drawn value shows the
// terminal's own colours.
uint8_t draw_attr(const pc::cell& m)
{
    return m == pc::never_drawn ? 0x07 : m.attr;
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

// Blocks of 64 KB and more are pages mapped for them alone, untouched until
// written; smaller ones come zeroed from the heap.
constexpr size_t mapped_block = 65536;

void* untouched_memory(size_t bytes)
{
    if (bytes >= mapped_block) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    void* p = std::calloc(bytes ? bytes : 1, 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void release_untouched(void* p, size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes >= mapped_block)
        ::munmap(p, bytes);
    else
        std::free(p);
}

size_t render_style_sequence(uint8_t attr, bool mono, char* out)
{
    return full_sequence(attr, mono, out);
}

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

void render_move(render_state& st, int row, int col, std::string& out)
{
    move_kind kind;
    move_cost(st.row, st.col, row, col, kind);
    switch (kind) {
    case move_kind::none:
        break;
    case move_kind::cr:
        out += '\r';
        break;
    case move_kind::forward:
        append_csi(out, col - st.col, 'C');
        break;
    case move_kind::back:
        append_csi(out, st.col - col, 'D');
        break;
    case move_kind::backspaces:
        out.append(size_t(st.col - col), '\b');
        break;
    case move_kind::column:
        append_csi(out, col + 1, 'G');
        break;
    case move_kind::cr_forward:
        out += '\r';
        append_csi(out, col, 'C');
        break;
    case move_kind::absolute:
        out += "\033[";
        append_number(out, row + 1);
        if (col > 0) {
            out += ';';
            append_number(out, col + 1);
        }
        out += 'H';
        break;
    }
    st.row = row;
    st.col = col;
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
        for (int c = from; c < to; c++) {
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
