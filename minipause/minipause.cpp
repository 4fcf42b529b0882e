// The minimal pause program: the command tail (or the default prompt) typed
// into a centred row of dots and out again until a key is waiting; then the
// keys are swallowed, the row is blanked and the program ends with 0.
#include "minipause/minipause.h"

#include <cstring>

#include "pc/dos.h"
#include "screen/kit.h"

namespace minipause {

namespace {

constexpr char default_prompt[] = "Press Any Key To Continue!";
constexpr int buffer_size = 512;
constexpr int max_len = 72;
constexpr uint8_t dot_attr_fg = 7, text_attr_fg = 15;
constexpr int step_ticks = 2, pause_ticks = 9;

// Lets n ticks pass, or fewer when a key is typed meanwhile: true then.
bool rest(pc::machine& m, int n)
{
    const uint64_t target = screen::tick_boundary(m, n);
    while (m.timer_counts() < target) {
        int ch, scan;
        if (screen::sleep_until(m, target) && screen::key_waiting(m, ch, scan))
            return true;
    }
    return false;
}

// One pass over the text area: each step moves it left a column and puts
// the next character at its right end. Returns 1 when a key is waiting.
int type_pass(pc::machine& m, const char* text, int row, int len, int col, bool typing_in)
{
    int end = col + len - 1;
    for (int i = 0; i < len; i++) {
        screen::set_cursor(m, row, end);
        int ch, scan;
        if (rest(m, step_ticks) || screen::key_waiting(m, ch, scan))
            return 1;
        screen::scroll_columns(m, 1, 0x07, row, col, row, end, 1);
        if (typing_in)
            screen::put_char_attr(m, text_attr_fg, 0, uint8_t(text[i]), 1);
        else
            screen::put_char_attr(m, dot_attr_fg, 0, '.', 1);
    }
    return 0;
}

}  // namespace

int animate_prompt(pc::machine& m, const char* text, int row, int len, int col)
{
    for (;;) {
        if (type_pass(m, text, row, len, col, true) || rest(m, pause_ticks))
            return 1;
        if (type_pass(m, text, row, len, col, false))
            return 1;
    }
}

void run(pc::machine& m)
{
    char* text = static_cast<char*>(m.allocate(buffer_size));
    if (!text) {
        pc::dos_write(m, 2, "Cannot allocate buffer\n");
        m.exit(255);
    }
    std::memset(text, 0, buffer_size);
    const uint8_t* psp = m.psp();
    screen::far_copy(psp + 0x81, text, psp[0x80]);

    // Save the cursor shape and hide the cursor with a start line below the cell.
    pc::video& v = m.vid();
    uint8_t saved_start = v.cursor_start, saved_end = v.cursor_end;
    v.cursor_start = 0x14;
    v.cursor_end = 0;

    int cursor_row, cursor_col, first, last;
    screen::get_cursor(m, cursor_row, cursor_col, first, last);

    screen::squeeze_string(text, screen::squeeze_leading | screen::squeeze_trailing);
    int len = int(std::strlen(text));
    const char* shown = text;
    if (len == 0) {
        shown = default_prompt;
        len = int(sizeof default_prompt - 1);
    } else if (len > max_len) {
        len = max_len;
    }

    // Centred on the screen's middle column (column 40 on an 80-column screen).
    int columns = v.cols;
    int col = columns / 2 - len / 2;
    // The row above the cursor; from row 24 the prompt goes to row 26, which
    // the kit clamps to the last row of the screen.
    int row = cursor_row == 24 ? 26 : cursor_row - 1;

    screen::set_cursor(m, row, col - 4);
    screen::put_char_attr(m, dot_attr_fg, 0, '.', len + 8);

    animate_prompt(m, shown, row, len, col);

    // The keys typed are swallowed; the last look lets no time pass.
    int ch, scan;
    while (screen::key_waiting(m, ch, scan, true))
        screen::read_key(m, scan);

    // A carriage return and a row of blanks: the prompt row is blanked and the
    // cursor goes to the start of the next row.
    char blanks[300];
    int n = columns < int(sizeof blanks) - 2 ? columns : int(sizeof blanks) - 2;
    blanks[0] = '\r';
    std::memset(blanks + 1, ' ', size_t(n));
    blanks[n + 1] = '\0';
    pc::dos_write(m, 1, blanks);

    v.cursor_start = saved_start;
    v.cursor_end = saved_end;
    m.exit(0);
}

}  // namespace minipause
