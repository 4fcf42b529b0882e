// What C++ needs of a run-time: new and delete over the heap, the pure
// virtual call, and abort, which gives the machine back first.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "hosts/dos/runtime/runtime.h"

extern "C" [[noreturn]] void abort()
{
    dos_runtime_abort();
}

void* operator new(size_t n)
{
    void* p = malloc(n);
    if (!p)
        abort();
    return p;
}
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }

extern "C" void __cxa_pure_virtual() { abort(); }
