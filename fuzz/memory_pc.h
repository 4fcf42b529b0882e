// A virtual PC whose conventional memory is a buffer the fuzz target owns and
// reuses from run to run: the target rewrites only what an input changes, and
// no image of up to a megabyte is copied into each run's virtual PC. Every
// other call goes to the virtual PC underneath, which runs the program.
// Only for programs that do not call the command interpreter: the virtual
// PC's own calls on itself (the interpreter's pause) see its DOS state, not
// this machine's.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/virtual/virtual_pc.h"

namespace fuzz {

class memory_pc final : public pc::machine {
public:
    // c.memory is left out of the virtual PC underneath; memory is the
    // conventional memory from address 0, kept as it is (size included)
    // until the run ends.
    memory_pc(vpc::config c, const std::vector<uint8_t>& memory, uint16_t psp_segment,
              uint16_t kb);

    // Runs the program on this machine until it exits or the limit stops it.
    vpc::result run(vpc::program_main program);
    const vpc::virtual_pc& inner() const { return pc_; }

    pc::video& vid() override { return pc_.vid(); }
    bool set_video_mode(uint8_t mode, int rows) override { return pc_.set_video_mode(mode, rows); }
    void beep() override { pc_.beep(); }
    bool key_peek(pc::key_code& k) override { return pc_.key_peek(k); }
    pc::key_code key_read() override { return pc_.key_read(); }
    bool enhanced_keyboard_present() override { return pc_.enhanced_keyboard_present(); }
    int mouse_reset() override { return pc_.mouse_reset(); }
    void mouse_watch(bool on) override { pc_.mouse_watch(on); }
    bool mouse_next(pc::mouse_event& e) override { return pc_.mouse_next(e); }
    uint32_t ticks() override { return pc_.ticks(); }
    void wait_ticks(uint16_t n) override { pc_.wait_ticks(n); }
    pc::dos_date date() override { return pc_.date(); }
    pc::dos_time time_of_day() override { return pc_.time_of_day(); }
    int64_t calendar_seconds() override { return pc_.calendar_seconds(); }
    void wait_is_timed(bool timed) override { pc_.wait_is_timed(timed); }
    void speaker(uint16_t hz) override { pc_.speaker(hz); }
    const uint8_t* psp() override { return pc_.psp(); }
    const char* environment() override { return pc_.environment(); }
    uint16_t dos_version() override { return pc_.dos_version(); }
    int current_drive() override { return pc_.current_drive(); }
    bool current_directory(int drive, char* out, size_t size) override
    {
        return pc_.current_directory(drive, out, size);
    }
    bool disk_free(int drive, pc::disk_space& out) override { return pc_.disk_free(drive, out); }
    int file_open(const char* path) override { return pc_.file_open(path); }
    int file_read(int handle, void* buffer, size_t count) override
    {
        return pc_.file_read(handle, buffer, count);
    }
    long file_seek(int handle, long offset, int whence) override
    {
        return pc_.file_seek(handle, offset, whence);
    }
    void file_close(int handle) override { pc_.file_close(handle); }
    bool file_exists(const char* path) override { return pc_.file_exists(path); }
    int run_command(const char* command) override { return pc_.run_command(command); }
    void write_handle(int handle, const char* data, size_t count) override
    {
        pc_.write_handle(handle, data, count);
    }
    bool take_break() override { return pc_.take_break(); }
    [[noreturn]] void break_default() override { pc_.break_default(); }
    void* allocate(size_t size) override { return pc_.allocate(size); }
    void release(void* block) override { pc_.release(block); }
    [[noreturn]] void exit(int code) override { pc_.exit(code); }
    // Called for every byte the search reads. Checked, the type check of its
    // own member reads and the caller's check of the call took turns in
    // UndefinedBehaviorSanitizer's cache of checked types: a slow lookup for
    // every byte, a quarter of a run.
    __attribute__((no_sanitize("vptr"))) const uint8_t* dos_memory(uint32_t address,
                                                                  size_t n) override
    {
        if (address > size_ || n > size_ - address)
            return nullptr;
        return memory_ + address;
    }
    const char* master_environment_block() override { return pc_.master_environment_block(); }
    uint16_t bios_memory_kb() override { return kb_; }
    uint16_t psp_segment() override { return psp_segment_; }
    int64_t local_to_calendar(const pc::dos_date& d, const pc::dos_time& t) override
    {
        return pc_.local_to_calendar(d, t);
    }

private:
    vpc::virtual_pc pc_;
    const uint8_t* memory_;
    size_t size_;
    uint16_t psp_segment_;
    uint16_t kb_;
};

}  // namespace fuzz
