// The DOS host's DOS services: the version, drives and folders, files,
// running a command, writing to a handle, and the break.
#include "hosts/dos/dos_pc.h"

#include <cstdio>
#include <cstring>

#include "hosts/dos/bios.h"
#include "hosts/dos/machine_parts.h"
#include "pc/dos.h"

namespace dos {

void dos_path(const char* path, char* out, size_t size)
{
    size_t i = 0;
    for (; path[i] && i + 1 < size; i++)
        out[i] = path[i] == '/' ? '\\' : path[i];
    out[i] = 0;
}

uint16_t dos_pc::dos_version()
{
    regs r = int21(0x3000);
    return uint16_t((r.ax & 0xFF) << 8 | r.ax >> 8);
}

int dos_pc::current_drive() { return int21(0x1900).ax & 0xFF; }

bool dos_pc::current_directory(int drive, char* out, size_t size)
{
    char buffer[68] = {};
    regs r = int21(0x4700, 0, 0, uint16_t(drive), near_offset(buffer));
    if (r.carry() || size == 0)
        return false;
    size_t n = strnlen(buffer, sizeof buffer - 1);
    if (n >= size)
        n = size - 1;
    std::memcpy(out, buffer, n);
    out[n] = 0;
    return true;
}

bool dos_pc::disk_free(int drive, pc::disk_space& out)
{
    regs r = int21(0x3600, 0, 0, uint16_t(drive));
    if (r.ax == 0xFFFF)
        return false;
    out.sectors_per_cluster = r.ax;
    out.free_clusters = r.bx;
    out.bytes_per_sector = r.cx;
    out.total_clusters = r.dx;
    return true;
}

int dos_pc::file_open(const char* path)
{
    char name[128];
    dos_path(path, name, sizeof name);
    regs r = int21(0x3D00, 0, 0, near_offset(name));
    return r.carry() ? -1 : r.ax;
}

int dos_pc::file_read(int handle, void* buffer, size_t count)
{
    if (count > 0xFFF0)
        count = 0xFFF0;
    regs r = int21(0x3F00, uint16_t(handle), uint16_t(count), near_offset(buffer));
    return r.carry() ? -1 : r.ax;
}

long dos_pc::file_seek(int handle, long offset, int whence)
{
    regs r = int21(uint16_t(0x4200 | (whence & 3)), uint16_t(handle), uint16_t(uint32_t(offset) >> 16),
                   uint16_t(offset));
    return r.carry() ? -1 : long(uint32_t(r.dx) << 16 | r.ax);
}

void dos_pc::file_close(int handle) { int21(0x3E00, uint16_t(handle)); }

bool dos_pc::file_exists(const char* path)
{
    char name[128];
    dos_path(path, name, sizeof name);
    regs r = int21(0x4300, 0, 0, near_offset(name));
    return !r.carry() && !(r.cx & 0x10);
}

int dos_pc::run_command(const char* command)
{
    // The interpreter COMSPEC names, or COMMAND.COM along the PATH.
    const char* comspec = pc::dos_getenv(*this, "COMSPEC");
    char program[128];
    if (comspec && *comspec)
        dos_path(comspec, program, sizeof program);
    else if (!pc::dos_search_path(*this, "COMMAND.COM", program, sizeof program))
        return -1;
    // The command tail: a count, " /C COMMAND" (126 characters at most, as
    // DOS takes them), a carriage return. A longer one is not cut: it is refused
    // where the command's own output would go.
    char tail[128];
    int n = std::snprintf(tail + 1, sizeof tail - 1, " /C %s", command);
    if (n > 126) {
        constexpr char too_long[] = "Command line too long\n";
        write_handle(2, too_long, sizeof too_long - 1);
        return -1;
    }
    tail[0] = char(n);
    tail[n + 1] = '\r';
    uint8_t fcb[16] = {};
    uint16_t block[7] = {0, near_offset(tail), dos_data_seg, near_offset(fcb), dos_data_seg, near_offset(fcb),
                         dos_data_seg};
    present();
    hook_vectors(false);
    regs r = int21(0x4B00, near_offset(block), 0, near_offset(program));
    int code = r.carry() ? -1 : (int21(0x4D00).ax & 0xFF);
    hook_vectors(true);
    read_screen();  // the command wrote where it liked
    return code;
}

void dos_pc::write_handle(int handle, const char* data, size_t count)
{
    if (handle >= 0 && handle < 3 && console_[handle]) {
        for (size_t i = 0; i < count; i++) {
            uint8_t b = uint8_t(data[i]);
            if (b == '\n')
                pc::video_teletype(video_, '\r');
            if (pc::video_teletype(video_, b))
                beep();
        }
        present();
        return;
    }
    // As a DOS text stream writes a file: line ends as CR LF.
    char chunk[130];
    size_t n = 0;
    for (size_t i = 0; i <= count; i++) {
        if (i == count || n + 2 > sizeof chunk) {
            int21(0x4000, uint16_t(handle), uint16_t(n), near_offset(chunk));
            n = 0;
        }
        if (i == count)
            break;
        if (data[i] == '\n')
            chunk[n++] = '\r';
        chunk[n++] = data[i];
    }
}

bool dos_pc::take_break()
{
    cli();
    bool hit = dos_break_flag != 0;
    dos_break_flag = 0;
    sti();
    return hit;
}

// The break goes to whatever DOS had before: a Ctrl-C in the keyboard queue
// and a console status call make DOS take it through the interrupt chain
// that was there, which ends the program (and asks about the batch job).
void dos_pc::break_default()
{
    present();
    give_back(false);
    bios_call(0x16, 0x0500, 0, 0x2E03);
    int21(0x0B00);
    int21(0x4C03);
    for (;;) {
    }
}

}  // namespace dos
