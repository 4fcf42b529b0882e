// The DOS memory image of the virtual PC: where each block sits and what its
// header and first bytes hold. Reading it is the programs' business.
#include "hosts/virtual/dos_memory.h"

#include <cstring>

namespace vpc {

namespace {

constexpr uint16_t first_mcb = 0x0253;        // after the DOS kernel and its tables
constexpr uint16_t system_paragraphs = 0x0180;  // device drivers, buffers, files
constexpr uint16_t shell_paragraphs = 0x00C0;   // the command interpreter's resident part
constexpr uint16_t program_paragraphs = 0x1000;  // the program, 64 KB after it gave back the rest
constexpr uint16_t dos_owner = 0x0008;
constexpr size_t master_minimum = 256;  // the interpreter's default environment size
constexpr size_t block_maximum = 32768;  // the largest environment DOS allows
constexpr uint16_t smallest_kb = 256;  // room for the blocks above
constexpr uint16_t largest_kb = 1023;  // the top of memory stays a 16-bit segment
constexpr uint16_t upper_start = 0xC800;      // the first upper-memory block, after the adapters' ROMs
constexpr uint16_t upper_paragraphs = 0x1000;  // 64 KB of free upper memory
constexpr uint16_t largest_kb_with_upper = 0xC800 / 64 - 1;

void put(std::vector<uint8_t>& memory, size_t address, uint8_t value)
{
    if (address < memory.size())
        memory[address] = value;
}

void put_word(std::vector<uint8_t>& memory, size_t address, uint16_t value)
{
    put(memory, address, uint8_t(value & 0xFF));
    put(memory, address + 1, uint8_t(value >> 8));
}

// The strings that fit a block of the largest size, in order; bytes is the
// block's length with the empty string that ends it.
std::vector<std::string> fitting(const std::vector<std::string>& strings, size_t& bytes)
{
    std::vector<std::string> kept;
    bytes = 1;
    for (auto& s : strings)
        if (bytes + s.size() + 1 <= block_maximum) {
            kept.push_back(s);
            bytes += s.size() + 1;
        }
    return kept;
}

uint16_t paragraphs_for(size_t bytes)
{
    return uint16_t((bytes + 15) / 16);
}

// A PSP as DOS builds it: INT 20h at its start, the top of memory, the
// parent's PSP and the environment's segment.
void psp_write(std::vector<uint8_t>& memory, uint16_t segment, const uint8_t* image, uint16_t top,
               uint16_t parent, uint16_t env)
{
    size_t at = size_t(segment) * 16;
    for (size_t i = 0; i < 256; i++)
        put(memory, at + i, image ? image[i] : 0);
    put(memory, at, 0xCD);
    put(memory, at + 1, 0x20);
    put_word(memory, at + 2, top);
    put_word(memory, at + 0x16, parent);
    put_word(memory, at + 0x2C, env);
}

}  // namespace

void mcb_write(std::vector<uint8_t>& memory, uint16_t segment, char type, uint16_t owner,
               uint16_t paragraphs)
{
    size_t at = size_t(segment) * 16;
    for (size_t i = 0; i < 16; i++)
        put(memory, at + i, 0);
    put(memory, at, uint8_t(type));
    put_word(memory, at + 1, owner);
    put_word(memory, at + 3, paragraphs);
}

size_t env_write(std::vector<uint8_t>& memory, uint16_t segment,
                 const std::vector<std::string>& strings)
{
    size_t at = size_t(segment) * 16, n = 0;
    for (auto& s : strings) {
        for (char c : s)
            put(memory, at + n++, uint8_t(c));
        put(memory, at + n++, 0);
    }
    put(memory, at + n++, 0);
    return n;
}

dos_memory_image build_dos_memory(uint16_t kb, const std::vector<std::string>& master,
                                  const std::vector<std::string>& env, const uint8_t* psp,
                                  memory_layout layout)
{
    bool upper = layout != memory_layout::plain;
    if (kb < smallest_kb)
        kb = smallest_kb;
    if (kb > (upper ? largest_kb_with_upper : largest_kb))
        kb = upper ? largest_kb_with_upper : largest_kb;
    dos_memory_image image;
    image.bytes.assign(upper ? size_t(1024) * 1024 : size_t(kb) * 1024, 0);
    std::vector<uint8_t>& mem = image.bytes;
    uint16_t top = uint16_t(kb * 64u);
    image.memory_kb = kb;
    put_word(mem, 0x413, kb);  // the BIOS data area's memory size

    size_t master_bytes = 0, env_bytes = 0;
    std::vector<std::string> master_kept = fitting(master, master_bytes);
    std::vector<std::string> env_kept = fitting(env, env_bytes);
    if (master_bytes < master_minimum)
        master_bytes = master_minimum;

    uint16_t seg = first_mcb;
    mcb_write(mem, seg, 'M', dos_owner, system_paragraphs);
    seg = uint16_t(seg + system_paragraphs + 1);

    uint16_t shell_psp = uint16_t(seg + 1);
    uint16_t master_mcb = uint16_t(shell_psp + shell_paragraphs);
    image.master_segment = uint16_t(master_mcb + 1);
    mcb_write(mem, seg, 'M', shell_psp, shell_paragraphs);
    psp_write(mem, shell_psp, nullptr, top, shell_psp, image.master_segment);

    uint16_t master_paragraphs = paragraphs_for(master_bytes);
    mcb_write(mem, master_mcb, 'M', shell_psp, master_paragraphs);
    env_write(mem, image.master_segment, master_kept);

    uint16_t env_mcb = uint16_t(image.master_segment + master_paragraphs);
    uint16_t env_paragraphs = paragraphs_for(env_bytes);
    uint16_t program_mcb = uint16_t(env_mcb + 1 + env_paragraphs);
    image.psp_segment = uint16_t(program_mcb + 1);
    mcb_write(mem, env_mcb, 'M', image.psp_segment, env_paragraphs);
    env_write(mem, uint16_t(env_mcb + 1), env_kept);

    mcb_write(mem, program_mcb, 'M', image.psp_segment, program_paragraphs);
    psp_write(mem, image.psp_segment, psp, top, shell_psp, uint16_t(env_mcb + 1));

    uint16_t free_mcb = uint16_t(image.psp_segment + program_paragraphs);
    image.chain = {first_mcb, uint16_t(shell_psp - 1), master_mcb, env_mcb, program_mcb, free_mcb};
    if (!upper) {
        mcb_write(mem, free_mcb, 'Z', 0, uint16_t(top - free_mcb - 1));
        return image;
    }
    // The link header, owned by DOS, spans the adapters' area up to the
    // upper-memory block; the free block of conventional memory ends at it.
    uint16_t link = uint16_t(top - 1);
    bool linked = layout == memory_layout::upper_linked;
    mcb_write(mem, free_mcb, linked ? 'M' : 'Z', 0, uint16_t(link - free_mcb - 1));
    mcb_write(mem, link, 'M', dos_owner, uint16_t(upper_start - link - 1));
    mcb_write(mem, upper_start, 'Z', 0, upper_paragraphs);
    if (linked)
        image.chain.insert(image.chain.end(), {link, upper_start});
    return image;
}

}  // namespace vpc
