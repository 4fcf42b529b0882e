// Presenting video memory on the console's window.
#include "hosts/win32/presenter.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "hosts/win32/window_layout.h"
#include "pc/cp437.h"

namespace win32 {

namespace {

uint8_t cp437_of(WCHAR w)
{
    uint8_t b;
    if (w == 0)
        return ' ';
    if (pc::unicode_to_cp437(char32_t(w), b))
        return b;
    return '?';
}

WCHAR glyph_of(uint8_t ch)
{
    char32_t u = pc::cp437_to_unicode(ch);
    return u < 0x10000 ? WCHAR(u) : WCHAR('?');
}

// The console shows the background's bright half where the PC would blink;
// with no blinking, the character shows steadily on the dark background.
WORD console_attribute(uint8_t attr) { return WORD(attr & 0x7F); }

}  // namespace

void presenter::attach(void* output)
{
    out_ = output;
    CONSOLE_CURSOR_INFO ci;
    if (GetConsoleCursorInfo(out_, &ci)) {
        cursor_size_ = ci.dwSize;
        cursor_visible_ = ci.bVisible;
    }
}

void presenter::note_start_cursor(const pc::video& v)
{
    start_cursor_start_ = v.cursor_start;
    start_cursor_end_ = v.cursor_end;
}

void presenter::read_screen(pc::video& v)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info))
        return;
    win_top_ = info.srWindow.Top;
    win_left_ = info.srWindow.Left;
    int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    int cols = info.srWindow.Right - info.srWindow.Left + 1;
    rows = rows < 1 ? 1 : rows > 255 ? 255 : rows;
    cols = cols < 1 ? 1 : cols > 255 ? 255 : cols;
    win_rows_ = rows;
    win_cols_ = cols;
    if (v.rows != rows || v.cols != cols || v.cells.empty())
        pc::video_init(v, 3, rows, cols, true);
    shown_.assign(size_t(rows) * size_t(cols), pc::blank_cell);
    // The window in one call (each call is a round trip to the console);
    // row by row if the console will not hand that much over at once.
    std::vector<CHAR_INFO> cells(size_t(rows) * size_t(cols));
    auto take_row = [&](int r, const CHAR_INFO* line) {
        for (int c = 0; c < cols; c++) {
            pc::cell cell{cp437_of(line[c].Char.UnicodeChar), uint8_t(line[c].Attributes & 0xFF)};
            pc::video_at(v, 0, r, c) = cell;
            shown_[size_t(r) * size_t(cols) + size_t(c)] = cell;
        }
    };
    SMALL_RECT all{SHORT(win_left_), SHORT(win_top_), SHORT(win_left_ + cols - 1),
                   SHORT(win_top_ + rows - 1)};
    if (ReadConsoleOutputW(out_, cells.data(), COORD{SHORT(cols), SHORT(rows)}, COORD{0, 0}, &all) &&
        all.Bottom == win_top_ + rows - 1 && all.Right == win_left_ + cols - 1) {
        for (int r = 0; r < rows; r++)
            take_row(r, cells.data() + size_t(r) * size_t(cols));
    } else {
        for (int r = 0; r < rows; r++) {
            SMALL_RECT rect{SHORT(win_left_), SHORT(win_top_ + r), SHORT(win_left_ + cols - 1),
                            SHORT(win_top_ + r)};
            if (ReadConsoleOutputW(out_, cells.data(), COORD{SHORT(cols), 1}, COORD{0, 0}, &rect))
                take_row(r, cells.data());
        }
    }
    int row = info.dwCursorPosition.Y - win_top_, col = info.dwCursorPosition.X - win_left_;
    v.cursor[0].row = pc::video_clamp_row(v, row);
    v.cursor[0].col = pc::video_clamp_col(v, col);
    shown_row_ = row;
    shown_col_ = col;
    presented_.clear();
    v.pending_scroll = 0;
}

// A console resized (or its window moved) mid-wait: what the program drew is
// drawn again in the new window where it fits; video memory keeps its size.
bool presenter::window_changed(const pc::video& v)
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(out_, &info))
        return false;
    int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    int cols = info.srWindow.Right - info.srWindow.Left + 1;
    if (rows == win_rows_ && cols == win_cols_ && info.srWindow.Top == win_top_ &&
        info.srWindow.Left == win_left_)
        return false;
    win_top_ = info.srWindow.Top;
    win_left_ = info.srWindow.Left;
    win_rows_ = rows;
    win_cols_ = cols;
    // Nothing is known of the new window: every cell is written again.
    shown_.assign(size_t(v.rows) * size_t(v.cols), pc::cell{0, 0xFF});
    shown_row_ = shown_col_ = -1;
    return true;
}

