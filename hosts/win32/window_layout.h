// Where things go in the console's window, as plain arithmetic over video
// memory (no system calls, so it is tested on any host): the run of a row
// that changed, the cursor's size as the console sets it, and the line the
// script's next output starts on.
#pragma once
#include <cstdint>

#include "pc/video.h"

namespace win32 {

// The first and last of the first cols cells of a row that differ between
// what is wanted and what is shown; false when none does.
bool changed_run(const pc::cell* want, const pc::cell* have, int cols, int& first, int& last);

// The cursor's size in percent of the cell as the console takes it: the
// size found at start while the program keeps the scan lines it started
// with, else the share of the cell its scan lines cover (1 to 100).
int cursor_percent(const pc::video& v, int found_percent, uint8_t start_first, uint8_t start_last);

// The row the script's next output starts on, of the rows both video memory
// and the window have: below everything that stays (the console's text and
// what the program left) and never above the program's cursor. scrolls: the
// row is below the last one, so the last row is given and the console must
// scroll a line.
int end_row(const pc::video& v, int window_rows, bool& scrolls);

}  // namespace win32
