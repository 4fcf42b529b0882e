// The DOS host: the machine over the real PC's BIOS and DOS. The video model
// holds the one page the program shows and is presented by writing the cells
// that differ into video memory (B800h, B000h on a monochrome adapter);
// keys come through int 16h, the mouse through int 33h and crt0's hook, the
// clock from the BIOS tick count and DOS, the speaker from timer channel 2.
// On a CGA each cell is written in the horizontal retrace, so the screen
// shows no snow.
// Every vector it takes, the speaker and the mouse hook are given back on
// every way out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/machine.h"

// The bytes of the data segment kept for the stack, set by each program's main.
extern "C" const size_t dos_stack_bytes;

namespace dos {

class dos_pc final : public pc::machine {
public:
    dos_pc();

    pc::video& vid() override { return video_; }
    bool set_video_mode(uint8_t mode, int rows) override;
    void beep() override;
    bool key_peek(pc::key_code& k) override;
    bool key_peek_now(pc::key_code& k) override;
    pc::key_code key_read() override;
    bool enhanced_keyboard_present() override { return enhanced_; }
    int mouse_reset() override;
    void mouse_watch(bool on) override;
    bool mouse_next(pc::mouse_event& e) override;
    uint32_t ticks() override;
    void wait_ticks(uint16_t n) override;
    uint64_t timer_counts() override;
    bool wait_input(uint64_t until) override;
    pc::dos_date date() override;
    pc::dos_time time_of_day() override;
    int64_t calendar_seconds() override;
    void speaker(uint16_t hz) override;
    const uint8_t* psp() override { return psp_; }
    const char* environment() override { return env_; }
    uint16_t dos_version() override;
    int current_drive() override;
    bool current_directory(int drive, char* out, size_t size) override;
    bool disk_free(int drive, pc::disk_space& out) override;
    int file_open(const char* path) override;
    int file_read(int handle, void* buffer, size_t count) override;
    long file_seek(int handle, long offset, int whence) override;
    void file_close(int handle) override;
    bool file_exists(const char* path) override;
    int run_command(const char* command) override;
    void write_handle(int handle, const char* data, size_t count) override;
    bool take_break() override;
    [[noreturn]] void break_default() override;
    void* allocate(size_t size) override;
    void release(void* block) override;
    [[noreturn]] void exit(int code) override;
    const uint8_t* dos_memory(uint32_t address, size_t n) override;
    uint16_t bios_memory_kb() override;
    uint16_t psp_segment() override;
    int64_t local_to_calendar(const pc::dos_date& d, const pc::dos_time& t) override;

    // Gives back the vectors, the mouse hook and the speaker (and, with
    // whole, the video mode and cursor shape of the start).
    void give_back(bool whole);

    // KLIV.EXE only (info_screens.cpp): loads the second image of the file,
    // with the information screens, and starts it in this process.
    [[noreturn]] void run_info_image();

private:
    void present();
    void read_screen();  // video memory and cursor into the model
    void hook_vectors(bool on);
    uint16_t video_segment() const;

    pc::video video_;
    uint8_t psp_[256];
    char* env_ = nullptr;
    bool enhanced_ = false;
    bool console_[3] = {};
    bool cga_ = false;  // a CGA snows when video memory is written outside the retrace
    uint8_t real_page_ = 0;
    uint8_t start_mode_ = 3, start_cursor_start_ = 6, start_cursor_end_ = 7;
    uint8_t shown_cursor_start_ = 0xFF, shown_cursor_end_ = 0xFF;
    int16_t shown_row_ = -1, shown_col_ = -1;
    bool hooked_ = false, mouse_hooked_ = false;
    uint32_t old_int1b_ = 0, old_int23_ = 0;
    uint32_t last_press_[3] = {};
    bool pending_double_ = false;
    pc::mouse_event double_event_{};
    uint32_t count_last_ticks_ = 0;
    uint64_t count_days_ = 0;  // counts of the midnights passed in the run
    uint16_t seen_key_tail_ = 0, seen_mouse_head_ = 0;
    uint8_t small_window_[16];
    uint8_t* large_window_ = nullptr;
    size_t large_size_ = 0;
};

}  // namespace dos
