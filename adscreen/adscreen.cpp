// The advertisement program: the stored image goes into the text buffer of
// the display in use in one block, one key is read, then the screen is cleared
// and a farewell printed. The image itself is data in image.cpp.
#include "adscreen/adscreen.h"

#include "pc/dos.h"
#include "pc/script_text.h"
#include "pc/video.h"
#include "screen/cells.h"
#include "screen/cursor.h"
#include "screen/picture.h"

namespace adscreen {

const char farewell[] = "\n\nThe Vornach Awaits\n";

const char usage[] =
    "Usage: adscreen\n"
    "Shows the advertisement screen of the board until a key is pressed, then clears\n"
    "the screen and says farewell.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit code: 21.\n"
    "Example: adscreen; echo $?\n";

void run(pc::machine& m)
{
    pc::answer_help_or_version(m, "adscreen", usage);
    // The buffer of the display in use: on a monochrome display (mode 7) the
    // image shows in its intensities, underline and blink rather than not at all.
    int mode = 0, columns = 0, page = 0;
    screen::get_video_mode(m, mode, columns, page);
    if (columns == image_cols && screen::screen_rows(m) == image_rows) {
        pc::video_far_write(m.vid(), mode == 7 ? 0xB000 : 0xB800, 0, image, image_bytes);
    } else {
        // Any other screen is covered all over: the image goes in its middle
        // on blanks, or is cut with "press any key" still in view.
        screen::clear_screen(m);
        const screen::picture_place at = screen::place_picture(
            m, {0, 0, image_rows - 1, image_cols - 1}, {hint_row, hint_col, hint_row, hint_end});
        for (int r = 0; r < image_rows; r++)
            screen::picture_text(m, at, r, 0, image + size_t(r) * image_cols * 2, image_cols, -1,
                                 -1, screen::rect_pairs);
    }

    // Any key will do, Ctrl-C included; of an extended key only the leading 0 is
    // taken, so its scan code stays for whoever reads the console next.
    pc::dos_read_char(m, false);

    screen::clear_screen(m);
    screen::set_cursor(m, 0, 0);
    int written = pc::dos_printf(m, 1, "%s", farewell);
    m.exit(written);
}

}  // namespace adscreen
