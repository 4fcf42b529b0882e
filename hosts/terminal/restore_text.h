// The texts that give the terminal back at a signal, made ahead at each
// present from what the terminal shows: every cell the program drew is
// erased, colours, mouse and cursor shape go back, and the cursor goes where
// the shell's next output belongs (an end's text), or below the picture (a
// stop's). The signal guard keeps them for its handlers.
#pragma once
#include <string>
#include <vector>

#include "hosts/terminal/render.h"

namespace terminal {

// Where the fresh row (the one that plays the echoed command line) stands on
// the terminal (-1: scrolled away), and the echo it shows.
struct fresh_line {
    int row;
    const std::string& echo;
};

// A cell the terminal shows as its own: never drawn, a plain blank, or the
// fresh row's echoed command line, which the terminal never showed.
bool shows_nothing(const fresh_line& fresh, int row, int col, const shown_cell& s);

class restore_text {
public:
    // What the texts need beyond the cells: the fresh row, where a command's
    // output ended (floor_row -1: nowhere), whether mouse reports are on.
    struct setting {
        fresh_line fresh;
        int floor_row, floor_col;
        bool mouse_on;
    };
    // Makes the texts anew and hands them to the signal guard. Each row's
    // drawn cells are looked at again only in the rows drawn since the last
    // time (taken from screen.touched).
    void update(render_state& screen, const setting& now);
    // The row the cursor goes to at a stop (-1: none made yet).
    int stop_row() const { return stop_row_; }

private:
    // Per row, the first and last cell the texts erase (-1: none), for the
    // renderer's generation generation_.
    struct span {
        int first, last;
    };
    std::vector<span> extent_;
    unsigned generation_ = 0;
    int stop_row_ = -1;
};

}  // namespace terminal
