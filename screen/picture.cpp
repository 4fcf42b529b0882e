// Placing a picture drawn for 25 x 80 on the screen in use, and the writes
// that carry its cells there, cut at the screen's edges. The cells themselves
// go through the kit's cell and frame operations.
#include "screen/picture.h"

#include <algorithm>

#include "screen/box.h"
#include "screen/cells.h"
#include "screen/cursor.h"

namespace screen {

namespace {

// Where the picture's first row (or column) lands on an axis of `screen` cells.
int place_axis(int screen, int picture, int used_first, int used_last, int keep_first,
               int keep_last)
{
    if (screen >= picture)
        return (screen - picture) / 2;
    // Here the used span is centred and may overhang on both sides. With 12 rows, used 3 to 18 and
    // keep 22 to 22, the span gives (12 - 16) / 2 - 3 = -5. The keep row would then land on 17, so
    // the last test moves the offset to 11 - 22 = -11.
    int at = (screen - (used_last - used_first + 1)) / 2 - used_first;
    if (keep_first + at < 0)
        at = -keep_first;
    // This test comes after the one for the start, so the end of keep wins when both cannot fit.
    if (keep_last + at > screen - 1)
        at = screen - 1 - keep_last;
    return at;
}

}  // namespace

picture_place place_picture(pc::machine& m, const picture_area& used, const picture_area& keep)
{
    picture_place p;
    int mode = 0, page = 0;
    get_video_mode(m, mode, p.cols, page);
    p.rows = screen_rows(m);
    p.row = place_axis(p.rows, picture_rows, used.top, used.bottom, keep.top, keep.bottom);
    p.col = place_axis(p.cols, picture_cols, used.left, used.right, keep.left, keep.right);
    return p;
}

int picture_row(const picture_place& p, int row)
{
    // The inner max keeps the upper bound at 0 or more, because std::clamp is undefined when its
    // bounds cross.
    return std::clamp(p.row + row, 0, std::max(p.rows - 1, 0));
}

int picture_col(const picture_place& p, int col)
{
    return std::clamp(p.col + col, 0, std::max(p.cols - 1, 0));
}

void picture_text(pc::machine& m, const picture_place& p, int row, int col, const void* text,
                  int length, int foreground, int background, int flags)
{
    const int r = p.row + row;
    int first = p.col + col, last = first + length - 1;
    if (r < 0 || r >= p.rows || length < 1 || last < 0 || first >= p.cols)
        return;
    const int unit = (flags & rect_pairs) ? 2 : 1;
    const char* from = static_cast<const char*>(text);
    if (first < 0) {
        // The source skips as many cells as are cut off at the left. With first at -5, that is 5
        // bytes of plain text or 10 bytes of pairs.
        from += size_t(-first) * size_t(unit);
        first = 0;
    }
    last = std::min(last, p.cols - 1);
    write_rect(m, r, first, r, last, from, 0, foreground, background, flags);
}

void picture_paint(pc::machine& m, const picture_place& p, const picture_area& a, int foreground,
                   int background)
{
    const int top = std::max(p.row + a.top, 0), bottom = std::min(p.row + a.bottom, p.rows - 1);
    const int left = std::max(p.col + a.left, 0), right = std::min(p.col + a.right, p.cols - 1);
    // Crossed bounds mean that nothing is in view. Picture rows 3 to 8 at offset -11 give top 0
    // and bottom -3.
    if (top <= bottom && left <= right)
        paint_rect(m, top, left, bottom, right, foreground, background);
}

void picture_box(pc::machine& m, const picture_place& p, const picture_area& a, int style, int ch,
                 int attr)
{
    pc::video& v = m.vid();
    if (!text_mode(v))
        return;
    // The corners go in uncut, since cutting them here would draw a border along the screen's edge
    // where the frame really runs on past it.
    box_draw_clipped(v, v.active_page, p.row + a.top, p.col + a.left, p.row + a.bottom,
                     p.col + a.right, style, ch, uint8_t(attr));
}

}  // namespace screen
