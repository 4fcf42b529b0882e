// The terminal host's renderer, checked through a small terminal emulator:
// what it shows equals the cells, an unchanged screen costs nothing, text the
// host never drew survives, scrolls move it, and no control byte of a cell
// ever reaches the terminal.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hosts/terminal/render.h"
#include "pc/cp437.h"
#include "pc/palette.h"

namespace {

using terminal::frame;
using terminal::render_options;
using terminal::render_state;

// Enough of a VT terminal for what the renderer sends: CUP, CUF, CUB, CHA,
// CR, BS, LF with scrolling, SGR, cursor show/hide and shape, UTF-8 glyphs.
// The SGR in force is kept as the parameters that select it from a reset,
// in the palette's order ("0;97;40"), however the renderer got there.
struct emulator {
    int rows, cols;
    std::vector<char32_t> text;
    std::vector<std::string> sgr;  // the SGR parameters in force when written
    int row = 0, col = 0;
    bool pending_wrap = false;
    bool cursor_shown = true;
    std::string current = "0";
    int fg = -1, bg = -1;
    unsigned flags = 0;
    std::string bad;  // anything the emulator did not understand

    emulator(int r, int c) : rows(r), cols(c), text(size_t(r * c), U' '), sgr(size_t(r * c), "0") {}

    void line_feed()
    {
        if (row < rows - 1) {
            row++;
            return;
        }
        text.erase(text.begin(), text.begin() + cols);
        text.insert(text.end(), size_t(cols), U' ');
        sgr.erase(sgr.begin(), sgr.begin() + cols);
        sgr.insert(sgr.end(), size_t(cols), "0");
    }

    void feed(const std::string& bytes)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
        size_t n = bytes.size();
        size_t i = 0;
        while (i < n) {
            uint8_t b = p[i];
            if (b == 0x1B) {
                if (i + 1 >= n || p[i + 1] != '[') {
                    bad += "lone ESC;";
                    i++;
                    continue;
                }
                size_t j = i + 2;
                std::string params;
                while (j < n && ((p[j] >= 0x30 && p[j] <= 0x3F) || p[j] == ' '))
                    params += char(p[j++]);
                if (j >= n) {
                    bad += "cut CSI;";
                    break;
                }
                char final = char(p[j]);
                csi(params, final);
                i = j + 1;
                continue;
            }
            if (b == '\r') {
                col = 0;
                pending_wrap = false;
                i++;
                continue;
            }
            if (b == '\n') {
                line_feed();
                pending_wrap = false;
                i++;
                continue;
            }
            if (b == '\b') {
                if (pending_wrap)
                    bad += "backspace at the wrap;";
                else if (col > 0)
                    col--;
                i++;
                continue;
            }
            if (b < 0x20 || b == 0x7F) {
                bad += "control " + std::to_string(b) + ";";
                i++;
                continue;
            }
            char32_t cp;
            int len = pc::utf8_decode(p + i, n - i, cp);
            if (len <= 0) {
                bad += "bad utf8;";
                i++;
                continue;
            }
            i += size_t(len);
            if (pending_wrap) {
                col = 0;
                line_feed();
                pending_wrap = false;
            }
            text[size_t(row * cols + col)] = cp;
            sgr[size_t(row * cols + col)] = current;
            if (col == cols - 1)
                pending_wrap = true;
            else
                col++;
        }
    }

