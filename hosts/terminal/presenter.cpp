// Presenting on the terminal: video memory shown through the renderer by
// difference, or as plain lines, written straight to the terminal.
#include "hosts/terminal/presenter.h"

#include <cstring>

#include "hosts/terminal/fd_write.h"

namespace terminal {

void presenter::write(const char* data, size_t n)
{
    if (tty_ >= 0 && n > 0)
        write_all_fd(tty_, data, n);
}

bool presenter::show(pc::video& video, int view_top, int cursor_shape, int scroll)
{
    frame f;
    const pc::video& shown_video = video;
    const int page = video.active_page;
    f.cells = pc::video_page(shown_video, page);
    // The rows written since the last present, when that showed this page.
    if (page == presented_page_)
        f.written_rows = pc::video_written_rows(video, page);
    f.rows = video.rows;
    f.cols = video.cols;
    const pc::cursor_pos& cur = video.cursor[video.active_page];
    f.cursor_row = cur.row;
    f.cursor_col = cur.col;
    f.cursor_visible = pc::video_cursor_visible(video);
    if (view_top != 0) {
        // The picture moved with the terminal's text: its rows shown where
        // that text went, the terminal's own text around it.
        const size_t cols = size_t(video.cols);
        view_cells_.assign(size_t(shown_.rows) * cols, pc::never_drawn);
        for (int t = 0; t < shown_.rows; t++) {
            int p = t + view_top;
            if (p >= 0 && p < video.rows)
                std::memcpy(&view_cells_[size_t(t) * cols], f.cells + size_t(p) * cols,
                            cols * sizeof(pc::cell));
        }
        f.cells = view_cells_.data();
        f.rows = shown_.rows;
        f.written_rows = nullptr;
        f.cursor_row = cur.row - view_top;
        if (f.cursor_row < 0 || f.cursor_row >= shown_.rows) {
            f.cursor_row = f.cursor_row < 0 ? 0 : shown_.rows - 1;
            f.cursor_visible = false;
        }
    }
    f.cursor_shape = cursor_shape;
    f.scroll = scroll;
    // Nothing new costs a compare of each row with what the terminal was
    // last given, and no byte.
    out_.clear();
    render_frame(shown_, f, look_, out_);
    if (shown_.row < 0)
        render_move(shown_, f.cursor_row, f.cursor_col, out_);  // known, for a resize to measure by
    pc::video_clear_written(video, page);
    presented_page_ = page;
    write(out_.data(), out_.size());
    return !out_.empty();
}

void presenter::print_plain_rows(const pc::video& video, int fresh_row, const std::string& echo)
{
    const pc::cell* page = pc::video_page(video, video.active_page);
    plain_rows_.resize(size_t(video.rows));
    std::string out;
    char glyph[8];
    for (int r = 0; r < video.rows; r++) {
        std::string text;
        size_t kept = 0;  // the length up to the last character that is no blank
        for (int c = 0; c < video.cols; c++) {
            const pc::cell& cell = page[size_t(r) * size_t(video.cols) + size_t(c)];
            uint8_t ch = cell == pc::never_drawn ? ' ' : cell.ch;
            // The fresh row's echo is no text of the program's.
            if (r == fresh_row && cell.attr == 0x07 && size_t(c) < echo.size() && ch == uint8_t(echo[size_t(c)]))
                ch = ' ';
            if (ch == 0 || ch == 0xFF)
                ch = ' ';
            if (ch == ' ' && text.empty())
                continue;  // leading blanks
            text.append(glyph, render_glyph(ch, look_.utf8, glyph));
            if (ch != ' ')
                kept = text.size();
        }
        text.resize(kept);
        if (text == plain_rows_[size_t(r)])
            continue;
        plain_rows_[size_t(r)] = text;
        if (!text.empty()) {
            out += text;
            out += '\n';
        }
    }
    write(out.data(), out.size());
}

}  // namespace terminal
