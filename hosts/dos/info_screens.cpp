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
#include "hosts/dos/runtime.h"
#include "kliv/p_help.h"
#include "kliv/p_help_codes.h"
#include "kliv/settings.h"
#include "kliv/version.h"
#include "screen/kit.h"

namespace dos {

namespace {

constexpr size_t mz_header_bytes = 32;

struct mz_header {
    uint16_t last_page_bytes, pages, header_paragraphs, extra_paragraphs, ss, sp, ip, cs;
};

bool read_header(int handle, dos_pc& m, mz_header& h)
{
    uint8_t b[mz_header_bytes];
    if (m.file_read(handle, b, sizeof b) != int(sizeof b) || b[0] != 'M' || b[1] != 'Z')
        return false;
    auto word = [&](int at) { return uint16_t(b[at] | b[at + 1] << 8); };
    h = {word(2), word(4), word(8), word(10), word(14), word(16), word(20), word(22)};
    return true;
}

uint32_t image_end(const mz_header& h)
{
    return uint32_t(h.pages) * 512 - (h.last_page_bytes ? 512 - h.last_page_bytes : 0);
}

// The program's own path, which DOS 3 and later put after the environment.
bool own_path(char* out, size_t size)
{
    uint16_t env = peekw(dos_psp_seg, 0x2C);
    if (!env)
        return false;
    uint16_t at = 0;
    while (peekb(env, at)) {
        while (peekb(env, at) && at < 0x7FFF)
            at++;
        at++;
    }
    if (peekw(env, uint16_t(at + 1)) == 0)
        return false;
    at = uint16_t(at + 3);
    size_t n = 0;
    for (; n + 1 < size && peekb(env, uint16_t(at + n)); n++)
        out[n] = char(peekb(env, uint16_t(at + n)));
    out[n] = 0;
    return n > 0;
}

[[noreturn]] void cannot(dos_pc& m, const char* what)
{
    m.write_handle(2, what, std::strlen(what));
    m.exit(exit_cannot_run);
}

}  // namespace

void dos_pc::run_info_image()
{
    char path[128];
    int handle = own_path(path, sizeof path) ? file_open(path) : -1;
    mz_header own{}, info{};
    if (handle < 0 || !read_header(handle, *this, own) ||
        file_seek(handle, long(image_end(own)), 0) < 0 || !read_header(handle, *this, info)) {
        if (handle >= 0)
            file_close(handle);
        cannot(*this, "KLIV.EXE is incomplete: its help screens are missing.\n");
    }
    uint32_t start = image_end(own) + uint32_t(info.header_paragraphs) * 16;
    uint32_t bytes = image_end(info) - uint32_t(info.header_paragraphs) * 16;
    uint16_t paragraphs = uint16_t((bytes + 15) / 16 + info.extra_paragraphs);
    regs r = int21(0x4800, paragraphs);
    if (r.carry()) {
        file_close(handle);
        cannot(*this, "KLIV needs more memory for its help screens.\n");
    }
    uint16_t seg = r.ax;
    file_seek(handle, long(start), 0);
    uint8_t chunk[512];
    for (uint32_t done = 0; done < bytes;) {
        size_t n = bytes - done < sizeof chunk ? size_t(bytes - done) : sizeof chunk;
        if (file_read(handle, chunk, n) != int(n)) {
            file_close(handle);
            cannot(*this, "KLIV.EXE is incomplete: its help screens are missing.\n");
        }
        far_write(uint16_t(seg + (done >> 4)), uint16_t(done & 15), chunk, n);
        done += n;
    }
    file_close(handle);
    present();
    give_back(false);
    dos_enter_image(uint16_t(seg + info.cs), info.ip, uint16_t(seg + info.ss), info.sp);
}

}  // namespace dos

// The core's information screens, as the pre-scan calls them: the cursor it
// hid is shown as it was, and the second image takes over.
namespace kliv {

namespace {

[[noreturn]] void hand_over(pc::machine& m)
{
    screen::set_cursor_shape(m, values.cursor_hidden, values.cursor_first_line, values.cursor_last_line, 0);
    static_cast<dos::dos_pc&>(m).run_info_image();
}

}  // namespace

void show_help(pc::machine& m) { hand_over(m); }
void color_help(pc::machine& m) { hand_over(m); }
void key_code_help(pc::machine& m) { hand_over(m); }
void version_screen(pc::machine& m) { hand_over(m); }

}  // namespace kliv