    void csi(const std::string& params, char final)
    {
        pending_wrap = false;
        std::vector<int> v;
        int cur = -1;
        for (char ch : params) {
            if (ch >= '0' && ch <= '9')
                cur = (cur < 0 ? 0 : cur * 10) + (ch - '0');
            else if (ch == ';') {
                v.push_back(cur);
                cur = -1;
            }
        }
        v.push_back(cur);
        auto arg = [&](size_t k, int def) { return k < v.size() && v[k] >= 0 ? v[k] : def; };
        switch (final) {
        case 'H':
            row = std::min(arg(0, 1), rows) - 1;
            col = std::min(arg(1, 1), cols) - 1;
            break;
        case 'C':
            col = std::min(col + arg(0, 1), cols - 1);
            break;
        case 'D':
            col = std::max(col - arg(0, 1), 0);
            break;
        case 'G':
            col = std::min(arg(0, 1), cols) - 1;
            break;
        case 'm':
            for (size_t k = 0; k < v.size(); k++) {
                int p = v[k] < 0 ? 0 : v[k];
                if (p == 0) {
                    fg = bg = -1;
                    flags = 0;
                } else if (p < 10) {
                    flags |= 1u << p;
                } else if ((p >= 30 && p <= 37) || (p >= 90 && p <= 97)) {
                    fg = p;
                } else if (p >= 40 && p <= 47) {
                    bg = p;
                } else {
                    bad += "SGR " + std::to_string(p) + ";";
                }
            }
            current = "0";
            for (int p : {fg, bg})
                if (p >= 0)
                    current += ";" + std::to_string(p);
            for (int b = 1; b < 10; b++)
                if (flags & (1u << b))
                    current += ";" + std::to_string(b);
            break;
        case 'h':
        case 'l':
            if (params == "?25")
                cursor_shown = final == 'h';
            else
                bad += "mode " + params + ";";
            break;
        case 'q':
            break;
        default:
            bad += std::string("CSI ") + final + ";";
        }
    }

    char32_t at(int r, int c) const { return text[size_t(r * cols + c)]; }
};

struct screen {
    int rows, cols;
    std::vector<pc::cell> cells;
    // As the terminal host starts: nothing written yet.
    screen(int r, int c) : rows(r), cols(c), cells(size_t(r * c), pc::never_drawn) {}
    pc::cell& at(int r, int c) { return cells[size_t(r * cols + c)]; }
    void put(int r, int c, const char* s, uint8_t attr)
    {
        for (; *s && c < cols; s++, c++)
            at(r, c) = {uint8_t(*s), attr};
    }
    frame make(int cr = 0, int cc = 0, bool visible = false, int scroll = 0) const
    {
        frame f;
        f.cells = cells.data();
        f.rows = rows;
        f.cols = cols;
        f.cursor_row = cr;
        f.cursor_col = cc;
        f.cursor_visible = visible;
        f.scroll = scroll;
        return f;
    }
};

std::string render(render_state& st, const frame& f, const render_options& o = {})
{
    std::string out;
    terminal::render_frame(st, f, o, out);
    return out;
}

char32_t glyph(uint8_t ch)
{
    return ch == 0 || ch == 0xFF ? U' ' : pc::cp437_to_unicode(ch);
}

// Every parameter of every SGR sequence in the bytes.
std::vector<int> sgr_params(const std::string& bytes)
{
    std::vector<int> out;
    for (size_t at = bytes.find("\033["); at != std::string::npos; at = bytes.find("\033[", at + 1)) {
        size_t end = bytes.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || bytes[end] != 'm')
            continue;
        int v = 0;
        for (size_t i = at + 2; i <= end; i++) {
            if (bytes[i] == ';' || bytes[i] == 'm') {
                out.push_back(v);
                v = 0;
            } else {
                v = v * 10 + (bytes[i] - '0');
            }
        }
    }
    return out;
}

// The SGR that the terminal shows the attribute in, as parameters. Colour:
// the PC's black background is the terminal's own (no 4x), grey and white
// letters on it the terminal's own foreground, white in bold; monochrome: the
// palette's looks.
std::string expected_sgr(uint8_t attr, bool mono)
{
    pc::sgr_style s = pc::style_for_attr(attr, mono);
    if (s == pc::style_for_attr(0x07, mono))
        return "0";
    if (mono) {
        char seq[40];
        size_t n = pc::sgr_sequence(s, seq, mono);
        return std::string(seq + 2, n - 3);
    }
    std::string p = "0";
    const int fg = pc::cga_to_ansi(attr & 15), bg = pc::cga_to_ansi((attr >> 4) & 7);
    if (bg != 0 || (fg & 7) != 7)
        p += ";" + std::to_string(fg >= 8 ? 90 + fg - 8 : 30 + fg);
    else if (fg == 15)
        p += ";1";
    if (bg != 0)
        p += ";" + std::to_string(40 + bg);
    if (attr & 0x80)
        p += ";5";
    return p;
}

