// Presenting video memory on the console: the visible window (srWindow) is
// read into video memory at start, so the echoed command line and everything
// above it are the real text, and every restore really restores. A present
// writes only the runs of cells that changed since the console last showed
// them, through the console's Unicode API, and moves or reshapes the cursor
// only when it changed.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "hosts/win32/console_pc.h"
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

void console_pc::read_screen()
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
    if (video_.rows != rows || video_.cols != cols || video_.cells.empty())
        pc::video_init(video_, 3, rows, cols, true);
    shown_.assign(size_t(rows) * size_t(cols), pc::blank_cell);
    // The window in one call (each call is a round trip to the console);
    // row by row if the console will not hand that much over at once.
    std::vector<CHAR_INFO> cells(size_t(rows) * size_t(cols));
    auto take_row = [&](int r, const CHAR_INFO* line) {
        for (int c = 0; c < cols; c++) {
            pc::cell cell{cp437_of(line[c].Char.UnicodeChar), uint8_t(line[c].Attributes & 0xFF)};
            pc::video_at(video_, 0, r, c) = cell;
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
    video_.cursor[0].row = pc::video_clamp_row(video_, row);
    video_.cursor[0].col = pc::video_clamp_col(video_, col);
    shown_row_ = row;
    shown_col_ = col;
    presented_.clear();
    video_.pending_scroll = 0;
}

// A console resized (or its window moved) mid-wait: what the program drew is
// drawn again in the new window where it fits; video memory keeps its size.
bool console_pc::window_changed()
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
    shown_.assign(size_t(video_.rows) * size_t(video_.cols), pc::cell{0, 0xFF});
    shown_row_ = shown_col_ = -1;
    return true;
}

// Whole-screen scrolls the program made: the console's own scrolling moves
// the window's rows up, and the rows above the window with them, so the text
// that leaves the top goes on into the console's history, as a console's own
// output at the bottom does. Fewer cells are written after it, too.
void console_pc::scroll_window(int k)
{
    const int rows = video_.rows, cols = video_.cols;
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

void console_pc::present()
{
    take_break_flag();
    int scroll = video_.pending_scroll;
    video_.pending_scroll = 0;
    if (!out_)
        return;
    if (scroll > 0 && !need_present_)
        scroll_window(scroll);
    const int rows = video_.rows, cols = video_.cols;
    const pc::video& shown_video = video_;  // reading: no rows marked written
    const pc::cell* page = pc::video_page(shown_video, video_.active_page);
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    const size_t n = size_t(rows) * size_t(cols);
    // Nothing new since the last present: one memory compare, no console call.
    if (!need_present_ && presented_.size() == n && cur.row == presented_row_ &&
        cur.col == presented_col_ && video_.cursor_start == presented_start_ &&
        video_.cursor_end == presented_end_ &&
        std::memcmp(presented_.data(), page, n * sizeof(pc::cell)) == 0)
        return;
    if (need_present_) {
        need_present_ = false;
        window_changed();
    }
    presented_.assign(page, page + n);
    presented_row_ = cur.row;
    presented_col_ = cur.col;
    presented_start_ = video_.cursor_start;
    presented_end_ = video_.cursor_end;
    const int vis_rows = rows < win_rows_ ? rows : win_rows_;
    const int vis_cols = cols < win_cols_ ? cols : win_cols_;
    std::vector<CHAR_INFO> run;
    for (int r = 0; r < vis_rows; r++) {
        const pc::cell* want = page + size_t(r) * size_t(cols);
        pc::cell* have = shown_.data() + size_t(r) * size_t(cols);
        int first = 0;
        while (first < vis_cols && want[first] == have[first])
            first++;
        if (first == vis_cols)
            continue;  // no change on this row
        int last = vis_cols - 1;
        while (last > first && want[last] == have[last])
            last--;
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

    int row = cur.row < win_rows_ ? cur.row : win_rows_ - 1;
    int col = cur.col < win_cols_ ? cur.col : win_cols_ - 1;
    if (row != shown_row_ || col != shown_col_) {
        SetConsoleCursorPosition(out_, COORD{SHORT(win_left_ + col), SHORT(win_top_ + row)});
        shown_row_ = row;
        shown_col_ = col;
    }
    int visible = pc::video_cursor_visible(video_) ? 1 : 0;
    int size = int(cursor_size_);
    if (video_.cursor_start != start_cursor_start_ || video_.cursor_end != start_cursor_end_) {
        // The scan lines the cursor covers, as a share of the cell.
        int height = pc::video_cell_height(video_);
        int start = video_.cursor_start & 0x1F, end = video_.cursor_end & 0x1F;
        int lines = end >= start ? end - start + 1 : height;
        size = height > 0 ? lines * 100 / height : 100;
        size = size < 1 ? 1 : size > 100 ? 100 : size;
    }
    if (visible != shown_visible_ || size != shown_size_) {
        CONSOLE_CURSOR_INFO ci{DWORD(size), visible ? TRUE : FALSE};
        SetConsoleCursorInfo(out_, &ci);
        shown_visible_ = visible;
        shown_size_ = size;
    }
}

}  // namespace win32
