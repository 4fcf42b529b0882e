// The restore texts, made from what the terminal shows.
#include "hosts/terminal/restore_text.h"

#include <cstdio>
#include <cstring>

#include "hosts/terminal/signals.h"

namespace terminal {

namespace {
// A row's erase takes at most restore_per_row bytes, so that the buffers
// grow with the rows drawn and no screen is too large to erase.
constexpr size_t restore_per_row = 24, restore_fixed = 128;
}  // namespace

bool shows_nothing(const fresh_line& fresh, int row, int col, const shown_cell& s)
{
    if (s.state == shown::unknown)
        return true;
    if (s.ch == ' ' && s.attr == 0x07)
        return true;
    return row == fresh.row && s.attr == 0x07 &&
           s.ch == (size_t(col) < fresh.echo.size() ? uint8_t(fresh.echo[size_t(col)]) : ' ');
}

void restore_text::update(render_state& screen, const setting& now)
{
    // Each row's drawn cells, from the first to the last, looked at again
    // only in the rows drawn since the last time; no row below the lowest one
    // drawn holds any.
    // A new start of the renderer (a change of size) has drawn nothing yet.
    const int rows = screen.rows, cols = screen.cols;
    if (generation_ != screen.generation) {
        generation_ = screen.generation;
        extent_.assign(size_t(rows), span{-1, -1});
    }
    const int fresh = now.fresh.row;
    int lowest = screen.lowest_drawn > fresh ? screen.lowest_drawn : fresh;
    int last_row = lowest < rows ? lowest : rows - 1;
    for (int r = screen.touched_first; r <= screen.touched_last && r < rows; r++) {
        render_state::span& drawn = screen.touched[size_t(r)];
        if (drawn.from < 0)
            continue;
        // Cells outside the columns drawn are as they were: the old extent
        // holds there, and only the columns drawn are looked at again, with
        // what lies between them and the old extent's ends when needed.
        const shown_cell* row = screen.cells.data() + size_t(r) * size_t(cols);
        auto drawn_at = [&](int c) { return !shows_nothing(now.fresh, r, c, row[c]); };
        span old = extent_[size_t(r)], cut{-1, -1};
        const int a = drawn.from, b = drawn.to < cols ? drawn.to : cols;
        if (old.first >= 0 && old.first < a) {
            cut.first = old.first;
        } else {
            for (int c = a; c < b && cut.first < 0; c++)
                if (drawn_at(c))
                    cut.first = c;
            for (int c = b; c <= old.last && cut.first < 0; c++)
                if (drawn_at(c))
                    cut.first = c;
        }
        if (old.last >= b) {
            cut.last = old.last;
        } else {
            for (int c = b - 1; c >= a && cut.last < 0; c--)
                if (drawn_at(c))
                    cut.last = c;
            for (int c = a - 1; old.first >= 0 && c >= old.first && cut.last < 0; c--)
                if (drawn_at(c))
                    cut.last = c;
        }
        if (cut.first < 0 || cut.last < 0)
            cut = span{-1, -1};
        extent_[size_t(r)] = cut;
        drawn = render_state::span{};
    }
    screen.touched_first = rows;
    screen.touched_last = -1;

    const size_t need = restore_fixed + restore_per_row * size_t(last_row + 1);
    char *text = nullptr, *stop = nullptr;
    if (!restore_texts_next(need, text, stop)) {
        // No memory: colours, mouse and cursor at least.
        restore_texts_publish(0, 0);
        return;
    }
    size_t n = 0;
    auto add = [&](const char* bytes, size_t len) {
        std::memcpy(text + n, bytes, len);
        n += len;
    };
    add("\033[m", 3);
    if (now.mouse_on)
        add("\033[?1006l\033[?1000l", 16);
    if (screen.cursor_shape != 0)
        add("\033[0 q", 5);
    auto number = [&](int v) {
        char digits[12];
        size_t len = 0;
        do {
            digits[len++] = char('0' + v % 10);
            v /= 10;
        } while (v > 0 && len < sizeof digits);
        while (len > 0)
            text[n++] = digits[--len];
    };
    char buf[48];
    for (int r = 0; r <= last_row; r++) {
        const span& cut = extent_[size_t(r)];
        if (cut.first < 0)
            continue;
        add("\033[", 2);
        number(r + 1);
        text[n++] = ';';
        number(cut.first + 1);
        add("H\033[", 3);
        number(cut.last - cut.first + 1);
        text[n++] = 'X';
    }
    const size_t erase = n;
    // A stop: below everything drawn, so the shell's next lines do not run
    // into the picture that comes back.
    std::memcpy(stop, text, erase);
    int row = lowest + 1;
    stop_row_ = row < rows ? row : rows - 1;
    int len = row >= rows ? std::snprintf(buf, sizeof buf, "\033[%dH\r\n\033[?25h", rows)
                          : std::snprintf(buf, sizeof buf, "\033[%dH\033[?25h", row + 1);
    std::memcpy(stop + erase, buf, size_t(len));
    const size_t stop_len = erase + size_t(len);
    // An end: the shell's next output where the program's own would go, on
    // the fresh row, never above what a command printed.
    row = fresh >= 0 ? fresh : 0;
    int col = 0;
    if (now.floor_row >= 0 && (now.floor_row > row || (now.floor_row == row && now.floor_col > col))) {
        row = now.floor_row;
        col = now.floor_col;
    }
    add(buf, size_t(std::snprintf(buf, sizeof buf, "\033[%d;%dH\033[?25h", row + 1, col + 1)));
    restore_texts_publish(n, stop_len);
}

}  // namespace terminal