// What a blank shows under the SGR parameters: the background ("49" for the
// terminal's own), and in monochrome reverse video or an underline.
std::string blank_look(const std::string& sgr)
{
    std::string bg = "49", extra;
    size_t at = 0;
    while (at <= sgr.size()) {
        size_t end = sgr.find(';', at);
        if (end == std::string::npos)
            end = sgr.size();
        std::string p = sgr.substr(at, end - at);
        if (p.size() == 2 && p[0] == '4')
            bg = p;
        else if (p == "4" || p == "7")
            extra += p;
        at = end + 1;
    }
    return bg + "/" + extra;
}

std::string blank_look_of(uint8_t attr, bool mono)
{
    return blank_look(expected_sgr(attr, mono));
}

TEST(TerminalRender, ShowsTheCellsAndAnUnchangedScreenCostsNothing)
{
    render_state st;
    terminal::render_init(st, 5, 20);
    screen s(5, 20);
    EXPECT_EQ(render(st, s.make()), "\033[?25l");  // only the cursor's state is news
    EXPECT_EQ(render(st, s.make()), "");

    s.put(1, 3, "Hello", 0x1E);
    s.put(2, 0, "\x01\x02\x07\x0a\x1b\xdb\xb3", 0x4F);  // control bytes show as glyphs
    s.at(4, 19) = {'Z', 0x8C};
    emulator t(5, 20);
    t.feed("\033[?25l");
    std::string bytes = render(st, s.make());
    t.feed(bytes);
    EXPECT_EQ(t.bad, "");
    for (int r = 0; r < 5; r++)
        for (int c = 0; c < 20; c++) {
            const pc::cell& m = s.at(r, c);
            EXPECT_EQ(t.at(r, c), glyph(m.ch)) << r << "," << c;
            if (!(m == pc::never_drawn)) {
                EXPECT_EQ(t.sgr[size_t(r * 20 + c)], expected_sgr(m.attr, false)) << r << "," << c;
            }
        }
    EXPECT_EQ(render(st, s.make()), "");

    // One changed cell: a cursor move, maybe a colour, one glyph.
    s.at(1, 5) = {'L', 0x1E};
    bytes = render(st, s.make());
    t.feed(bytes);
    EXPECT_LE(bytes.size(), 20u) << bytes;  // move 6, colour up to 11, glyph 1
    EXPECT_EQ(t.at(1, 5), U'L');

    // The cursor is shown where the frame puts it.
    bytes = render(st, s.make(3, 7, true));
    t.feed(bytes);
    EXPECT_TRUE(t.cursor_shown);
    EXPECT_EQ(t.row, 3);
    EXPECT_EQ(t.col, 7);
}

TEST(TerminalRender, HidingTheCursorOverAnUnchangedScreenHidesIt)
{
    render_state st;
    terminal::render_init(st, 5, 13);
    screen s(5, 13);
    emulator t(5, 13);
    t.feed(render(st, s.make(0, 0, true)));
    EXPECT_TRUE(t.cursor_shown);
    t.feed(render(st, s.make(0, 0, false)));  // no cell differs
    EXPECT_FALSE(t.cursor_shown);
    EXPECT_EQ(render(st, s.make(0, 0, false)), "");
}

