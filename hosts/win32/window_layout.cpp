// The arithmetic of the console's window.
#include "hosts/win32/window_layout.h"

namespace win32 {

// Works out what to redraw, how big the cursor is and where output resumes, only reading the video
// memory it is given. The functions share no state and need no call order. The row comparison
// closes in from both ends, so equal cells between two changes stay inside the run.
bool changed_run(const pc::cell* want, const pc::cell* have, int cols, int& first, int& last)
{
    first = 0;
    while (first < cols && want[first] == have[first])
        first++;
    if (first == cols)
        return false;
    last = cols - 1;
    while (last > first && want[last] == have[last])
        last--;
    return true;
}

int cursor_percent(const pc::video& v, int found_percent, uint8_t start_first, uint8_t start_last)
{
    if (v.cursor_start == start_first && v.cursor_end == start_last)
        return found_percent;
    // The scan lines the cursor covers, as a share of the cell.
    int height = pc::video_cell_height(v);
    int start = v.cursor_start & 0x1F, end = v.cursor_end & 0x1F;
    int lines = end >= start ? end - start + 1 : height;
    int size = height > 0 ? lines * 100 / height : 100;
    return size < 1 ? 1 : size > 100 ? 100 : size;
}

int end_row(const pc::video& v, int window_rows, bool& scrolls)
{
    const pc::cell* page = pc::video_page(v, v.active_page);
    const pc::cursor_pos& cur = v.cursor[v.active_page];
    const int rows = v.rows < window_rows ? v.rows : window_rows;
    int end = cur.row + (cur.col > 0 ? 1 : 0);
    // Going bottom up, the first row holding a character is the lowest one, so the search can stop
    // there.
    for (int r = rows - 1; r >= end; r--) {
        bool stays = false;
        for (int c = 0; c < v.cols && !stays; c++) {
            uint8_t ch = page[size_t(r) * size_t(v.cols) + size_t(c)].ch;
            stays = ch != ' ' && ch != 0 && ch != 0xFF;
        }
        if (stays) {
            end = r + 1;
            break;
        }
    }
    // With 25 rows and the cursor at row 24, column 5, end is 25, so scrolls is set and 24
    // returned.
    scrolls = end >= rows;
    return scrolls ? rows - 1 : end;
}

}  // namespace win32
