// The terminal shared: the host's answer to stops, continues and resizes at
// its check points, and to a command run meanwhile; the picture placed anew
// below the terminal's text.
#include <algorithm>
#include <cstdio>

#include "hosts/common/dos_process.h"
#include "hosts/terminal/dos.h"
#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminal_pc.h"

#ifdef KLIV_HAVE_SPEAKER
#include "hosts/speaker/speaker.h"
#endif

namespace terminal {

void terminal_pc::handle_signals()
{
    // Not while the picture is being placed anew: the signals wait for its end.
    if (placing_)
        return;
    struct placing_now {
        bool& flag;
        explicit placing_now(bool& f) : flag(f) { flag = true; }
        ~placing_now() { flag = false; }
    } placing(placing_);
    bool stopped = false;
    if (plain_) {
        // Plain lines keep no picture to place again.
        forget_job_signals();
        return;
    }
    if (take_resume(stopped)) {
        if (stopped) {
            // The stop erased the picture and the shell wrote below it (the
            // job's state, the fg line), maybe scrolling: drawn anew below
            // that, at the terminal's size now.
            after_stop();
        } else {
            // Continued without our stop (SIGSTOP): everything drawn is drawn
            // again, except the fresh row's echo, which the terminal never showed.
            render_invalidate(screen_.shown());
            int fresh = fresh_terminal_row();
            if (fresh >= 0 && fresh < screen_.shown().rows)
                for (int c = 0; c < screen_.shown().cols; c++) {
                    shown_cell& cell = screen_.shown().cells[size_t(fresh) * size_t(screen_.shown().cols) + size_t(c)];
                    if (cell.state == shown::stale && shows_nothing(fresh, c, cell))
                        cell.state = shown::known;
                }
        }
        if (mouse_on_)
            write_tty("\033[?1000h\033[?1006h", 16);
#ifdef KLIV_HAVE_SPEAKER
        if (tone_)
            speaker::speaker_tone(tone_);
#endif
        need_present_ = true;
    }
    if (take_resize()) {
        int rows = 0, cols = 0;
        if (raw_ && terminal_size(tty_, rows, cols) && (rows != screen_.shown().rows || cols != screen_.shown().cols))
            after_resize(rows, cols);
    }
}

void terminal_pc::anchor_fresh_row(int t, int rows, int cols)
{
    int shape = screen_.shown().cursor_shape;
    std::string lead;
    t = scroll_fresh_row(t < 0 ? 0 : t, rows, lead);
    render_init(screen_.shown(), rows, cols);
    screen_.shown().cursor_shape = shape;
    // The cursor somewhere known, so that the next move of the terminal's
    // text can be told from where it goes.
    render_move(screen_.shown(), t, 0, lead);
    write_tty(lead.data(), lead.size());
    // The program's rows move with the fresh row; the terminal's text above
    // it is its own, and the fresh row shows nothing of the echo.
    view_top_ = fresh_row_ >= 0 ? fresh_row_ - t : 0;
    if (fresh_row_ >= 0 && fresh_row_ < video_.rows)
        for (int c = 0; c < cols && c < video_.cols; c++) {
            const pc::cell& cell = pc::video_at(video_, video_.active_page, fresh_row_, c);
            uint8_t echo = size_t(c) < echo_.size() ? uint8_t(echo_[size_t(c)]) : uint8_t(' ');
            if (cell.attr == 0x07 && (cell.ch == echo || cell.ch == ' '))
                screen_.shown().cells[size_t(t) * size_t(cols) + size_t(c)] = shown_cell{shown::known, cell.ch, cell.attr};
        }
    floor_row_ = -1;
    need_present_ = true;
}

void terminal_pc::after_stop()
{
    int rows = screen_.shown().rows, cols = screen_.shown().cols;
    terminal_size(tty_, rows, cols);
    // Where the shell left the cursor; as at the start, the fresh row is the
    // next line when something stands on the cursor's row.
    int t = fresh_terminal_row();
    if (ask_cursor_report() && (report_row_ != restore_.stop_row() || report_col_ != 0)) {
        t = report_row_;
        if (report_col_ > 0)
            t++;
    }
    // Nobody wrote (a stop that could not stop): the picture stays where it was.
    anchor_fresh_row(t, rows, cols);
    update_restore_text();
}

void terminal_pc::after_resize(int rows, int cols)
{
    // Where the cursor went tells how far the terminal moved its text (rows
    // pulled from its history or pushed into it); a narrower terminal also
    // wraps the rows that no longer fit, each pushing the rows above it up.
    render_state old = screen_.shown();
    int moved = 0;
    int at = old.row >= 0 ? old.row : fresh_terminal_row();
    // A window being dragged resizes again and again: the answer counts for
    // the size read after it.
    for (int tries = 0; tries < 3 && old.row >= 0; tries++) {
        if (ask_cursor_report())
            moved = report_row_ - old.row;
        int now_rows = 0, now_cols = 0;
        take_resize();  // the size read now answers for it
        if (!terminal_size(tty_, now_rows, now_cols) || (now_rows == rows && now_cols == cols))
            break;
        rows = now_rows;
        cols = now_cols;
    }
    std::vector<int> extra(size_t(old.rows), 0), last(size_t(old.rows), -1), first(size_t(old.rows), -1);
    for (int r = 0; r < old.rows; r++) {
        for (int c = 0; c < old.cols; c++) {
            const shown_cell& cell = old.cells[size_t(r) * size_t(old.cols) + size_t(c)];
            if (cell.state == shown::unknown || shows_nothing(r, c, cell))
                continue;
            if (first[size_t(r)] < 0)
                first[size_t(r)] = c;
            last[size_t(r)] = c;
        }
        // Trailing blanks are not wrapped.
        if (cols < old.cols && last[size_t(r)] >= cols)
            extra[size_t(r)] = last[size_t(r)] / cols;
    }
    // The cursor stands on the part of its row it was in.
    if (old.row >= 0 && old.col >= 0 && cols < old.cols && at < old.rows)
        moved -= (old.col < old.cols ? old.col : old.cols - 1) / cols < extra[size_t(at)]
                     ? old.col / cols
                     : extra[size_t(at)];
    // The new row of old row r: the cursor's row stays with the cursor.
    auto place = [&](int r) {
        int p = r + moved;
        if (r < at)
            for (int j = r; j < at && j < old.rows; j++)
                p -= extra[size_t(j)];
        else
            for (int j = at; j < r; j++)
                p += extra[size_t(j)];
        return p;
    };
    // A picture over the whole screen (help, adscreen) covers the whole
    // terminal again from its top: nothing of the terminal's text was left.
    int top = view_top_ < 0 ? -view_top_ : 0;
    int bottom = video_.rows - view_top_ < old.rows ? video_.rows - view_top_ : old.rows;
    bool whole = top < bottom;
    for (int r = top; r < bottom && whole; r++) {
        bool drawn = false;
        for (int c = 0; c < old.cols && !drawn; c++)
            drawn = old.cells[size_t(r) * size_t(old.cols) + size_t(c)].state != shown::unknown;
        whole = drawn;
    }
    if (whole) {
        std::string clear = "\033[0m\033[H\033[2J";
        int shape = screen_.shown().cursor_shape;
        render_init(screen_.shown(), rows, cols);
        screen_.shown().cursor_shape = shape;
        render_move(screen_.shown(), 0, 0, clear);
        write_tty(clear.data(), clear.size());
        view_top_ = 0;
        floor_row_ = -1;
        need_present_ = true;
        update_restore_text();
        return;
    }
    // What was drawn is erased where the terminal put it.
    std::string out = "\033[0m";
    char buf[48];
    for (int r = 0; r < old.rows; r++) {
        if (first[size_t(r)] < 0)
            continue;
        for (int part = 0; part <= extra[size_t(r)]; part++) {
            int p = place(r) + part;
            int from = first[size_t(r)] > part * cols ? first[size_t(r)] : part * cols;
            int to = last[size_t(r)] < (part + 1) * cols - 1 ? last[size_t(r)] : (part + 1) * cols - 1;
            if (to - from + 1 > cols)
                to = from + cols - 1;
            if (p < 0 || p >= rows || from > to)
                continue;
            int len = std::snprintf(buf, sizeof buf, "\033[%d;%dH\033[%dX", p + 1, from - part * cols + 1,
                                    to - from + 1);
            out.append(buf, size_t(len));
        }
    }
    int fresh = fresh_terminal_row();
    if (cols != old.cols && fresh >= 0 && place(fresh) < rows) {
        // Wrapped rows land where no count can follow them: below the fresh
        // row everything is the program's, and goes.
        int len = std::snprintf(buf, sizeof buf, "\033[%d;1H\033[J", place(fresh) > 0 ? place(fresh) + 1 : 1);
        out.append(buf, size_t(len));
    }
    write_tty(out.data(), out.size());
    int floor = floor_row_ >= 0 ? place(floor_row_) : -1;
    int floor_col = floor_col_;
    // The picture goes on from the fresh row where the terminal's text now ends.
    anchor_fresh_row(fresh >= 0 ? place(fresh) : 0, rows, cols);
    if (floor >= 0) {
        floor_row_ = floor - (place(fresh) - fresh_terminal_row());
        floor_col_ = floor_col;
    }
    update_restore_text();
}

int terminal_pc::run_command(const char* command)
{
    if (is_interpreter_pause(command)) {
        hosts::interpreter_pause(*this);
        return 0;
    }

    // The terminal in its normal mode while the command runs, the cursor where
    // the program left it; the interrupt and quit keys are the command's.
    bool had_tty = tty_ >= 0 && raw_;
    int drawn_end = 0;  // the row below what the program drew before the command
    if (had_tty) {
        present();
        drawn_end = end_row();
        give_back(false);
    }
    int result = shell_run(command);

    if (had_tty) {
        enter_raw();
        // What the command printed is the terminal's own text now: unknown to
        // the program, which finds blanks there; the cursor is where it left it.
        int rows = screen_.shown().rows, cols = screen_.shown().cols;
        terminal_size(tty_, rows, cols);
        render_init(screen_.shown(), rows, cols);
        view_top_ = 0;
        for (auto& cell : video_.cells)
            cell = pc::blank_cell;
        std::fill_n(pc::video_page(video_, video_.active_page),
                    size_t(video_.rows) * size_t(video_.cols), pc::never_drawn);
        if (ask_cursor_report()) {
            // The prompt's row is a fresh one below the command's output, the
            // terminal scrolling up as at the start when that is near the bottom.
            int row = report_row_, col = report_col_;
            int t = row + (col > 0 ? 1 : 0);
            if (t < drawn_end)
                t = drawn_end;  // the command's notice, say, stays readable
            anchor_fresh_row(t, rows, cols);
            row -= t - fresh_terminal_row();
            pc::cursor_pos& cur = video_.cursor[video_.active_page];
            cur.row = pc::video_clamp_row(video_, row + view_top_);
            cur.col = pc::video_clamp_col(video_, col);
            floor_row_ = row;
            floor_col_ = col;
        }
        update_restore_text();
    }
    return result;
}

}  // namespace terminal
