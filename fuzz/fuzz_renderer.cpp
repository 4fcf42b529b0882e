// fuzz_renderer: frames of any cells through the terminal renderer, its output
// played on a small model of a terminal (cursor moves, SGR, the deferred wrap
// at the last column, scrolling at the bottom line).
//
// Input: terminal rows and columns, flags (bit 0 UTF-8, bit 1 monochrome), the
// frame's rows and columns relative to the terminal's, then operations:
//   00h-BFh  a cell: two bytes of position, character, attribute
//   C0h-CFh  present: cursor row, column; bit 0 visible, bits 1-2 shape,
//            bit 3 a scroll of (next byte % 4) lines first
//   D0h      the terminal lost what it showed (render_invalidate)
//   D1h      a run of cells: start, count, character, attribute
//   others   present the frame unchanged
// Properties: the output holds no control byte but CR, LF, BS and the escape
// sequences the renderer means to send (CUP, CUF, CUB, CHA, BS, SGR, cursor on/off and
// shape); in UTF-8 every glyph is well formed and no C1 control; without
// UTF-8 every byte is ASCII. After every present each cell the program drew
// shows its glyph in its style, cells never drawn keep the terminal's own
// text, the cursor stands where the frame puts it, and presenting the same
// frame again sends nothing.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hosts/terminal/render.h"
#include "pc/cp437.h"

namespace {

// SGR sequences by number, so that a cell of the model is a few bytes to
// copy and compare; 0 is "none yet".
std::vector<std::string>& sgr_texts()
{
    static std::vector<std::string> texts{""};
    return texts;
}

int sgr_id(const std::string& seq)
{
    static std::unordered_map<std::string, int> ids{{"", 0}};
    auto it = ids.find(seq);
    if (it != ids.end())
        return it->second;
    int id = int(ids.size());
    ids.emplace(seq, id);
    sgr_texts().push_back(seq);
    return id;
}

struct model_cell {
    bool foreign = true;  // the terminal's own text: never written by us
    char32_t cp = 0;
    int sgr = 0;
};

struct model_terminal {
    int rows = 0, cols = 0;
    std::vector<model_cell> cells;
    int row = 0, col = 0;
    bool pending_wrap = false;
    int sgr = 0;  // the SGR state in force (0 unknown), as sgr_id(canonical)
    int fg = -1, bg = -1;
    unsigned flags = 0;
    int visible = -1;

    model_cell& at(int r, int c) { return cells[size_t(r) * size_t(cols) + size_t(c)]; }

    void scroll_up()
    {
        for (int r = 0; r + 1 < rows; r++)
            for (int c = 0; c < cols; c++)
                at(r, c) = at(r + 1, c);
        for (int c = 0; c < cols; c++)
            at(rows - 1, c) = model_cell{false, U' ', sgr};
    }

    void line_feed()
    {
        pending_wrap = false;
        if (row == rows - 1)
            scroll_up();
        else
            row++;
    }
};

// The SGR state after parameters: a reset (0) clears it, colours and
// attributes are added to it. Named by the sequence that selects it from a
// reset, in the palette's order, so that every way to one state is one id;
// parameters after an unknown state leave it unknown.
int sgr_apply(model_terminal& t, const std::vector<int>& p)
{
    bool known = t.sgr != 0 && t.sgr != sgr_id("lost-sgr");
    for (int v : p) {
        if (v == 0) {
            t.fg = t.bg = -1;
            t.flags = 0;
            known = true;
        } else if (v < 10) {
            t.flags |= 1u << v;
        } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
            t.fg = v;
        } else if (v >= 40 && v <= 47) {
            t.bg = v;
        } else {
            known = false;
        }
    }
    if (!known)
        return sgr_id("lost-sgr");
    std::string seq = "\033[0";
    for (int v : {t.fg, t.bg})
        if (v >= 0)
            seq += ";" + std::to_string(v);
    for (int b = 1; b < 10; b++)
        if (t.flags & (1u << b))
            seq += ";" + std::to_string(b);
    return sgr_id(seq + "m");
}

