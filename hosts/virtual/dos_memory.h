// Conventional memory of the virtual PC as DOS leaves it when a program runs:
// the chain of memory control blocks with the system's blocks, the command
// interpreter's PSP and master environment, the program's environment and PSP,
// and the free block up to the top of memory. Tests build broken images with
// the same helpers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vpc {

// How DOS ends conventional memory: the last block runs to the top of
// memory; or DOS keeps a header one paragraph below the top that links upper
// memory in, with the chain stopping before it (unlinked) or running on
// through it into upper memory (linked).
enum class memory_layout : uint8_t { plain, upper_unlinked, upper_linked };

struct dos_memory_image {
    std::vector<uint8_t> bytes;  // from address 0, conventional memory and any upper memory
    uint16_t memory_kb = 0;      // conventional memory, as the BIOS reports it
    uint16_t psp_segment = 0;    // the program's own PSP
    uint16_t master_segment = 0;  // data of the master environment
    // The headers in chain order: the system's block, the interpreter's PSP,
    // the master environment, the program's environment, the program, the
    // free block (type "Z" up to the top of memory; up to the link header
    // with upper memory, and then, linked, the link header and the free
    // upper-memory block, type "Z").
    std::vector<uint16_t> chain;
};

// Writes a memory control block header at the segment (type 'M' or 'Z').
void mcb_write(std::vector<uint8_t>& memory, uint16_t segment, char type, uint16_t owner,
               uint16_t paragraphs);
// Writes an environment block (the strings, each NUL-terminated, and the
// empty string that ends them) at the segment; returns the bytes written.
size_t env_write(std::vector<uint8_t>& memory, uint16_t segment,
                 const std::vector<std::string>& strings);

// The memory of a program started by the command interpreter: kb of
// conventional memory (256 to 1023), the master environment's strings (a block of at
// least 256 bytes, larger when they need it), the program's environment and
// its 256-byte PSP. With upper memory the image is 1 MB long.
dos_memory_image build_dos_memory(uint16_t kb, const std::vector<std::string>& master,
                                  const std::vector<std::string>& env, const uint8_t* psp,
                                  memory_layout layout = memory_layout::plain);

}  // namespace vpc
