// The DOS side that every host keeps the same way: the PSP and environment
// block handed to the program, its open files and its memory. A host derives
// from this and says how a DOS path becomes one of its own paths.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/dos_process.h"
#include "hosts/common/file_table.h"
#include "pc/machine.h"

namespace hosts {

class dos_host : public pc::machine {
public:
    const uint8_t* psp() override { return psp_; }
    const char* environment() override { return env_block_.data(); }
    int current_drive() override { return 2; }
    int file_open(const char* path) override { return files_.open(host_path(path)); }
    int file_read(int handle, void* buffer, size_t count) override
    {
        return files_.read(handle, buffer, count);
    }
    long file_seek(int handle, long offset, int whence) override
    {
        return files_.seek(handle, offset, whence);
    }
    void file_close(int handle) override { files_.close(handle); }
    bool file_exists(const char* path) override { return file_table::is_file(host_path(path)); }
    void* allocate(size_t size) override { return blocks_.allocate(size); }
    void release(void* block) override { blocks_.release(block); }

    // The host path of a DOS path ("" when it cannot be mapped).
    virtual std::string host_path(const char* dos_path) const = 0;

protected:
    uint8_t psp_[256] = {};
    std::vector<char> env_block_;
    file_table files_;
    memory_blocks blocks_;
};

}  // namespace hosts
