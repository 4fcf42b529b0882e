// The master environment: the walk of the memory control blocks that finds
// it, and the reads of its strings in place. Memory comes from the machine
// (dos_memory); a host without DOS memory hands the block over directly.
#include "kliv/menviron.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "pc/dos.h"

namespace kliv {

namespace {

constexpr uint16_t first_candidate = 0x0040;
constexpr int max_chain_blocks = 1024;    // a chain this long is not DOS's
constexpr uint32_t handed_over_capacity = 32768;  // the largest a DOS interpreter allows

uint16_t master_env_seg = 0;
bool master_located = false;
const uint8_t* handed_block = nullptr;  // the host's block, when it has no DOS memory
size_t handed_length = 0;               // through the NUL that ends it
char* master_value_buf = nullptr;

// A block's bytes in place; reads beyond `size` find the end of the block.
struct block_view {
    const uint8_t* p = nullptr;
    size_t size = 0;
};

uint8_t byte_at(pc::machine& m, uint32_t segment, uint32_t offset = 0)
{
    const uint8_t* b = m.dos_memory(segment * 16 + offset, 1);
    return b ? *b : 0;
}

uint8_t mcb_type(pc::machine& m, uint32_t segment)
{
    return byte_at(m, segment);
}

uint16_t mcb_size(pc::machine& m, uint32_t segment)
{
    return uint16_t(byte_at(m, segment, 3) | byte_at(m, segment, 4) << 8);
}

uint32_t top_of_memory(pc::machine& m)
{
    return uint32_t(m.bios_memory_kb()) * 64;
}

bool name_char(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool value_char(uint8_t c)
{
    return c >= 0x20 && c <= 0x7E;
}

uint8_t upper(uint8_t c)
{
    return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c;
}

[[noreturn]] void abnormal_end(pc::machine& m, const char* message)
{
    pc::dos_write(m, 2, message);
    pc::dos_write(m, 2, "abnormal program termination\n");
    m.exit(3);
    std::abort();  // the machine's exit does not come back
}

// The located block: the handed-over one, or the data of master_env_seg up
// to its capacity (cut where the memory ends).
block_view master_block(pc::machine& m)
{
    block_view v;
    if (handed_block) {
        v.p = handed_block;
        v.size = handed_length;
        return v;
    }
    uint32_t address = uint32_t(master_env_seg) * 16;
    size_t capacity = size_t(mcb_size(m, master_env_seg - 1u)) * 16;
    uint32_t end = top_of_memory(m) * 16;
    if (capacity > 0 && !m.dos_memory(address, capacity) && end > address)
        capacity = capacity < end - address ? capacity : end - address;
    v.p = capacity ? m.dos_memory(address, capacity) : nullptr;
    v.size = v.p ? capacity : 0;
    return v;
}

// The offset of the NUL that ends the block (the view's size when the block
// runs to its end without one), and the strings before it.
size_t block_end(const block_view& v, uint32_t& count)
{
    size_t i = 0;
    count = 0;
    while (i < v.size && v.p[i] != 0) {
        count++;
        while (i < v.size && v.p[i] != 0)
            i++;
        i++;
    }
    return i < v.size ? i : v.size;
}

}  // namespace

uint16_t find_first_mcb(pc::machine& m)
{
    uint32_t t = top_of_memory(m);
    for (uint32_t s = first_candidate; s < t && s <= 0xFFFF; s++)
        if (mcb_chain_valid(m, uint16_t(s), t))
            return uint16_t(s);
    abnormal_end(m, "\nCorrupted Environment!\n");
}

// DOS ends conventional memory one paragraph short of the top when it can
// link upper memory in: the header at T - 1 is the link block. Linked ("M"),
// the chain runs on through it into upper memory; unlinked, the last block
// of conventional memory ends at it. Both are DOS's own layouts, as is the
// plain one whose last block ends at the top itself.
bool mcb_chain_valid(pc::machine& m, uint16_t s, uint32_t t)
{
    if (mcb_type(m, s) != 'M')
        return false;
    constexpr uint32_t end_of_upper = 0x10000;  // upper memory ends below 1 MB
    uint32_t link = t - 1;
    // The program's own block is the header just before its PSP.
    uint32_t own = uint32_t(m.psp_segment()) - 1;
    int own_seen = 0, blocks = 1;
    uint32_t c = s, last = 0;
    for (;;) {
        if (c == own)
            own_seen++;
        // Counted wide: a size that would wrap the segment is beyond the top.
        uint32_t n = c + mcb_size(m, c) + 1;
        if (c < link ? n > link : n >= end_of_upper)
            return false;
        uint8_t type = mcb_type(m, n);
        if (type != 'Z' && type != 'M')
            return false;
        if (++blocks >= max_chain_blocks)
            return false;
        if (type == 'Z') {
            last = n;
            break;
        }
        c = n;
    }
    if (own_seen != 1)
        return false;
    uint32_t end = last + mcb_size(m, last) + 1;
    if (last >= link)
        return end <= end_of_upper;
    if (end == t)
        return true;
    uint8_t link_type = mcb_type(m, link);
    return end == link && (link_type == 'M' || link_type == 'Z');
}

bool looks_like_env(pc::machine& m, uint16_t data)
{
    uint32_t i = 0;
    while (name_char(byte_at(m, data, i)))
        i++;
    if (i == 0 || byte_at(m, data, i) != '=')
        return false;
    uint32_t value_start = ++i;
    while (value_char(byte_at(m, data, i)))
        i++;
    return i > value_start && byte_at(m, data, i) == 0;
}

uint16_t find_env_block(pc::machine& m, uint16_t first)
{
    if (mcb_type(m, first) != 'M')
        return 0;
    uint32_t c = first;
    for (int step = 0; step < max_chain_blocks && c < 0xFFFF; step++) {
        uint8_t type = mcb_type(m, c);
        if (type == 'M' && looks_like_env(m, uint16_t(c + 1)))
            return uint16_t(c + 1);
        if (type != 'M')
            return 0;  // the "Z" block ends the walk
        c = c + mcb_size(m, c) + 1;
    }
    return 0;
}

uint16_t locate_master_env(pc::machine& m)
{
    if (master_located)
        return master_env_seg;
    if (const char* block = m.master_environment_block()) {
        // Handed over by the host: no memory blocks to walk.
        handed_block = reinterpret_cast<const uint8_t*>(block);
        block_view v{handed_block, SIZE_MAX};
        uint32_t count = 0;
        handed_length = block_end(v, count) + 1;
        master_located = true;
        return master_env_seg;
    }
    uint16_t env = find_env_block(m, find_first_mcb(m));
    if (env == 0)
        abnormal_end(m, "\n\n\a+++ Can't locate the master environment!! +++\n");
    master_env_seg = env;
    master_located = true;
    return master_env_seg;
}

env_info* master_env_info(pc::machine& m, env_info& record)
{
    locate_master_env(m);
    uint32_t capacity = handed_over_capacity;
    if (!handed_block) {
        if (mcb_type(m, master_env_seg - 1u) != 'M')
            return nullptr;
        capacity = uint32_t(mcb_size(m, master_env_seg - 1u)) * 16;
    }
    uint32_t count = 0;
    size_t end = block_end(master_block(m), count);
    uint32_t used = uint32_t(end) + 1;
    uint32_t free_bytes = capacity > used ? capacity - used : 0;
    record.env_seg = master_env_seg;
    record.env_size = uint16_t(capacity < 0xFFFF ? capacity : 0xFFFF);
    record.env_free = uint16_t(free_bytes < 0xFFFF ? free_bytes : 0xFFFF);
    record.env_count = uint16_t(count < 0xFFFF ? count : 0xFFFF);
    return &record;
}

const char* master_getenv(pc::machine& m, const char* name)
{
    locate_master_env(m);
    block_view v = master_block(m);
    size_t n = std::strlen(name);
    size_t i = 0, value = 0, value_end = 0;
    bool found = false;
    while (!found && i < v.size && v.p[i] != 0) {
        size_t start = i, eq = SIZE_MAX;
        for (; i < v.size && v.p[i] != 0; i++)
            if (v.p[i] == '=' && eq == SIZE_MAX)
                eq = i;
        size_t end = i++;
        if (eq == SIZE_MAX || eq - start != n)
            continue;  // no "=", or a name of another length
        size_t k = 0;
        while (k < n && upper(v.p[start + k]) == upper(uint8_t(name[k])))
            k++;
        if (k == n) {
            found = true;
            value = eq + 1;
            value_end = end;
        }
    }
    if (!found || value_end == value)
        return nullptr;
    size_t length = value_end - value;
    char* copy = static_cast<char*>(m.allocate(length + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, v.p + value, length);
    copy[length] = 0;
    if (master_value_buf)
        m.release(master_value_buf);
    master_value_buf = copy;
    return master_value_buf;
}

void menviron_reset()
{
    master_env_seg = 0;
    master_located = false;
    handed_block = nullptr;
    handed_length = 0;
    // The copy belonged to the last run's machine, which has let it go.
    master_value_buf = nullptr;
}

}  // namespace kliv