// Whole-screen scrolls the program made: the console's own scrolling moves
// the window's rows up, and the rows above the window with them, so the text
// that leaves the top goes on into the console's history, as a console's own
// output at the bottom does. Fewer cells are written after it, too.
void presenter::scroll_window(const pc::video& v, int k)
{
    const int rows = v.rows, cols = v.cols;
    if (k <= 0 || k >= rows || rows != win_rows_ || cols != win_cols_ ||
        shown_.size() != size_t(rows) * size_t(cols))
        return;
    SMALL_RECT all{SHORT(win_left_), 0, SHORT(win_left_ + cols - 1), SHORT(win_top_ + rows - 1)};
    CHAR_INFO fill;
    fill.Char.UnicodeChar = L' ';
    fill.Attributes = 0x07;
    if (!ScrollConsoleScreenBufferW(out_, &all, nullptr, COORD{SHORT(win_left_), SHORT(-k)}, &fill))
        return;
    std::memmove(shown_.data(), shown_.data() + size_t(k) * size_t(cols),
                 size_t(rows - k) * size_t(cols) * sizeof(pc::cell));
    std::fill(shown_.end() - std::ptrdiff_t(size_t(k) * size_t(cols)), shown_.end(), pc::blank_cell);
}

void presenter::present(pc::video& video)
{
    int scroll = video.pending_scroll;
    video.pending_scroll = 0;
    if (!out_)
        return;
    const pc::video& v = video;  // reading: no rows marked written
    if (scroll > 0 && !need_present_)
        scroll_window(v, scroll);
    const int rows = v.rows, cols = v.cols;
    const pc::cell* page = pc::video_page(v, v.active_page);
    const pc::cursor_pos& cur = v.cursor[v.active_page];
    const size_t n = size_t(rows) * size_t(cols);
    // Nothing new since the last present: one memory compare, no console call.
    if (!need_present_ && presented_.size() == n && cur.row == presented_row_ &&
        cur.col == presented_col_ && v.cursor_start == presented_start_ &&
        v.cursor_end == presented_end_ && std::memcmp(presented_.data(), page, n * sizeof(pc::cell)) == 0)
        return;
    if (need_present_) {
        need_present_ = false;
        window_changed(v);
    }
    presented_.assign(page, page + n);
    presented_row_ = cur.row;
    presented_col_ = cur.col;
    presented_start_ = v.cursor_start;
    presented_end_ = v.cursor_end;
    write_changes(v, page);
    show_cursor(v);
}

// The runs of cells that differ from what the console shows, one write a row.
void presenter::write_changes(const pc::video& v, const pc::cell* page)
{
    const int cols = v.cols;
    const int vis_rows = v.rows < win_rows_ ? v.rows : win_rows_;
    const int vis_cols = cols < win_cols_ ? cols : win_cols_;
    std::vector<CHAR_INFO> run;
    for (int r = 0; r < vis_rows; r++) {
        const pc::cell* want = page + size_t(r) * size_t(cols);
        pc::cell* have = shown_.data() + size_t(r) * size_t(cols);
        int first, last;
        if (!changed_run(want, have, vis_cols, first, last))
            continue;  // no change on this row
        run.resize(size_t(last - first + 1));
        for (int c = first; c <= last; c++) {
            run[size_t(c - first)].Char.UnicodeChar = glyph_of(want[c].ch);
            run[size_t(c - first)].Attributes = console_attribute(want[c].attr);
            have[c] = want[c];
        }
        SMALL_RECT rect{SHORT(win_left_ + first), SHORT(win_top_ + r), SHORT(win_left_ + last),
                        SHORT(win_top_ + r)};
        WriteConsoleOutputW(out_, run.data(), COORD{SHORT(last - first + 1), 1}, COORD{0, 0},
                            &rect);
    }
}

// The cursor moved, shown or hidden and sized as the program has it.
void presenter::show_cursor(const pc::video& v)
{
    const pc::cursor_pos& cur = v.cursor[v.active_page];
    int row = cur.row < win_rows_ ? cur.row : win_rows_ - 1;
    int col = cur.col < win_cols_ ? cur.col : win_cols_ - 1;
    if (row != shown_row_ || col != shown_col_) {
        SetConsoleCursorPosition(out_, COORD{SHORT(win_left_ + col), SHORT(win_top_ + row)});
        shown_row_ = row;
        shown_col_ = col;
    }
    int visible = pc::video_cursor_visible(v) ? 1 : 0;
    int size = cursor_percent(v, int(cursor_size_), start_cursor_start_, start_cursor_end_);
    if (visible != shown_visible_ || size != shown_size_) {
        CONSOLE_CURSOR_INFO ci{DWORD(size), visible ? TRUE : FALSE};
        SetConsoleCursorInfo(out_, &ci);
        shown_visible_ = visible;
        shown_size_ = size;
    }
}

void presenter::end_position(const pc::video& v)
{
    int row = end_row(v, win_rows_, end_scrolls_);
    SetConsoleCursorPosition(out_, COORD{SHORT(win_left_), SHORT(win_top_ + row)});
    shown_row_ = row;
    shown_col_ = 0;
}

void presenter::give_cursor_back()
{
    CONSOLE_CURSOR_INFO ci{cursor_size_, cursor_visible_ ? TRUE : FALSE};
    SetConsoleCursorInfo(out_, &ci);
    forget_cursor_shape();
}

void presenter::end_line()
{
    if (!end_scrolls_)
        return;
    DWORD written = 0;
    WriteConsoleW(out_, L"\n", 1, &written, nullptr);
}

void presenter::bell()
{
    DWORD done;
    if (out_)
        WriteConsoleW(out_, L"\a", 1, &done, nullptr);
}

}  // namespace win32
