// The PSP, the environment blocks, the program's memory, the interpreter's
// pause and console output, for every host.
#include "hosts/common/dos_process.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "pc/dos.h"

namespace hosts {

std::string command_tail(const std::vector<std::string>& args)
{
    std::string tail;
    for (const std::string& a : args) {
        // The space goes before each argument, so the tail starts with one, as DOS passes it: "a"
        // and "b" give " a b", and no arguments give an empty tail.
        tail += ' ';
        tail += a;
    }
    return tail;
}

void psp_init(uint8_t (&psp)[256], const std::string& tail)
{
    // At most 126 characters fit: they fill 81h to FEh and the carriage return takes FFh, the last
    // byte. A longer tail is cut.
    size_t n = std::min<size_t>(tail.size(), 126);
    // CD 20 is the instruction INT 20h, which ends a DOS program.
    psp[0] = 0xCD;
    psp[1] = 0x20;
    psp[0x80] = uint8_t(n);
    std::memcpy(psp + 0x81, tail.data(), n);
    psp[0x81 + n] = 0x0D;
}

std::vector<char> environment_block(const std::vector<std::string>& strings)
{
    std::vector<char> block;
    for (const std::string& s : strings) {
        block.insert(block.end(), s.begin(), s.end());
        block.push_back('\0');
    }
    // The empty string that ends the block. An empty string in the list would look like this end
    // to a reader.
    block.push_back('\0');
    return block;
}

namespace {

// The name part of NAME=VALUE (the whole string when it has no "=").
std::string env_name(const std::string& s)
{
    return s.substr(0, s.find('='));
}

}  // namespace

std::string merged_environment_block(const std::vector<std::string>& own,
                                     const std::vector<std::string>& parent)
{
    std::string block;
    std::vector<std::string> names;
    auto add = [&](const std::string& s) {
        block.append(s);
        block.push_back('\0');
        names.push_back(env_name(s));
    };
    for (const std::string& s : own)
        if (!s.empty())
            add(s);
    // The program's own strings win, and of parent strings with one name the first is kept. Own
    // PATH=A with parent PATH=B and X=1 gives PATH=A, X=1. Names are compared with regard to case.
    for (const std::string& s : parent)
        if (!s.empty() && std::find(names.begin(), names.end(), env_name(s)) == names.end())
            add(s);
    block.push_back('\0');  // the empty string that ends the block
    return block;
}

memory_blocks::~memory_blocks()
{
    // Frees what the program never released.
    for (void* b : blocks_)
        std::free(b);
}

void* memory_blocks::allocate(size_t size)
{
    // The memory is zeroed, and a request for 0 bytes gets one byte, so a null result always means
    // failure.
    void* b = std::calloc(1, size ? size : 1);
    if (b)
        blocks_.push_back(b);
    return b;
}

void memory_blocks::release(void* block)
{
    // From the newest: blocks given back in the reverse order of their
    // allocation (a long list freed from its head) cost one step each.
    auto it = std::find(blocks_.rbegin(), blocks_.rend(), block);
    if (it == blocks_.rend())
        return;
    blocks_.erase(std::next(it).base());
    std::free(block);
}

pc::disk_space dos_disk_space(uint64_t total_bytes, uint64_t free_bytes)
{
    uint64_t spc = 1;
    while (spc < 64 && total_bytes / (512 * spc) > 65535)
        spc *= 2;
    uint64_t cluster = 512 * spc;
    uint64_t tc = total_bytes / cluster, fc = free_bytes / cluster;
    pc::disk_space out;
    out.bytes_per_sector = 512;
    out.sectors_per_cluster = uint16_t(spc);
    out.total_clusters = uint16_t(tc > 65535 ? 65535 : tc);
    out.free_clusters = uint16_t(fc > 65535 ? 65535 : fc);
    return out;
}

void interpreter_pause(pc::machine& m)
{
    pc::dos_write(m, 1, "Press any key to continue . . .");
    pc::dos_read_char(m, false);
    pc::dos_write(m, 1, "\n");
}

void console_write(pc::machine& m, const char* data, size_t count)
{
    pc::video& v = m.vid();
    for (size_t i = 0; i < count; i++) {
        uint8_t b = uint8_t(data[i]);
        // A line feed alone would keep the column, so a carriage return goes first.
        if (b == '\n')
            pc::video_teletype(v, '\r');
        if (pc::video_teletype(v, b))
            m.beep();
    }
}

}  // namespace hosts
