// The run-time's own calls for the DOS host: the heap's set-up and figures,
// and the end of a program that cannot go on.
#pragma once
#include <cstddef>

#include "hosts/dos/runtime/cannot_run.h"

constexpr int exit_cannot_run = DOS_EXIT_CANNOT_RUN;

void dos_heap_init(void* start, size_t size);
size_t dos_heap_peak();  // the most bytes (with block headers) in use at once
size_t dos_heap_size();

// Gives the machine back (vectors, video, speaker) and ends with exit code 255.
extern "C" [[noreturn]] void dos_runtime_abort();
