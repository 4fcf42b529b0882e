// Presenting on the terminal host: the cell model shown through the
// renderer by difference at each point where time passes, the video mode,
// the bell and the speaker's tone.
#include <cstring>

#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminal_pc.h"

#ifdef KLIV_HAVE_SPEAKER
#include "hosts/speaker/speaker.h"
#endif

namespace terminal {

// Without a terminal the bytes are dropped. Nothing is recorded in shown_ here, so a caller that
// moves the cursor or changes colours must do that itself.
void terminal_pc::write_tty(const char* data, size_t n)
{
    if (tty_ >= 0 && n > 0)
        write_all_fd(tty_, data, n);
}

void terminal_pc::present()
{
    handle_signals();
    // Both requests are taken and reset before the terminal check, so neither is left over for a
    // later call.
    int scroll = video_.pending_scroll;
    video_.pending_scroll = 0;
    bool cleared = video_.pending_clear;
    video_.pending_clear = false;
    if (scroll > 0) {
        // The marked rows move up with the text. Scrolling 3 takes fresh row 5 to 2; scrolling 6
        // gives -1, no fresh row, while a floor row stops at 0.
        fresh_row_ = fresh_row_ - scroll >= 0 ? fresh_row_ - scroll : -1;
        if (floor_row_ >= 0)
            floor_row_ = floor_row_ - scroll >= 0 ? floor_row_ - scroll : 0;
    }
    if (tty_ < 0 || !raw_)
        return;
    if (cleared) {
        // A cleared screen is drawn over everywhere: the terminal's own text
        // goes too, not only what the program drew.
        for (shown_cell& s : shown_.cells)
            if (s.state == shown::unknown)
                s.state = shown::stale;
    }
    frame f;
    f.cells = pc::video_page(video_, video_.active_page);
    f.rows = video_.rows;
    f.cols = video_.cols;
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    f.cursor_row = cur.row;
    f.cursor_col = cur.col;
    f.cursor_visible = pc::video_cursor_visible(video_);
    if (video_.cursor_start != start_cursor_start_ || video_.cursor_end != start_cursor_end_)
        f.cursor_shape = (video_.cursor_start & 0x1F) >= pc::video_cell_height(video_) / 2 ? 2 : 1;
    f.scroll = scroll;
    const size_t n = size_t(f.rows) * size_t(f.cols);
    if (presented_valid_ && !cleared && scroll == 0 && presented_.size() == n &&
        f.cursor_row == presented_frame_.cursor_row && f.cursor_col == presented_frame_.cursor_col &&
        f.cursor_visible == presented_frame_.cursor_visible &&
        f.cursor_shape == presented_frame_.cursor_shape &&
        std::memcmp(presented_.data(), f.cells, n * sizeof(pc::cell)) == 0)
        return;
    out_.clear();
    render_frame(shown_, f, look_, out_);
    // The cells are copied for the next call's compare, and the saved frame keeps no pointer to
    // them.
    presented_.assign(f.cells, f.cells + n);
    presented_frame_ = f;
    presented_frame_.cells = nullptr;
    presented_valid_ = true;
    if (!out_.empty()) {
        write_tty(out_.data(), out_.size());
        // Built from shown_, so it must follow render_frame.
        update_restore_text();
    }
}

// --- video and speaker -----------------------------------------------------------

bool terminal_pc::set_video_mode(uint8_t mode, int rows)
{
    bool mono = look_.mono;
    // Only the adapter's own text mode at the present row count is taken; a refusal leaves video_
    // untouched.
    if (mode != (mono ? 7 : 3) || rows != video_.rows)
        return false;
    pc::video_init(video_, mode, rows, video_.cols, !mono);
    return true;
}

void terminal_pc::beep()
{
    // BEL moves no cursor, so shown_ stays true.
    write_tty("\a", 1);
}

void terminal_pc::speaker(uint16_t hz)
{
    // Kept so that handle_signals can sound the tone again after a stop, which silences the
    // speaker.
    tone_ = hz;
#ifdef KLIV_HAVE_SPEAKER
    speaker::speaker_tone(hz);
#endif
}

}  // namespace terminal