[[noreturn]] void fail(const char* what, const std::string& out, size_t at)
{
    std::fprintf(stderr, "output byte %zu of %zu:", at, out.size());
    for (size_t i = at < 24 ? 0 : at - 24; i < out.size() && i < at + 24; i++)
        std::fprintf(stderr, " %02x", unsigned(uint8_t(out[i])));
    std::fprintf(stderr, "\n");
    fuzz::finding(what);
}

std::vector<int> params_of(const std::string& p)
{
    std::vector<int> v{0};
    for (char ch : p) {
        if (ch == ';')
            v.push_back(0);
        else if (v.back() < 100000)
            v.back() = v.back() * 10 + (ch - '0');
    }
    return v;
}

void play(model_terminal& t, const std::string& out, bool utf8)
{
    size_t i = 0;
    while (i < out.size()) {
        uint8_t b = uint8_t(out[i]);
        if (b == 0x1B) {
            size_t start = i;
            if (i + 1 >= out.size() || out[i + 1] != '[')
                fail("an escape that starts no control sequence", out, i);
            i += 2;
            bool private_mode = i < out.size() && out[i] == '?';
            if (private_mode)
                i++;
            std::string params;
            while (i < out.size() && ((out[i] >= '0' && out[i] <= '9') || out[i] == ';'))
                params += out[i++];
            std::string inter;
            while (i < out.size() && out[i] == ' ')
                inter += out[i++];
            if (i >= out.size())
                fail("a control sequence cut off at the end of the output", out, start);
            char final = out[i++];
            std::vector<int> p = params_of(params);
            if (private_mode) {
                if (params != "25" || (final != 'h' && final != 'l'))
                    fail("an unexpected private control sequence", out, start);
                t.visible = final == 'h';
            } else if (inter == " " && final == 'q') {
                if (params != "1" && params != "0")
                    fail("an unexpected cursor shape", out, start);
            } else if (!inter.empty()) {
                fail("an unexpected control sequence", out, start);
            } else if (final == 'H') {
                int r = p[0] > 0 ? p[0] : 1, c = p.size() > 1 && p[1] > 0 ? p[1] : 1;
                t.row = r - 1 < t.rows ? r - 1 : t.rows - 1;
                t.col = c - 1 < t.cols ? c - 1 : t.cols - 1;
                t.pending_wrap = false;
            } else if (final == 'C') {
                int n = p[0] > 0 ? p[0] : 1;
                t.col = t.col + n < t.cols ? t.col + n : t.cols - 1;
                t.pending_wrap = false;
            } else if (final == 'D') {
                int n = p[0] > 0 ? p[0] : 1;
                if (t.pending_wrap)
                    fail("a step back from the wrap", out, start);
                t.col = t.col - n > 0 ? t.col - n : 0;
            } else if (final == 'G') {
                int c = p[0] > 0 ? p[0] : 1;
                t.col = c - 1 < t.cols ? c - 1 : t.cols - 1;
                t.pending_wrap = false;
            } else if (final == 'm') {
                t.sgr = sgr_apply(t, p);
            } else {
                fail("an unexpected control sequence", out, start);
            }
            continue;
        }
        if (b == '\r') {
            t.col = 0;
            t.pending_wrap = false;
            i++;
            continue;
        }
        if (b == '\n') {
            t.line_feed();
            i++;
            continue;
        }
        if (b == '\b') {
            if (t.pending_wrap)
                fail("a backspace at the wrap", out, i);
            if (t.col > 0)
                t.col--;
            i++;
            continue;
        }
        if (b < 0x20 || b == 0x7F)
            fail("a control byte in the output", out, i);
        char32_t cp = b;
        size_t len = 1;
        if (b >= 0x80) {
            if (!utf8)
                fail("a byte of 128 or more without UTF-8", out, i);
            int n = pc::utf8_decode(reinterpret_cast<const uint8_t*>(out.data()) + i,
                                    out.size() - i, cp);
            if (n <= 0)
                fail("a glyph that is not well-formed UTF-8", out, i);
            len = size_t(n);
            if (cp >= 0x80 && cp <= 0x9F)
                fail("a C1 control character in the output", out, i);
        }
        if (t.sgr == 0)
            fail("a glyph written before any colours were set", out, i);
        if (t.pending_wrap) {
            t.col = 0;
            t.line_feed();
        }
        t.at(t.row, t.col) = model_cell{false, cp, t.sgr};
        if (t.col == t.cols - 1)
            t.pending_wrap = true;
        else
            t.col++;
        i += len;
    }
}

