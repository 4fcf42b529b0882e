// Frames: single, double and mixed code page 437 lines whose corners join the
// lines they meet, or a frame of one character.
#pragma once
#include "pc/machine.h"

namespace screen {

// style -1: every part is ch; 0-15: bit 0 left, bit 1 top, bit 2 right,
// bit 3 bottom drawn double. Returns 1 and draws nothing when the box does
// not fit on the screen or is inverted, else 0. The cursor is restored.
int draw_box(pc::machine& m, int top, int left, int bottom, int right, int style, int ch, int attr);
// The same frame written straight into video memory.
int draw_box_direct(pc::machine& m, int top, int left, int bottom, int right, int style, int ch,
                    int attr);

// The eight frame characters of a style 0-15: top-left, top, top-right,
// right, bottom-right, bottom, bottom-left, left.
struct box_chars {
    uint8_t top_left, top, top_right, right, bottom_right, bottom, bottom_left, left;
};
box_chars box_style_chars(int style);

// Draws the frame on a page cell by cell, leaving out the cells that lie off
// the screen (window borders are cut at the screen's edge, not refused).
// style < 0: every part is ch.
void box_draw_clipped(pc::video& v, int page, int top, int left, int bottom, int right, int style,
                      int ch, uint8_t attr);

}  // namespace screen
