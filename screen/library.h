// The help screen library: reading a library file (its directory kept in
// memory per file), loading one named screen, decoding its packed image, and
// the scrollable help view that shows it until Escape or Enter.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/machine.h"

namespace screen {

// --- the file format ---------------------------------------------------------
// Little-endian words and longs; offsets from the start of the file.
inline constexpr char library_signature[] = "Screen Image Library";
constexpr size_t library_signature_length = 20;
constexpr uint16_t library_version = 0x0100;
constexpr size_t library_header_size = 32;
constexpr size_t library_entry_size = 32;   // followed by its description text
constexpr size_t library_record_size = 62;  // followed by the packed image and the title
constexpr size_t library_name_field = 14;   // a length byte, then the characters
constexpr int library_name_max = 12;        // characters of a name that count
constexpr size_t library_path_size = 260;

// Header fields.
constexpr size_t lib_header_version = 22, lib_header_first_entry = 24, lib_header_extra = 28;
// Directory entry fields.
constexpr size_t lib_entry_name = 4, lib_entry_record = 18, lib_entry_text_length = 26,
                 lib_entry_next = 28;
// Screen record fields (words unless said).
constexpr size_t lib_rec_zero = 0, lib_rec_header_length = 2, lib_rec_name = 4, lib_rec_top = 18,
                 lib_rec_left = 20, lib_rec_bottom = 22, lib_rec_right = 24,
                 lib_rec_first_row = 26, lib_rec_first_col = 28, lib_rec_blank_fg = 30,
                 lib_rec_blank_bg = 32, lib_rec_border = 34, lib_rec_border_fg = 36,
                 lib_rec_border_bg = 38, lib_rec_title_position = 40, lib_rec_title_fg = 42,
                 lib_rec_title_bg = 44, lib_rec_image_rows = 46, lib_rec_image_cols = 48,
                 lib_rec_title_length = 58, lib_rec_packed_length = 60;
// Packed image header: attribute marker, run marker, unpacked size (word).
constexpr size_t lib_packed_header = 4;

// Border types of a record besides the box styles 0-15.
constexpr int lib_border_none = 255;
// Title positions of a record; other values show no title.
enum class lib_title : int16_t {
    top_centre = 0, top_right = 1, top_left = 2, bottom_centre = 3, bottom_right = 4,
    bottom_left = 5
};

// --- a loaded screen ---------------------------------------------------------
// The window description of a record, coordinates made 0-based.
struct screen_description {
    int16_t top = 0, left = 0, bottom = 0, right = 0;  // the view (window interior)
    int16_t first_row = 0, first_col = 0;             // first image cell shown
    int16_t blank_fg = 0, blank_bg = 0;               // colours of the image's blank cells
    int16_t border = 0, border_fg = 0, border_bg = 0;
    int16_t title_position = 0, title_fg = 0, title_bg = 0;
    int16_t image_rows = 0, image_cols = 0;
};

// Its buffers come from the machine's allocator; library_release gives them back.
struct library_screen {
    screen_description d;
    uint8_t* packed = nullptr;  // the packed image
    uint16_t packed_length = 0;
    char* title = nullptr;      // NUL-terminated
    uint16_t title_length = 0;
};

// The name as the library looks it up: its first 12 characters, stripped of
// white space at both ends, a-z upper-cased. out holds library_name_max + 1.
void library_lookup_name(const char* name, char* out);

// Loads the named screen of the library file; false on any failure (the file
// cannot be opened, a damaged header, entry or record, the name missing,
// memory short). The directory is read once per file and kept.
bool library_load(pc::machine& m, const char* library, const char* name, library_screen& out);
void library_release(pc::machine& m, library_screen& s);

// True when the directory of this file is the one in memory.
bool library_directory_kept(pc::machine& m, const char* library);
// Discards the directory in memory.
void library_forget(pc::machine& m);

// Decodes a packed image (header included) into count cells, which hold the
// blank cells already; cells the stream does not reach keep them, cells
// beyond count are dropped. Returns the cells produced.
int library_decode(const uint8_t* packed, size_t length, pc::cell* cells, int count);

// True when the description's view lies on a screen of rows x cols, within
// the image, with a full view from its first row and column.
bool library_view_fits(const screen_description& d, int rows, int cols);
// The view as a screen of rows x cols can show it. A view that lies on the
// screen is shown as it was made (its border may lie off the screen); one
// made for the PC's 25 x 80 screen moves to the middle of a larger one; one
// made for 25 x 80 (or for this screen, when it is larger) that does not fit a
// smaller screen is moved up and left and cut, its border kept on the screen
// where there is room for it; the whole image is still reached by scrolling.
// False when the description does not fit even the screen it was made for.
bool library_view_on_screen(screen_description& d, int rows, int cols);

// --- the help view -----------------------------------------------------------
// The event that closed the view: the key's codes.
struct library_result {
    int ch = 0;
    int scan = 0;
};

// Loads the named screen and shows it in a scrollable pop-up window until
// Escape or Enter, then restores what it covered. reserved and flags are
// unused (the help passes none and 0). Returns result, or nullptr on any failure.
library_result* show_library_screen(pc::machine& m, const char* library, const char* name,
                                    const void* reserved, library_result* result, int flags);

}  // namespace screen