TEST(TerminalRender, WrittenCellsShowBlanksIncludedAndGivenBackCellsShowTheTerminalsText)
{
    render_state st;
    terminal::render_init(st, 4, 30);
    emulator t(4, 30);
    t.feed("\033[1Hearlier output line one\033[2Hline two of it\033[3Hthird line of it");
    screen s(4, 30);
    screen saved = s;  // what a program saves before it draws
    s.put(1, 10, "PROMPT", 0x0F);
    s.put(0, 2, "    ", 0x07);  // blanks in 07h: written, so drawn
    s.put(2, 0, "  ", 0x1F);    // blanks in colour
    s.put(2, 3, "  ", 0x0F);    // blanks on black in another foreground
    t.feed(render(st, s.make()));
    EXPECT_EQ(t.at(0, 0), U'e');  // never written
    EXPECT_EQ(t.at(0, 2), U' ');
    EXPECT_EQ(t.at(0, 6), U'r');
    EXPECT_EQ(t.at(1, 0), U'l');  // row 1 left of the prompt
    EXPECT_EQ(t.at(1, 10), U'P');
    EXPECT_EQ(t.at(2, 0), U' ');
    EXPECT_EQ(t.at(2, 2), U'i');
    EXPECT_EQ(t.at(2, 3), U' ');
    EXPECT_EQ(t.at(2, 6), U'l');
    // The program gives back what it saved: where it drew, a blank in the
    // terminal's colours (the text there is gone); elsewhere the terminal's text.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 30; c++)
            s.at(r, c) = saved.at(r, c);
    t.feed(render(st, s.make()));
    for (int c : {10, 15})
        EXPECT_EQ(t.at(1, c), U' ') << c;
    EXPECT_EQ(blank_look(t.sgr[size_t(1 * 30 + 10)]), "49/");
    EXPECT_EQ(t.at(1, 0), U'l');
    EXPECT_EQ(t.at(1, 5), U't');
    EXPECT_EQ(t.at(2, 7), U'i');
    EXPECT_EQ(t.bad, "");
    EXPECT_EQ(render(st, s.make()), "");
}

TEST(TerminalRender, ScrollsMoveTheTerminalsOwnText)
{
    render_state st;
    terminal::render_init(st, 4, 10);
    emulator t(4, 10);
    t.feed("\033[1Htop\033[2Hsecond");
    screen s(4, 10);
    s.put(3, 0, "drawn", 0x0A);
    t.feed(render(st, s.make()));
    // The program's screen scrolls up one row (as the BIOS teletype does).
    s.cells.erase(s.cells.begin(), s.cells.begin() + 10);
    s.cells.insert(s.cells.end(), 10, pc::blank_cell);
    s.put(3, 0, "next", 0x07);
    t.feed(render(st, s.make(0, 0, false, 1)));
    EXPECT_EQ(t.at(0, 0), U's');  // "second" moved up to the top
    EXPECT_EQ(t.at(2, 0), U'd');
    EXPECT_EQ(t.at(3, 0), U'n');
    EXPECT_EQ(t.bad, "");
    EXPECT_EQ(render(st, s.make()), "");
}

// Letters and blanks of one attribute look the same: on the PC's black the
// terminal's own background, every other background explicit.
TEST(TerminalRender, OneAttributeOneLook)
{
    for (bool mono : {false, true}) {
        render_options o;
        o.mono = mono;
        for (uint8_t attr : {0x07, 0x0F, 0x1E, 0x70, 0x4F, 0x00, 0x87, 0x01, 0x08, 0x17}) {
            render_state st;
            terminal::render_init(st, 1, 20);
            emulator t(1, 20);
            screen s(1, 20);
            s.put(0, 2, "  ab  cd  ", attr);
            t.feed(render(st, s.make(), o));
            ASSERT_EQ(t.bad, "");
            std::string letters = t.sgr[4];
            EXPECT_EQ(letters, expected_sgr(attr, mono)) << int(attr) << " mono " << mono;
            EXPECT_EQ(t.sgr[8], letters);
            for (int c : {2, 3, 6, 7, 10, 11})
                EXPECT_EQ(blank_look(t.sgr[size_t(c)]), blank_look(letters))
                    << "attr " << int(attr) << " mono " << mono << " col " << c;
            if (!mono) {
                EXPECT_EQ(blank_look(letters) == "49/", (attr & 0x70) == 0) << int(attr);
            }
        }
    }
}

