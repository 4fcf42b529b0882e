// Presenting video memory on the console: the visible window (srWindow) is
// read into video memory at start, so the echoed command line and everything
// above it are the real text, and every restore really restores. A present
// writes only the runs of cells that changed since the console last showed
// them, through the console's Unicode API, and moves or reshapes the cursor
// only when it changed. The presenter is the only writer of the screen
// buffer's cells and cursor.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace win32 {

class presenter {
public:
    // The console's screen buffer; the cursor's shape as it is found.
    void attach(void* output);
    bool attached() const { return out_ != nullptr; }
    // The cursor's scan lines the program starts with: a cursor of these
    // shows in the size the console had.
    void note_start_cursor(const pc::video& v);

    // The console's window read into video memory (sized to the window), the
    // cursor where the console has it.
    void read_screen(pc::video& v);
    // What changed in video memory since the last present shown.
    void present(pc::video& v);
    // The console was resized: the next present looks at the window again.
    void resized() { need_present_ = true; }
    bool present_needed() const { return need_present_; }

    // The window's corner in the screen buffer (where row 0, column 0 is).
    int window_top() const { return win_top_; }
    int window_left() const { return win_left_; }

    // The cursor put at the start of a line below everything that stays.
    void end_position(const pc::video& v);
    // The cursor shown as it was found.
    void give_cursor_back();
    // The cursor's shape as the console has it is not known any more.
    void forget_cursor_shape() { shown_visible_ = shown_size_ = -1; }
    // After end_position: the line the script's next output goes on made,
    // when it is below the last row (the console scrolls).
    void end_line();
    // The console's own bell, as the BIOS teletype sounds it.
    void bell();

private:
    bool window_changed(const pc::video& v);
    void scroll_window(const pc::video& v, int k);
    void write_changes(const pc::video& v, const pc::cell* page);
    void show_cursor(const pc::video& v);

    void* out_ = nullptr;  // the console screen buffer (CONOUT$)
    // What the console shows in the window, cell by cell, as far as we know.
    std::vector<pc::cell> shown_;
    int shown_row_ = -1, shown_col_ = -1;  // the console cursor as last set
    int shown_visible_ = -1, shown_size_ = -1;
    int win_top_ = 0, win_left_ = 0, win_rows_ = 0, win_cols_ = 0;
    // What the last present showed, so that a present with nothing new is free.
    std::vector<pc::cell> presented_;
    int presented_row_ = -1, presented_col_ = -1;
    uint8_t presented_start_ = 0, presented_end_ = 0;
    bool need_present_ = false;
    bool end_scrolls_ = false;  // the end's line is below the last row: the console scrolls
    unsigned long cursor_size_ = 25;  // the cursor found at start
    bool cursor_visible_ = true;
    uint8_t start_cursor_start_ = 0, start_cursor_end_ = 0;
};

}  // namespace win32
