// String helpers of the kit.
#pragma once
#include <cstddef>

namespace screen {

constexpr int squeeze_leading = 0x02, squeeze_trailing = 0x04;

// Flags 02h drop leading, 04h trailing white space; returns the text.
char* squeeze_string(char* text, int flags);
// Copies count bytes; the areas may overlap.
void far_copy(const void* source, void* destination, size_t count);

}  // namespace screen