// The one colour rule, as the bytes show it: the PC's black background is the
// terminal's own, grey and white letters on it the terminal's own foreground
// (white in bold), so a picture drawn for a black screen reads as one picture
// on a light theme too; other colours are the attribute's ANSI colours.
// From the terminal's unknown colours each is sent in full, after a reset.
TEST(TerminalRender, TheColourRule)
{
    const std::pair<uint8_t, const char*> cases[] = {
        {0x07, "\033[m"},       {0x0F, "\033[0;1m"},    {0x0E, "\033[0;93m"},
        {0x00, "\033[0;30m"},   {0x08, "\033[0;90m"},   {0x87, "\033[0;5m"},
        {0x8F, "\033[0;1;5m"},  {0x89, "\033[0;94;5m"}, {0x1F, "\033[0;97;44m"},
        {0x17, "\033[0;37;44m"}, {0x70, "\033[0;30;47m"}, {0x4E, "\033[0;93;41m"},
    };
    for (const auto& [attr, want] : cases) {
        render_state st;
        terminal::render_init(st, 1, 4);
        screen s(1, 4);
        s.put(0, 0, "x", attr);
        std::string bytes = render(st, s.make());
        EXPECT_NE(bytes.find(std::string(want) + "x"), std::string::npos)
            << "attr " << int(attr) << ": " << bytes;
    }
}

// The bytes of one present, after a first frame that drew "ab" in 1Eh at the
// start of row 0 (the terminal's cursor stands after it, in that style).
TEST(TerminalRender, TheBytesOfAPresent)
{
    struct change {
        int col;
        const char* text;
        uint8_t attr;
    };
    struct row {
        const char* what;
        std::vector<change> changes;
        std::string bytes;
    } const cases[] = {
        {"nothing new", {}, ""},
        {"the next cell, same attribute", {{2, "c", 0x1E}}, "c"},
        {"a run of one attribute with blanks in it: one colour", {{2, "c d  e", 0x1E}}, "c d  e"},
        {"blanks of another foreground on the same background: no colour",
         {{2, "   ", 0x1A}}, "   "},
        {"a letter of another foreground: only the foreground", {{2, "x", 0x1A}}, "\033[92mx"},
        {"blanks in 07h over never-drawn cells are drawn", {{2, "  ", 0x07}}, "\033[m  "},
        {"a blank on black in 0Fh is a plain blank", {{2, " ", 0x0F}}, "\033[m "},
        {"letters in 0Fh: the terminal's own foreground in bold", {{2, "k", 0x0F}}, "\033[0;1mk"},
        {"a blank on red after them: only the background", {{2, "k", 0x0F}, {3, " ", 0x47}}, "\033[0;1mk\033[41m "},
        {"never drawn over never drawn sends nothing", {{5, "\0", 0x07}}, ""},
        {"a glyph two cells on is rewritten over the gap",
         {{3, "x", 0x1E}}, "\033[Cx"},
        {"the drawn cell given back: a blank in the terminal's colours",
         {{1, "\0", 0x07}}, "\b\033[m "},
        {"the first cell of the row: a carriage return", {{0, "q", 0x1E}}, "\rq"},
        {"further on: a forward step", {{20, "z", 0x1E}}, "\033[18Cz"},
        {"another row", {{40 + 3, "q", 0x1E}}, "\033[2;4Hq"},
        {"the run in the colours in force first, then back for the other",
         {{10, "x", 0x1E}, {5, "w", 0x4F}}, "\033[8Cx\033[6D\033[97;41mw"},
    };
    for (const auto& k : cases) {
        render_state st;
        terminal::render_init(st, 2, 40);
        screen s(2, 40);
        s.put(0, 0, "ab", 0x1E);
        render(st, s.make());
        for (const auto& ch : k.changes) {
            int r = ch.col / 40, c = ch.col % 40;
            if (ch.text[0] == 0)
                s.at(r, c) = pc::never_drawn;
            else
                s.put(r, c, ch.text, ch.attr);
        }
        std::string bytes = render(st, s.make());
        EXPECT_EQ(bytes, k.bytes) << k.what;
    }
}

