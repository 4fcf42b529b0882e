// The terminal host's presenter: what the terminal shows, kept by the
// renderer, and the one path its bytes take to the terminal.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "hosts/terminal/render.h"
#include "pc/video.h"

namespace terminal {

class presenter {
public:
    // Writes to the terminal on fd from now on (-1: none).
    void open(int tty) { tty_ = tty; }
    // Writes all of the bytes to the terminal.
    void write(const char* data, size_t n);

    // What the terminal shows, as far as the host knows, and how it shows it.
    render_state& shown() { return shown_; }
    const render_state& shown() const { return shown_; }
    render_options& look() { return look_; }

    // Shows the active page of video memory by difference; view_top: the
    // page's row shown on the terminal's top row (the picture moved with the
    // terminal's text), cursor_shape 1: a block, scroll: whole-screen scroll-ups
    // since the last frame. True when bytes were written.
    bool show(pc::video& video, int view_top, int cursor_shape, int scroll);
    // Plain lines: each row whose text changed since it was last written, as
    // it is now; the fresh row's echo is no text of the program's.
    void print_plain_rows(const pc::video& video, int fresh_row, const std::string& echo);

private:
    int tty_ = -1;
    render_state shown_;
    render_options look_;
    std::string out_;
    std::vector<pc::cell> view_cells_;  // the frame shown when the view is moved
    int presented_page_ = -1;           // the page the last present showed (-1: none yet)
    std::vector<std::string> plain_rows_;  // what each row showed when last written
};

}  // namespace terminal
