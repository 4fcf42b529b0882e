// The names of the run-time's functions. On DOS they are the C library's
// own (memcpy, malloc, vsnprintf, the 64-bit helpers), which the portable
// layers and the compiler's own calls find. The native tests compile the
// same files with KLIV_DOS_RUNTIME_TEST, which puts them in a namespace of
// their own beside the platform's C library, where they are tested.
#pragma once

#ifdef KLIV_DOS_RUNTIME_TEST
#define RUNTIME_C_BEGIN namespace dos_runtime_test {
#define RUNTIME_C_END }
#define RUNTIME_CXX_BEGIN namespace dos_runtime_test {
#define RUNTIME_CXX_END }
#define RUNTIME_STD(name) name
#else
#define RUNTIME_C_BEGIN extern "C" {
#define RUNTIME_C_END }
#define RUNTIME_CXX_BEGIN
#define RUNTIME_CXX_END
#define RUNTIME_STD(name) std::name
#endif
