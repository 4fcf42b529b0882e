// Presenting on the terminal host: video memory shown through the presenter
// at each point where time passes, with the texts that give the terminal back
// at a signal made anew; console writes, the video mode, the bell and the
// speaker's tone.
#include "hosts/common/dos_process.h"
#include "hosts/terminal/terminal_pc.h"

#ifdef KLIV_HAVE_SPEAKER
#include "hosts/speaker/speaker.h"
#endif

namespace terminal {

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
    // A cursor that starts in the upper half of the cell is a block; any
    // other shape is the terminal's own cursor, whatever its style.
    int shape = 0;
    if ((video_.cursor_start != start_cursor_start_ || video_.cursor_end != start_cursor_end_) &&
        (video_.cursor_start & 0x1F) < pc::video_cell_height(video_) / 2)
        shape = 1;
    if (screen_.show(video_, view_top_, shape, scroll))
        update_restore_text();
}

void terminal_pc::update_restore_text()
{
    restore_.update(screen_.shown(), {fresh_line{fresh_terminal_row(), echo_}, floor_row_, floor_col_, mouse_on_});
}

void terminal_pc::print_plain_rows()
{
    if (!plain_ || !raw_)
        return;
    screen_.print_plain_rows(video_, fresh_row_, echo_);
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
    bool mono = screen_.look().mono;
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
