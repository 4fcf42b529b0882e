// The run-time's own calls for the DOS host: the heap's set-up and figures,
// and the end of a program that cannot go on.
#pragma once
#include <cstddef>

// The exit code of a program this PC cannot run: no 386, too little memory.
constexpr int exit_cannot_run = 250;

void dos_heap_init(void* start, size_t size);
size_t dos_heap_peak();  // the most bytes (with block headers) in use at once
size_t dos_heap_size();

// Gives the machine back (vectors, video, speaker) and ends with exit code 255.
extern "C" [[noreturn]] void dos_runtime_abort();