// The cursor's style is sent only for a shape the terminal does not show of
// itself, while the cursor shows, on a terminal that takes it; and the
// terminal's own style comes back.
TEST(TerminalRender, CursorStyleOnlyWhenAskedFor)
{
    struct row {
        const char* what;
        bool styles;
        std::vector<std::pair<int, bool>> frames;  // shape, visible
        std::vector<std::string> want;             // style sequence of each frame ("" none)
    } const cases[] = {
        {"the normal cursor", true, {{0, true}, {0, false}, {0, true}}, {"", "", ""}},
        {"a hidden block", true, {{1, false}, {1, false}}, {"", ""}},
        {"a block, then back", true, {{1, true}, {1, true}, {0, true}}, {"\033[1 q", "", "\033[0 q"}},
        {"a block on a terminal without styles", false, {{1, true}, {0, true}}, {"", ""}},
    };
    for (const auto& k : cases) {
        render_options o;
        o.cursor_styles = k.styles;
        render_state st;
        terminal::render_init(st, 2, 10);
        screen s(2, 10);
        for (size_t i = 0; i < k.frames.size(); i++) {
            frame f = s.make(1, 1, k.frames[i].second);
            f.cursor_shape = k.frames[i].first;
            std::string bytes = render(st, f, o);
            size_t q = bytes.find(" q");
            std::string got = q == std::string::npos ? "" : bytes.substr(bytes.rfind('\033', q), q + 2 - bytes.rfind('\033', q));
            EXPECT_EQ(got, k.want[i]) << k.what << " frame " << i;
        }
        std::string end;
        terminal::render_own_cursor_style(st, end);
        EXPECT_EQ(end, "") << k.what << ": the style was given back already";
    }
}