// The SGR sequence an attribute is drawn in, as a number (sgr_id).
int sgr_for(uint8_t attr, bool mono)
{
    static int known[2][256] = {};
    int& id = known[mono][attr];
    if (id == 0) {
        // The colours in full, as from an unknown state; every shorter way
        // the renderer takes must end in the same state.
        char seq[40];
        model_terminal fresh;
        fresh.sgr = sgr_id("\033[0m");
        size_t n = terminal::render_style_sequence(attr, mono, seq);
        id = sgr_apply(fresh, params_of(std::string(seq + 2, n - 3)));
    }
    return id;
}

// What a blank shows under an SGR sequence: its background (49 the
// terminal's own) and reverse video or an underline, as a number too.
int blank_look(int sgr)
{
    static std::vector<int> known;
    if (size_t(sgr) < known.size() && known[size_t(sgr)] != 0)
        return known[size_t(sgr)];
    const std::string seq = sgr_texts()[size_t(sgr)];
    std::string bg = "49", extra;
    std::vector<int> p = params_of(seq.size() > 3 ? seq.substr(2, seq.size() - 3) : "");
    for (int v : p) {
        if (v >= 40 && v <= 49)
            bg = std::to_string(v);
        else if (v == 4 || v == 7)
            extra += std::to_string(v);
    }
    int look = sgr_id("look " + bg + "/" + extra);
    if (known.size() <= size_t(sgr))
        known.resize(size_t(sgr) + 1, 0);
    known[size_t(sgr)] = look;
    return look;
}

char32_t glyph_of(uint8_t ch, bool utf8)
{
    static char32_t known[2][256] = {};
    static bool done[2][256] = {};
    if (done[utf8][ch])
        return known[utf8][ch];
    char g[4];
    size_t n = terminal::render_glyph(ch, utf8, g);
    char32_t cp = uint8_t(g[0]);
    if (utf8 && pc::utf8_decode(reinterpret_cast<const uint8_t*>(g), n, cp) <= 0)
        fuzz::finding("render_glyph gave malformed UTF-8");
    done[utf8][ch] = true;
    known[utf8][ch] = cp;
    return cp;
}

