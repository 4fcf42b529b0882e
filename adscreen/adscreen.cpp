// The advertisement program: the stored image goes into the text buffer of
// the display in use in one block, one key is read, then the screen is cleared
// and a farewell printed. The image itself is data in image.cpp.
#include "adscreen/adscreen.h"

#include "pc/dos.h"
#include "pc/video.h"
#include "screen/cells.h"
#include "screen/cursor.h"

namespace adscreen {

const char farewell[] = "\n\nThe Vornach Awaits\n";

void run(pc::machine& m)
{
    // The buffer of the display in use: on a monochrome display (mode 7) the
    // image shows in its intensities, underline and blink rather than not at all.
    int mode = 0, columns = 0, page = 0;
    screen::get_video_mode(m, mode, columns, page);
    pc::video_far_write(m.vid(), mode == 7 ? 0xB000 : 0xB800, 0, image, image_bytes);

    // Any key will do, Ctrl-C included; of an extended key only the leading 0 is
    // taken, so its scan code stays for whoever reads the console next.
    pc::dos_read_char(m, false);

    screen::clear_screen(m);
    screen::set_cursor(m, 0, 0);
    int written = pc::dos_printf(m, 1, "%s", farewell);
    m.exit(written);
}

}  // namespace adscreen
