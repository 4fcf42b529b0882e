// The layout of the prompt: where it stands, the frame around it, and what
// they covered given back.
#pragma once

#include "pc/machine.h"

namespace kliv {

// Before a run: no copy of the prompt area or of the screen taken.
void reset_layout();
// Prompt length, the cursor row rules, the default cycle gap.
void layout_prepare();
void clear_and_centre(pc::machine& m);
// The column of the text field.
int layout_column(pc::machine& m);
// Row rule, saved area, window, shadow, junctions and the prompt line;
// sets cursor_row to the prompt's row.
void layout_frame(pc::machine& m, int c);
// True when layout_frame saved the cells under the frame.
bool prompt_area_taken();
void restore_prompt_area(pc::machine& m, int r, int c, int n);
// True when clear-and-centre mode 2 took a copy of the whole screen.
bool screen_copy_taken();
void restore_screen(pc::machine& m);

}  // namespace kliv
