// Presenting on the terminal host: the cell model shown through the
// renderer by difference at each point where time passes, written straight
// to the terminal, with the texts that give it back at a signal made anew;
// the video mode, the bell and the speaker's tone.
#include <cstring>

#include "hosts/common/dos_process.h"
#include "hosts/terminal/fd_write.h"
#include "hosts/terminal/terminal_pc.h"

#ifdef KLIV_HAVE_SPEAKER
#include "hosts/speaker/speaker.h"
#endif

namespace terminal {

void terminal_pc::write_tty(const char* data, size_t n)
{
    if (tty_ >= 0 && n > 0)
        write_all_fd(tty_, data, n);
}

void terminal_pc::present()
{
    handle_signals();
    int scroll = video_.pending_scroll;
    video_.pending_scroll = 0;
    if (scroll > 0) {
        fresh_row_ = fresh_row_ - scroll >= 0 ? fresh_row_ - scroll : -1;
        if (floor_row_ >= 0)
            floor_row_ = floor_row_ - scroll >= 0 ? floor_row_ - scroll : 0;
    }
    if (tty_ < 0 || !raw_ || plain_)
        return;
    frame f;
    const pc::video& shown_video = video_;
    const int page = video_.active_page;
    f.cells = pc::video_page(shown_video, page);
    // The rows written since the last present, when that showed this page.
    if (page == presented_page_)
        f.written_rows = pc::video_written_rows(video_, page);
    f.rows = video_.rows;
    f.cols = video_.cols;
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    f.cursor_row = cur.row;
    f.cursor_col = cur.col;
    f.cursor_visible = pc::video_cursor_visible(video_);
    if (view_top_ != 0) {
        // The picture moved with the terminal's text: its rows shown where
        // that text went, the terminal's own text around it.
        const size_t cols = size_t(video_.cols);
        view_cells_.assign(size_t(shown_.rows) * cols, pc::never_drawn);
        for (int t = 0; t < shown_.rows; t++) {
            int p = t + view_top_;
            if (p >= 0 && p < video_.rows)
                std::memcpy(&view_cells_[size_t(t) * cols], f.cells + size_t(p) * cols,
                            cols * sizeof(pc::cell));
        }
        f.cells = view_cells_.data();
        f.rows = shown_.rows;
        f.written_rows = nullptr;
        f.cursor_row = cur.row - view_top_;
        if (f.cursor_row < 0 || f.cursor_row >= shown_.rows) {
            f.cursor_row = f.cursor_row < 0 ? 0 : shown_.rows - 1;
            f.cursor_visible = false;
        }
    }
    // A cursor that starts in the upper half of the cell is a block; any
    // other shape is the terminal's own cursor, whatever its style.
    if ((video_.cursor_start != start_cursor_start_ || video_.cursor_end != start_cursor_end_) &&
        (video_.cursor_start & 0x1F) < pc::video_cell_height(video_) / 2)
        f.cursor_shape = 1;
    f.scroll = scroll;
    // Nothing new costs a compare of each row with what the terminal was
    // last given, and no byte.
    out_.clear();
    render_frame(shown_, f, look_, out_);
    if (shown_.row < 0)
        render_move(shown_, f.cursor_row, f.cursor_col, out_);  // known, for a resize to measure by
    pc::video_clear_written(video_, page);
    presented_page_ = page;
    if (!out_.empty()) {
        write_tty(out_.data(), out_.size());
        update_restore_text();
    }
}

void terminal_pc::update_restore_text()
{
    restore_.update(shown_, {fresh_line{fresh_terminal_row(), echo_}, floor_row_, floor_col_, mouse_on_});
}

void terminal_pc::print_plain_rows()
{
    if (!plain_ || !raw_)
        return;
    const pc::cell* page = pc::video_page(video_, video_.active_page);
    plain_rows_.resize(size_t(video_.rows));
    std::string out;
    char glyph[8];
    for (int r = 0; r < video_.rows; r++) {
        std::string text;
        size_t kept = 0;  // the length up to the last character that is no blank
        for (int c = 0; c < video_.cols; c++) {
            const pc::cell& cell = page[size_t(r) * size_t(video_.cols) + size_t(c)];
            uint8_t ch = cell == pc::never_drawn ? ' ' : cell.ch;
            // The fresh row's echo is no text of the program's.
            if (r == fresh_row_ && cell.attr == 0x07 && size_t(c) < echo_.size() && ch == uint8_t(echo_[size_t(c)]))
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
    write_tty(out.data(), out.size());
}

void terminal_pc::write_handle(int handle, const char* data, size_t count)
{
    // The programs' console writes serve the screen (the blanks that erase
    // the echoed line, line feeds): they go to the screen, shown on the
    // terminal or on no terminal at all, never into the script's standard
    // output or error, which only a command run by /E() writes into.
    if (handle != 1 && handle != 2)
        return;
    hosts::console_write(*this, data, count);
}

// --- video and speaker -----------------------------------------------------------

bool terminal_pc::set_video_mode(uint8_t mode, int rows)
{
    bool mono = look_.mono;
    if (mode != (mono ? 7 : 3) || rows != video_.rows)
        return false;
    pc::video_init(video_, mode, rows, video_.cols, !mono);
    return true;
}

void terminal_pc::beep()
{
    write_tty("\a", 1);
}

void terminal_pc::speaker(uint16_t hz)
{
    tone_ = hz;
#ifdef KLIV_HAVE_SPEAKER
    speaker::speaker_tone(hz);
#endif
}

}  // namespace terminal
