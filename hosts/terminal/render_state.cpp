// The memory of the renderer's cells.
#include "hosts/terminal/render_state.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace terminal {

// Blocks of 64 KB and more are pages mapped for them alone, untouched until
// written; smaller ones come zeroed from the heap.
constexpr size_t mapped_block = 65536;

void* untouched_memory(size_t bytes)
{
    if (bytes >= mapped_block) {
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        return p;
    }
    void* p = std::calloc(bytes ? bytes : 1, 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void release_untouched(void* p, size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes >= mapped_block)
        ::munmap(p, bytes);
    else
        std::free(p);
}

}  // namespace terminal