void check(model_terminal& t, const terminal::frame& f, bool utf8, bool mono)
{
    const int plain = sgr_id("\033[0m");
    int rows = f.rows < t.rows ? f.rows : t.rows, cols = f.cols < t.cols ? f.cols : t.cols;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++) {
            const pc::cell& m = f.cells[size_t(r) * size_t(f.cols) + size_t(c)];
            const model_cell& s = t.at(r, c);
            if (m == pc::never_drawn) {
                if (!s.foreign && (s.cp != U' ' || blank_look(s.sgr) != blank_look(plain))) {
                    std::fprintf(stderr, "cell %d,%d\n", r, c);
                    fuzz::finding("a cell given back shows something else than the terminal's own");
                }
                continue;
            }
            char32_t want = glyph_of(m.ch, utf8);
            bool alike = want == U' ' ? blank_look(s.sgr) == blank_look(sgr_for(m.attr, mono))
                                      : s.sgr == sgr_for(m.attr, mono);
            if (s.foreign || s.cp != want || !alike) {
                std::fprintf(stderr, "cell %d,%d: %02x/%02x shown as U+%04X %s\n", r, c, m.ch,
                             m.attr, unsigned(s.cp), s.foreign ? "(never drawn)" : "");
                fuzz::finding("a cell does not show its glyph in its style");
            }
        }
    if (f.cursor_visible) {
        int cr = f.cursor_row < t.rows ? f.cursor_row : t.rows - 1;
        int cc = f.cursor_col < t.cols ? f.cursor_col : t.cols - 1;
        if (t.row != cr || t.col != cc || t.pending_wrap || t.visible != 1)
            fuzz::finding("the cursor is not where the frame puts it");
    } else if (t.visible != 0) {
        fuzz::finding("the cursor shows while the frame hides it");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set-up bytes the input lacks count as 0, so that even the shortest
    // input reaches the code under test.
    uint8_t head[5] = {};
    if (size < sizeof head) {
        std::memcpy(head, data, size);
        data = head;
        size = sizeof head;
    }
    const int rows = 1 + data[0] % 40, cols = 1 + data[1] % 100;
    const bool utf8 = data[2] & 1, mono = data[2] & 2;
    int frows = rows + data[3] % 7 - 3, fcols = cols + data[4] % 7 - 3;
    if (frows < 1)
        frows = 1;
    if (fcols < 1)
        fcols = 1;
    std::vector<pc::cell> cells(size_t(frows) * size_t(fcols), pc::never_drawn);

    terminal::render_state st;
    terminal::render_init(st, rows, cols);
    terminal::render_options o;
    o.utf8 = utf8;
    o.mono = mono;
    model_terminal t;
    t.rows = rows;
    t.cols = cols;
    t.cells.assign(size_t(rows) * size_t(cols), model_cell{});

    terminal::frame f;
    f.cells = cells.data();
    f.rows = frows;
    f.cols = fcols;
    // Whether the frame or the model changed since the last check: when
    // neither did and the renderer sends nothing, the check would look at
    // the same two screens again.
    bool changed = true;
    std::string out;
    auto present = [&](int scroll) {
        f.scroll = scroll;
        out.clear();
        terminal::render_frame(st, f, o, out);
        if (changed || !out.empty()) {
            play(t, out, utf8);
            check(t, f, utf8, mono);
        }
        changed = false;
        f.scroll = 0;
    };

    size_t i = 5;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        uint8_t op = next();
        if (op < 0xC0) {
            size_t pos = (size_t(op) << 8 | next()) % cells.size();
            cells[pos].ch = next();
            cells[pos].attr = next();
            changed = true;
        } else if (op < 0xD0) {
            f.cursor_row = next() % (frows + 2);
            f.cursor_col = next() % (fcols + 2);
            f.cursor_visible = op & 1;
            changed = true;
            f.cursor_shape = (op >> 1) & 3;
            if (f.cursor_shape == 3)
                f.cursor_shape = 0;
            int scroll = (op & 8) ? next() % 4 : 0;
            if (scroll > 0) {
                // The program's screen moved up too, blank lines entering.
                size_t keep = cells.size() - std::min(cells.size(), size_t(scroll) * size_t(fcols));
                for (size_t k = 0; k < keep; k++)
                    cells[k] = cells[k + cells.size() - keep];
                for (size_t k = keep; k < cells.size(); k++)
                    cells[k] = pc::blank_cell;
            }
            present(scroll);
        } else if (op == 0xD0) {
            terminal::render_invalidate(st);
            // What the terminal showed of ours may be gone.
            for (auto& c : t.cells)
                if (!c.foreign)
                    c = model_cell{false, U'?', sgr_id("lost")};
            t.sgr = sgr_id("lost-sgr");
            changed = true;
        } else if (op == 0xD1) {
            size_t start = next() % cells.size(), count = next();
            uint8_t ch = next(), attr = next();
            for (size_t k = start; k < cells.size() && k < start + count; k++)
                cells[k] = pc::cell{ch, attr};
            changed = true;
        } else {
            present(0);
        }
    }
    present(0);
    std::string again;
    terminal::render_frame(st, f, o, again);
    if (!again.empty())
        fail("presenting the same frame again sends bytes", again, 0);
    return 0;
}
