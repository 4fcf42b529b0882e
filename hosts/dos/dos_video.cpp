// The DOS host's screen and speaker: video memory read into the model and
// presented back, the cursor through int 10h, the tone from timer channel 2.
#include "hosts/dos/dos_pc.h"

#include "hosts/dos/bios.h"
#include "hosts/dos/machine_parts.h"

namespace dos {

uint16_t dos_pc::video_segment() const { return video_.mode == 7 ? 0xB000 : 0xB800; }

void dos_pc::read_screen()
{
    regs r = bios_call(0x10, 0x0F00);
    uint8_t mode = uint8_t(r.ax & 0x7F);
    int cols = r.ax >> 8;
    real_page_ = uint8_t(r.bx >> 8);
    regs ega = bios_call(0x10, 0x1200, 0x0010);
    int rows = (ega.bx & 0xFF) != 0x10 ? peekb(bios_data, 0x84) + 1 : 25;
    uint16_t equipment = uint16_t(bios_call(0x11).ax);
    bool colour = (equipment & 0x30) != 0x30;
    if (mode != 7 && mode > 3)
        mode = 3;  // a graphics mode: the programs draw nothing there but keep the model
    video_.page_limit = 1;
    pc::video_init(video_, mode, rows, cols, colour);
    uint16_t start = peekw(bios_data, 0x4E);
    far_read(video_segment(), start, video_.cells.data(), video_.cells.size() * 2);
    regs c = bios_call(0x10, 0x0300, uint16_t(real_page_ << 8));
    video_.cursor[0].row = int16_t(c.dx >> 8);
    video_.cursor[0].col = int16_t(c.dx & 0xFF);
    video_.cursor_start = uint8_t(c.cx >> 8);
    video_.cursor_end = uint8_t(c.cx & 0xFF);
    shown_cursor_start_ = video_.cursor_start;
    shown_cursor_end_ = video_.cursor_end;
    shown_row_ = video_.cursor[0].row;
    shown_col_ = video_.cursor[0].col;
    video_.pending_scroll = 0;
    pc::video_clear_written(video_, 0);  // the model is what the screen shows
}

// Only the rows written since the last present are looked at, and of them
// only the cells that differ are written: video memory is slow on old
// adapters, and a step of a wait that writes nothing costs nothing here.
void dos_pc::present()
{
    uint16_t seg = video_segment(), start = peekw(bios_data, 0x4E);
    const uint8_t* cells = reinterpret_cast<const uint8_t*>(video_.cells.data());
    const uint8_t* written = pc::video_written_rows(video_, 0);
    size_t row_bytes = size_t(video_.cols) * 2;
    for (int row = 0; row < video_.rows; row++) {
        if (!written[row])
            continue;
        for (size_t i = row * row_bytes; i < (row + 1) * row_bytes; i += 2) {
            uint16_t at = uint16_t(start + i);
            uint16_t want = uint16_t(cells[i] | cells[i + 1] << 8);
            if (peekw(seg, at) == want)
                continue;
            if (cga_) {
                cli();
                while (inb(0x3DA) & 1) {
                }
                while (!(inb(0x3DA) & 1)) {
                }
            }
            pokew(seg, at, want);
            if (cga_)
                sti();
        }
    }
    pc::video_clear_written(video_, 0);
    video_.pending_scroll = 0;
    const pc::cursor_pos& cur = video_.cursor[0];
    if (cur.row != shown_row_ || cur.col != shown_col_) {
        bios_call(0x10, 0x0200, uint16_t(real_page_ << 8), 0, uint16_t(cur.row << 8 | uint8_t(cur.col)));
        shown_row_ = cur.row;
        shown_col_ = cur.col;
    }
    if (video_.cursor_start != shown_cursor_start_ || video_.cursor_end != shown_cursor_end_) {
        bios_call(0x10, 0x0100, 0, uint16_t(video_.cursor_start << 8 | video_.cursor_end));
        shown_cursor_start_ = video_.cursor_start;
        shown_cursor_end_ = video_.cursor_end;
    }
}

bool dos_pc::set_video_mode(uint8_t mode, int rows)
{
    if (mode != 3 && mode != 7)
        return false;
    bios_call(0x10, mode);
    if (rows > 25)
        bios_call(0x10, 0x1112);  // the 8x8 font: 43 rows on EGA, 50 on VGA
    read_screen();
    return video_.rows == rows;
}

void dos_pc::beep()
{
    present();
    bios_call(0x10, 0x0E07, uint16_t(real_page_ << 8));
}

void dos_pc::speaker(uint16_t hz)
{
    if (hz == 0) {
        outb(0x61, uint8_t(inb(0x61) & ~3));
        return;
    }
    uint32_t divisor = 1193180u / hz;
    if (divisor > 0xFFFF)
        divisor = 0xFFFF;
    outb(0x43, 0xB6);
    outb(0x42, uint8_t(divisor));
    outb(0x42, uint8_t(divisor >> 8));
    outb(0x61, uint8_t(inb(0x61) | 3));
}

}  // namespace dos
