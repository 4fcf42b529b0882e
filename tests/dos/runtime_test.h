// The DOS run-time's C library as the native tests see it: the same sources,
// compiled with KLIV_DOS_RUNTIME_TEST, in a namespace of their own.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <ctime>

#include "hosts/dos/runtime/int64.h"

namespace dos_runtime_test {

void* memcpy(void* dst, const void* src, size_t n);
void* memmove(void* dst, const void* src, size_t n);
void* memset(void* dst, int c, size_t n);
int memcmp(const void* a, const void* b, size_t n);
size_t strlen(const char* s);
size_t strnlen(const char* s, size_t max);
int strcmp(const char* a, const char* b);
int strncmp(const char* a, const char* b, size_t n);
char* strcpy(char* dst, const char* src);
char* strncpy(char* dst, const char* src, size_t n);
char* strchr(const char* s, int c);
char* strrchr(const char* s, int c);
char* strstr(const char* haystack, const char* needle);

int vsnprintf(char* out, size_t size, const char* format, va_list args);
int snprintf(char* out, size_t size, const char* format, ...);

void* malloc(size_t n);
void free(void* p);
void dos_heap_init(void* start, size_t size);
size_t dos_heap_peak();
size_t dos_heap_size();

std::time_t mktime(std::tm* t);

}  // namespace dos_runtime_test