TEST(TerminalRender, RandomChangesAlwaysLeaveTheTerminalEqualToTheCells)
{
    std::mt19937 rng(11);
    for (bool utf8 : {true, false}) {
        for (bool mono : {false, true}) {
            render_options o;
            o.utf8 = utf8;
            o.mono = mono;
            render_state st;
            terminal::render_init(st, 6, 17);
            emulator t(6, 17);
            for (int r = 0; r < 6; r++)  // the terminal's own text
                t.feed("\033[" + std::to_string(r + 1) + "Hearlier output he");
            screen s(6, 17);
            std::vector<bool> written(6 * 17, false);  // shown by a present
            for (int step = 0; step < 300; step++) {
                int changes = int(rng() % 12);
                for (int k = 0; k < changes; k++) {
                    int r = int(rng() % 6), c = int(rng() % 17);
                    pc::cell v{uint8_t(rng()), uint8_t(rng() % 4 ? rng() : 0x07)};
                    if (rng() % 5 == 0)
                        v = pc::never_drawn;  // a restore
                    s.at(r, c) = v;
                }
                bool visible = rng() % 2;
                std::string bytes = render(st, s.make(int(rng() % 6), int(rng() % 17), visible), o);
                for (unsigned char b : bytes) {
                    if (!utf8) {
                        ASSERT_LT(b, 0x80);
                    }
                    ASSERT_TRUE(b >= 0x20 || b == 0x1B || b == '\r' || b == '\n' || b == '\b') << int(b);
                }
                t.feed(bytes);
                ASSERT_EQ(t.bad, "");
                // Where a present showed a written cell, the terminal's own text is gone.
                for (size_t i = 0; i < s.cells.size(); i++)
                    if (!(s.cells[i] == pc::never_drawn))
                        written[i] = true;
                for (int r = 0; r < 6; r++)
                    for (int c = 0; c < 17; c++) {
                        const pc::cell& m = s.at(r, c);
                        const std::string& sgr = t.sgr[size_t(r * 17 + c)];
                        if (!written[size_t(r * 17 + c)]) {
                            ASSERT_EQ(t.at(r, c), char32_t(std::string("earlier output he")[size_t(c)]));
                            continue;
                        }
                        char32_t want = utf8 ? glyph(m.ch) : char32_t(pc::cp437_to_ascii(m.ch));
                        ASSERT_EQ(t.at(r, c), want) << step << " " << r << "," << c;
                        uint8_t attr = m == pc::never_drawn ? 0x07 : m.attr;
                        if (want == U' ') {
                            ASSERT_EQ(blank_look(sgr), blank_look_of(attr, mono)) << step << " " << r << "," << c;
                        } else {
                            ASSERT_EQ(sgr, expected_sgr(attr, mono)) << step << " " << r << "," << c;
                        }
                    }
                if (mono) {
                    for (int p : sgr_params(bytes)) {
                        ASSERT_FALSE((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) << p;
                    }
                }
                ASSERT_EQ(render(st, s.make(t.row, t.col, visible), o), "");
            }
        }
    }
}

TEST(TerminalRender, MonochromeSendsNoColours)
{
    render_options mono;
    mono.mono = true;
    render_state st;
    terminal::render_init(st, 2, 10);
    screen s(2, 10);
    s.put(0, 0, "ab", 0x0F);
    s.put(0, 2, "cd", 0x70);
    s.put(0, 4, "ef", 0x01);
    std::string bytes = render(st, s.make(), mono);
    for (int p : sgr_params(bytes))
        EXPECT_FALSE((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) << p;
    EXPECT_NE(bytes.find(";7"), std::string::npos);  // reverse video
    EXPECT_NE(bytes.find(";1"), std::string::npos);  // intensity
}

// Without UTF-8 every glyph has a readable ASCII stand-in: one printable
// character, never the "?" of a lost glyph, a blank only for a blank.
TEST(TerminalRender, PlainAsciiStandIns)
{
    struct row {
        uint8_t ch;
        char want;
    } const cases[] = {
        {0xC9, '+'}, {0xBF, '+'}, {0xC5, '+'}, {0xCD, '-'}, {0xC4, '-'}, {0xBA, '|'}, {0xB3, '|'},
        {0xB0, '.'}, {0xB1, ':'}, {0xB2, '#'}, {0xDB, '#'}, {0xDC, '#'}, {0x18, '^'}, {0x19, 'v'},
        {0x1A, '>'}, {0x1B, '<'}, {0x10, '>'}, {0xF0, '='}, {0x82, 'e'}, {0x80, 'C'}, {0x8E, 'A'},
        {0xA4, 'n'}, {0xE1, 'B'}, {0xF8, 'o'}, {0xFA, '.'}, {0x07, '*'}, {0x00, ' '}, {0xFF, ' '},
        {'k', 'k'}, {'?', '?'},
    };
    for (const auto& k : cases) {
        char out[4];
        ASSERT_EQ(terminal::render_glyph(k.ch, false, out), 1u);
        EXPECT_EQ(out[0], k.want) << int(k.ch);
    }
    for (int b = 0; b < 256; b++) {
        char c = pc::cp437_to_ascii(uint8_t(b));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
        EXPECT_TRUE(c != '?' || b == '?' || b == 0xA8) << b;  // A8h: the inverted question mark
        EXPECT_EQ(c == ' ', b == 0 || b == ' ' || b == 0xFF) << b;
    }
}

// With the written rows given, a row not named is taken as shown already,
// and a named one is drawn as it stands.
TEST(TerminalRender, OnlyTheWrittenRowsAreLookedAt)
{
    render_state st;
    terminal::render_init(st, 3, 10);
    screen s(3, 10);
    s.put(0, 0, "one", 0x07);
    s.put(2, 0, "two", 0x07);
    render(st, s.make());
    uint8_t written[3] = {0, 0, 1};
    s.put(0, 0, "ONE", 0x07);  // not named: the terminal is not told
    s.put(2, 0, "TWO", 0x07);
    frame f = s.make();
    f.written_rows = written;
    emulator t(3, 10);
    std::string bytes = render(st, f);
    EXPECT_EQ(bytes.find("ONE"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("TWO"), std::string::npos) << bytes;
    // Without the names every row is compared again.
    EXPECT_NE(render(st, s.make()).find("ONE"), std::string::npos);
}

}  // namespace
