// The waits of the prompt: the scrolling wait, the static wait, the silent
// wait, and pause_ticks, the delay that each scrolling step makes.
#pragma once

#include "pc/machine.h"

namespace kliv {

// Before a run: no display file open, no countdown changing in the field.
void reset_waits();
// The clean-up closes the display file of the scrolling wait, if it is open.
void close_display_file(pc::machine& m);

// Lets n ticks pass as wait_ticks does, acting at once on what can end the
// wait meanwhile (a key, a click, the time-out): its exit code, or
// wait_goes_on at the n-th tick boundary. Input that does not end the wait
// changes none of the timing.
int pause_ticks(pc::machine& m, int n);

// The scrolling wait over the field of row r, columns c .. c + n - 1;
// returns the exit code that ended it.
int scroll_wait(pc::machine& m, const char* text, int r, int n, int c);

// The static wait of pause-scrolling and message mode: the text stands still
// at row r from column c and is rewritten until the wait ends; with
// stop_after_writing it returns 0 after the first writing.
int static_wait(pc::machine& m, const char* text, int r, int c, int stop_after_writing);
// The wait of no-screen-output mode: nothing drawn.
int silent_wait(pc::machine& m);

}  // namespace kliv
