// The heap over the data segment between the program's data and its stack.
// First fit over one arena with a word of size in front of each block (bit 0:
// in use), blocks aligned to that word; neighbours that are both free are
// joined when one is freed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "hosts/dos/runtime/linkage.h"
#include "hosts/dos/runtime/runtime.h"

RUNTIME_CXX_BEGIN

namespace {

uint8_t* arena = nullptr;
size_t arena_size = 0, in_use = 0, peak = 0;

constexpr size_t header = sizeof(size_t);
size_t& block_word(uint8_t* b) { return *reinterpret_cast<size_t*>(b); }

}  // namespace

RUNTIME_CXX_END

RUNTIME_C_BEGIN

void* malloc(size_t n)
{
    if (!arena || n > arena_size)
        return nullptr;
    size_t need = (n + header + header - 1) & ~(header - 1);
    for (uint8_t* b = arena; b < arena + arena_size;) {
        size_t w = block_word(b), size = w & ~size_t(1);
        if (!(w & 1)) {
            // Join the free blocks after this one first.
            for (uint8_t* next = b + size; next < arena + arena_size && !(block_word(next) & 1);
                 next = b + size)
                size += block_word(next);
            block_word(b) = size;
            if (size >= need) {
                if (size - need >= header + 4) {
                    block_word(b + need) = size - need;
                    size = need;
                }
                block_word(b) = size | 1;
                in_use += size;
                if (in_use > peak)
                    peak = in_use;
                return b + header;
            }
        }
        b += size;
    }
    return nullptr;
}

void free(void* p)
{
    if (!p)
        return;
    uint8_t* b = static_cast<uint8_t*>(p) - header;
    size_t size = block_word(b) & ~size_t(1);
    in_use -= size;
    block_word(b) = size;
}

RUNTIME_C_END

RUNTIME_CXX_BEGIN

void dos_heap_init(void* start, size_t size)
{
    arena = static_cast<uint8_t*>(start);
    arena_size = size & ~(header - 1);
    in_use = peak = 0;
    block_word(arena) = arena_size;
}

size_t dos_heap_peak() { return peak; }
size_t dos_heap_size() { return arena_size; }

RUNTIME_CXX_END
