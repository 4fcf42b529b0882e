// What DOS hands a program and keeps for it, the same on every host: the
// PSP with its command tail, the environment block, the master environment
// made up where the system shows only part of it, the program's memory
// blocks, and the command interpreter's own pause.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/machine.h"

namespace hosts {

// The command tail as DOS hands it over: each argument after a blank.
std::string command_tail(const std::vector<std::string>& args);

// A PSP for the tail: INT 20h at its start, the tail's length at 80h (at most
// 126 characters), the tail at 81h ended by CR.
void psp_init(uint8_t (&psp)[256], const std::string& tail);

// An environment block: the NAME=VALUE strings, each NUL-terminated, and
// the empty string that ends the block.
std::vector<char> environment_block(const std::vector<std::string>& strings);

// The master environment where the system shows the parent's environment
// only as it was when the parent started: our own strings first (they hold
// what the parent exported since), then the parent's strings whose names ours
// lacks. Empty strings are left out, since one would end the block early.
std::string merged_environment_block(const std::vector<std::string>& own,
                                     const std::vector<std::string>& parent);

// The program's memory: zeroed blocks held until the program ends, as DOS
// holds them; released all at once when the host goes.
class memory_blocks {
public:
    memory_blocks() = default;
    memory_blocks(const memory_blocks&) = delete;
    memory_blocks& operator=(const memory_blocks&) = delete;
    ~memory_blocks();

    void* allocate(size_t size);
    // A block not handed out here is left alone.
    void release(void* block);

private:
    std::vector<void*> blocks_;
};

// The command interpreter's own pause: its message and one key.
void interpreter_pause(pc::machine& m);

// Console output through the BIOS teletype: a line feed starts a new line,
// a bell rings the machine's beep.
void console_write(pc::machine& m, const char* data, size_t count);

}  // namespace hosts
