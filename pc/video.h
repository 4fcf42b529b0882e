// The video memory model: text pages of (character, attribute) cells, the video
// mode, the active page, and the cursor of each page. Everything a BIOS call or
// a direct video-memory write changes lands here; presenting it is the host's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

struct cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    friend bool operator==(const cell&, const cell&) = default;
};

constexpr cell blank_cell{' ', 0x07};

// A cell nobody has written: character 0 in 07h, a blank on the PC. A host
// whose display already shows text of its own (a terminal) fills the screen
// with it at start; the programs copy it faithfully (a save and restore gives
// it back) but never write it, so the host can tell "shows the display's own
// text" from "a blank the program drew".
constexpr cell never_drawn{0x00, 0x07};

// The cell a program's write of ch in attr stores: character 0 in 07h is the
// never-drawn mark, so a written one is kept as the blank it shows as.
constexpr cell written_cell(uint8_t ch, uint8_t attr)
{
    return ch == 0 && attr == 0x07 ? cell{' ', 0x07} : cell{ch, attr};
}

// Attribute byte: low nibble foreground, high nibble background, bit 7 blinks.
constexpr uint8_t attr_foreground(uint8_t a) { return a & 0x0F; }
constexpr uint8_t attr_background(uint8_t a) { return (a >> 4) & 0x0F; }
constexpr bool attr_blinks(uint8_t a) { return (a & 0x80) != 0; }
constexpr uint8_t make_attr(int fg, int bg) { return uint8_t(((bg & 0x0F) << 4) | (fg & 0x0F)); }

struct cursor_pos {
    int16_t row = 0;
    int16_t col = 0;
};

constexpr int max_pages = 8;

struct video {
    uint8_t mode = 3;            // 3 colour text, 7 monochrome text
    bool colour_adapter = true;  // what the equipment list reports
    int16_t rows = 25;
    int16_t cols = 80;
    int16_t page_count = 8;
    // The most pages the host keeps a model of (a small PC keeps only the
    // page it shows); video_init never sets up more.
    int16_t page_limit = max_pages;
    int16_t active_page = 0;
    cursor_pos cursor[max_pages];
    // Cursor shape as the CRTC holds it: start and end scan lines; bit 5 of the
    // start line turns the cursor off.
    uint8_t cursor_start = 13;
    uint8_t cursor_end = 14;
    // Whole-screen scroll-ups of the active page since the host last presented;
    // a host that can scroll the real display uses it to keep unknown text moving.
    int pending_scroll = 0;
    // page_count pages of rows * cols cells, of which those up to the
    // highest page used so far are set up: a page other than the first is
    // set up (all blanks in 07h) when it is first used, reads included.
    mutable std::vector<cell> cells;
    // One flag a row of each page: set by every write through video_at and
    // video_page, cleared by the host once it has presented the page, so a
    // present looks only at the rows that were written.
    std::vector<uint8_t> written_rows;
};

// Sets up (or resets) a mode: 3 or 7, with 25, 43 or 50 rows (other counts are
// taken as they are, for terminals of any size), every cell a blank in 07h
// (the first page's cells; the others' when first used).
void video_init(video& v, uint8_t mode, int rows, int cols, bool colour_adapter);

// Scan lines of one character cell in the current mode and row count.
int video_cell_height(const video& v);
bool video_cursor_visible(const video& v);

int16_t video_clamp_row(const video& v, int row);
int16_t video_clamp_col(const video& v, int col);

// Cell access; row and column must be inside the page (callers clamp). The
// writable forms mark the row (video_at) or the whole page (video_page) written.
cell& video_at(video& v, int page, int row, int col);
const cell& video_at(const video& v, int page, int row, int col);
cell* video_page(video& v, int page);
const cell* video_page(const video& v, int page);

// The written-row flags of a page (rows entries), and their reset.
const uint8_t* video_written_rows(const video& v, int page);
void video_clear_written(video& v, int page);

// Scrolls the rectangle up (up = true) or down by count rows; count 0 or more
// than the height blanks it. New rows are blanks in attr.
void video_scroll_rows(video& v, int page, int top, int left, int bottom, int right, int count,
                       uint8_t attr, bool up);

// BIOS teletype output (int 10h, 0Eh) on the active page: BEL is left to the
// caller, BS moves back, LF moves down, CR to column 0, other bytes are written
// with the attribute already in the cell; the cursor wraps at the last column
// and the page scrolls at the bottom. Returns true when the byte was BEL.
bool video_teletype(video& v, uint8_t byte);

// A write into the text buffer segment (B800h colour, B000h monochrome) as
// direct video-memory access: the buffer is 80 columns a row, so on a wider
// screen it covers the left 80 columns. Writes to the segment of the other
// adapter go to memory that is not displayed and are dropped. Returns bytes stored.
size_t video_far_write(video& v, uint16_t segment, uint16_t offset, const uint8_t* data,
                       size_t count);

}  // namespace pc
