// Giving the terminal back: raw mode in and out, the orderly give-back at
// the end or before a command, where the script's next output starts, and
// the ends by a break.
#include <cstdio>

#include "hosts/terminal/signals.h"
#include "hosts/terminal/terminal_pc.h"

namespace terminal {

void terminal_pc::enter_raw()
{
    if (tty_ < 0)
        return;
    raw_mode_enter(tty_, plain_);
    raw_ = true;
}

void terminal_pc::leave_raw()
{
    if (tty_ < 0 || !raw_)
        return;
    raw_mode_leave(tty_);
    raw_ = false;
}

// Colours, mouse and cursor back to the terminal's own. final_position: the
// cursor goes where the script's next output belongs.
void terminal_pc::give_back(bool final_position)
{
    if (tty_ < 0 || !raw_)
        return;
    if (plain_) {
        print_plain_rows();  // what stays, as lines
        leave_raw();
        return;
    }
    present();
    std::string out;
    render_plain(screen_.shown(), out);
    if (mouse_on_) {
        out += "\033[?1006l\033[?1000l";
        mouse_on_ = false;
    }
    render_own_cursor_style(screen_.shown(), out);
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    int row = cur.row - view_top_, col = cur.col;
    if (final_position) {
        row = end_row();
        col = 0;
        if (row >= screen_.shown().rows) {
            // Below the last row: the terminal scrolls one line up.
            char buf[16];
            int len = std::snprintf(buf, sizeof buf, "\033[%dH\n", screen_.shown().rows);
            out.append(buf, size_t(len));
            row = screen_.shown().rows - 1;
        }
    }
    if (row < 0)
        row = 0;
    if (row >= screen_.shown().rows)
        row = screen_.shown().rows - 1;
    if (col >= screen_.shown().cols)
        col = screen_.shown().cols - 1;
    screen_.shown().row = screen_.shown().col = -1;
    render_move(screen_.shown(), row, col, out);
    out += "\033[?25h";
    screen_.shown().cursor_visible = 1;
    write_tty(out.data(), out.size());
    await_outstanding_report();
    leave_raw();
}

// The start of a line below everything that stays: the terminal's own text
// above the fresh row (while any of it is still shown), what the program
// drew and left, what a command or the shell printed, and the program's
// cursor. A program that blanked its prompt on the fresh row and stands at
// the start of the next one goes on on the fresh row, as after the echoed
// command on the PC.
// The start of a line below everything that stays: the terminal's own text
// above the fresh row (while any of it is still shown), what the program
// drew and left, what a command or the shell printed, and the program's
// cursor. A program that blanked its prompt on the fresh row and stands at
// the start of the next one goes on on the fresh row, as after the echoed
// command on the PC.
int terminal_pc::end_row() const
{
    const int fresh = fresh_terminal_row();
    int end = 0;
    if (fresh > 0) {
        bool own_text = false;
        for (int r = 0; r < fresh && r < screen_.shown().rows && !own_text; r++)
            for (int c = 0; c < screen_.shown().cols && !own_text; c++)
                own_text = screen_.shown().cells[size_t(r) * size_t(screen_.shown().cols) + size_t(c)].state == shown::unknown;
        if (own_text)
            end = fresh;
    }
    for (int r = screen_.shown().rows - 1; r >= end; r--) {
        bool stays = false;
        for (int c = 0; c < screen_.shown().cols && !stays; c++) {
            const shown_cell& cell = screen_.shown().cells[size_t(r) * size_t(screen_.shown().cols) + size_t(c)];
            // NUL and 255 show as blanks too.
            bool blank = cell.attr == 0x07 && (cell.ch == 0 || cell.ch == 0xFF);
            stays = !blank && !shows_nothing(r, c, cell);
        }
        if (stays) {
            end = r + 1;
            break;
        }
    }
    if (floor_row_ >= 0) {
        int f = floor_row_ + (floor_col_ > 0 ? 1 : 0);
        end = f > end ? f : end;
    }
    const pc::cursor_pos& cur = video_.cursor[video_.active_page];
    int row = cur.row - view_top_;
    if (fresh >= 0 && row == fresh + 1 && cur.col == 0) {
        bool blank = true;
        for (int c = 0; c < video_.cols && blank; c++)
            blank = render_is_plain_blank(pc::video_at(video_, video_.active_page, fresh_row_, c));
        if (blank)
            row = fresh;
    }
    if (cur.col > 0)
        row++;
    if (row > screen_.shown().rows)
        row = screen_.shown().rows;
    return row > end ? row : end;
}

// A cell the terminal shows as its own: never drawn, a plain blank, or the
// fresh row's echoed command line, which the terminal never showed.
// A cell the terminal shows as its own (restore_text.h).
bool terminal_pc::shows_nothing(int row, int col, const shown_cell& s) const
{
    return terminal::shows_nothing(fresh_line{fresh_terminal_row(), echo_}, row, col, s);
}

void terminal_pc::end_interrupted()
{
    if (tty_ >= 0 && raw_) {
        // An answer still owed would be echoed once the terminal is its own.
        await_outstanding_report();
        present();
        restore_now();
        raw_ = false;
    }
    silence_speaker();
    finished_ = true;
    std::fflush(nullptr);
    pass_interrupt_on();
}

bool terminal_pc::take_break()
{
    handle_signals();
    if (interrupt_on_break_ && break_came())
        take_break_flag();
    return take_break_signal();
}

void terminal_pc::break_default()
{
    // The break goes on to whatever started us: the default action of the
    // interrupt signal, so a calling script stops as a batch file would.
    finish(0);
    std::fflush(nullptr);
    pass_interrupt_on();
}

}  // namespace terminal
