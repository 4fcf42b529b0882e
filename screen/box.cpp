// Frames of code page 437 line characters: each side single or double, and
// each corner the character that joins the two lines meeting there; or a frame
// of one character. Drawn on the video model of the current page.
#include "screen/box.h"

#include "screen/cells.h"

namespace screen {

namespace {

constexpr uint8_t single_across = 0xC4, double_across = 0xCD;  // ─ ═
constexpr uint8_t single_down = 0xB3, double_down = 0xBA;      // │ ║

// Corners by [line across double][side double].
constexpr uint8_t corner_top_left[2][2] = {{0xDA, 0xD6}, {0xD5, 0xC9}};      // ┌ ╓ / ╒ ╔
constexpr uint8_t corner_top_right[2][2] = {{0xBF, 0xB7}, {0xB8, 0xBB}};     // ┐ ╖ / ╕ ╗
constexpr uint8_t corner_bottom_left[2][2] = {{0xC0, 0xD3}, {0xD4, 0xC8}};   // └ ╙ / ╘ ╚
constexpr uint8_t corner_bottom_right[2][2] = {{0xD9, 0xBD}, {0xBE, 0xBC}};  // ┘ ╜ / ╛ ╝

constexpr box_chars style_chars(int style)
{
    const bool left = style & 1, top = style & 2, right = style & 4, bottom = style & 8;
    return box_chars{
        corner_top_left[top][left],
        top ? double_across : single_across,
        corner_top_right[top][right],
        right ? double_down : single_down,
        corner_bottom_right[bottom][right],
        bottom ? double_across : single_across,
        corner_bottom_left[bottom][left],
        left ? double_down : single_down,
    };
}

constexpr box_chars all_styles[16] = {
    style_chars(0),  style_chars(1),  style_chars(2),  style_chars(3),
    style_chars(4),  style_chars(5),  style_chars(6),  style_chars(7),
    style_chars(8),  style_chars(9),  style_chars(10), style_chars(11),
    style_chars(12), style_chars(13), style_chars(14), style_chars(15),
};

box_chars frame_chars(int style, int ch)
{
    if (style >= 0)
        return box_style_chars(style);
    uint8_t c = uint8_t(ch);
    return box_chars{c, c, c, c, c, c, c, c};
}

// The frame on the page, cells off the screen left out. The sides go first and
// the corners last, so a frame one row or one column thick still shows them.
void draw_frame(pc::video& v, int page, int top, int left, int bottom, int right,
                const box_chars& b, uint8_t attr)
{
    auto put = [&](int row, int col, uint8_t ch) {
        if (row >= 0 && row < v.rows && col >= 0 && col < v.cols)
            pc::video_at(v, page, row, col) = pc::written_cell(ch, attr);
    };
    for (int col = left + 1; col < right; col++) {
        put(top, col, b.top);
        put(bottom, col, b.bottom);
    }
    for (int row = top + 1; row < bottom; row++) {
        put(row, left, b.left);
        put(row, right, b.right);
    }
    put(top, left, b.top_left);
    put(top, right, b.top_right);
    put(bottom, left, b.bottom_left);
    put(bottom, right, b.bottom_right);
}

// Both operations refuse a box that does not lie wholly on the screen: no
// clamping can make such a frame the one that was asked for.
bool box_fits(const pc::video& v, int top, int left, int bottom, int right)
{
    return top >= 0 && left >= 0 && bottom < v.rows && right < v.cols && top <= bottom &&
           left <= right;
}

}  // namespace

box_chars box_style_chars(int style)
{
    return all_styles[style & 15];
}

void box_draw_clipped(pc::video& v, int page, int top, int left, int bottom, int right, int style,
                      int ch, uint8_t attr)
{
    draw_frame(v, page, top, left, bottom, right, frame_chars(style, ch), attr);
}

int draw_box(pc::machine& m, int top, int left, int bottom, int right, int style, int ch, int attr)
{
    pc::video& v = m.vid();
    if (!box_fits(v, top, left, bottom, right))
        return 1;
    // Written cell by cell as the BIOS would, but without moving the cursor,
    // which is as good as putting it back afterwards.
    draw_frame(v, v.active_page, top, left, bottom, right, frame_chars(style, ch), uint8_t(attr));
    return 0;
}

int draw_box_direct(pc::machine& m, int top, int left, int bottom, int right, int style, int ch,
                    int attr)
{
    if (!text_mode(m.vid()))
        return 1;
    return draw_box(m, top, left, bottom, right, style, ch, attr);
}

}  // namespace screen
