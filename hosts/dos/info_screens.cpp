// KLIV.EXE's information screens (the help menu and its topics, the switch
// summary, the colour and key-code help, the version screen) live in a second
// image appended to the file, so that the program's own code segment keeps
// room. Asking for one of them reads that image from KLIV.EXE into memory of
// its own and starts it with the same PSP: it takes the command line again
// and shows the screen asked for, which ends the run. DOS frees its memory
// with the program's at the end.
#include <cstring>

#include "hosts/dos/bios.h"
#include "hosts/dos/dos_pc.h"
#include "hosts/dos/runtime/runtime.h"
#include "kliv/command_line.h"
#include "kliv/p_help.h"
#include "kliv/p_help_codes.h"
#include "kliv/settings.h"
#include "kliv/version.h"
#include "screen/kit.h"

namespace dos {

namespace {

// The words of an MZ header that the loader reads.
enum mz_word { mz_magic, mz_last_page_bytes, mz_pages, mz_header_paragraphs = 4, mz_extra_paragraphs,
               mz_ss = 7, mz_sp, mz_ip = 10, mz_cs };

uint32_t image_end(const uint16_t* h) { return uint32_t(h[mz_pages]) * 512 - (h[mz_last_page_bytes] ? 512 - h[mz_last_page_bytes] : 0); }

// The program's own path, which DOS 3 and later put after the environment
// (and a word of 1).
bool own_path(char* out, size_t size)
{
    uint16_t env = peekw(dos_psp_seg, 0x2C);
    uint16_t at = 0;
    while (env && peekb(env, at))
        while (peekb(env, at++)) {
        }
    if (!env || peekw(env, uint16_t(at + 1)) != 1)
        return false;
    far_read(env, uint16_t(at + 3), out, size - 1);
    out[size - 1] = 0;
    return true;
}

}  // namespace

void dos_pc::run_info_image()
{
    constexpr char incomplete[] = "KLIV.EXE is incomplete: its help screens are missing.\n";
    char path[128];
    uint16_t own[16], info[16];
    int handle = own_path(path, sizeof path) ? file_open(path) : -1;
    bool whole = handle >= 0 && file_read(handle, own, sizeof own) == int(sizeof own) &&
                 file_seek(handle, long(image_end(own)), 0) >= 0 &&
                 file_read(handle, info, sizeof info) == int(sizeof info) && info[mz_magic] == 0x5A4D;
    uint32_t bytes = image_end(info) - uint32_t(info[mz_header_paragraphs]) * 16;
    regs r;
    if (whole) {
        file_seek(handle, long(image_end(own) + uint32_t(info[mz_header_paragraphs]) * 16), 0);
        r = int21(0x4800, uint16_t((bytes + 15) / 16 + info[mz_extra_paragraphs]));
    }
    uint8_t chunk[512];
    for (uint32_t done = 0; whole && !r.carry() && done < bytes; done += sizeof chunk) {
        whole = file_read(handle, chunk, sizeof chunk) >= int(bytes - done < sizeof chunk ? bytes - done : sizeof chunk);
        far_write(uint16_t(r.ax + (done >> 4)), 0, chunk, sizeof chunk);
    }
    if (handle >= 0)
        file_close(handle);
    if (!whole || r.carry()) {
        const char* what = whole ? "KLIV needs more memory for its help screens.\n" : incomplete;
        write_handle(2, what, std::strlen(what));
        exit(exit_cannot_run);
    }
    present();
    give_back(false);
    dos_enter_image(uint16_t(r.ax + info[mz_cs]), info[mz_ip], uint16_t(r.ax + info[mz_ss]), info[mz_sp]);
}

}  // namespace dos

// The core's information screens, as the pre-scan calls them: the cursor it
// hid is shown as it was, and the second image takes over. The same for the
// usage text of --help.
namespace kliv {

namespace {

[[noreturn]] void hand_over(pc::machine& m)
{
    screen::set_cursor_shape(m, values.cursor_hidden, values.cursor_first_line, values.cursor_last_line, 0);
    static_cast<dos::dos_pc&>(m).run_info_image();
}

}  // namespace

void show_help(pc::machine& m) { hand_over(m); }
// --help is answered before the run has changed anything, the cursor included.
void usage_screen(pc::machine& m) { static_cast<dos::dos_pc&>(m).run_info_image(); }
void color_help(pc::machine& m) { hand_over(m); }
void key_code_help(pc::machine& m) { hand_over(m); }
void version_screen(pc::machine& m) { hand_over(m); }

}  // namespace kliv
