// What the DOS machine's files share: the BIOS data area, and DOS paths.
#pragma once
#include <cstddef>
#include <cstdint>

namespace dos {

constexpr uint16_t bios_data = 0x0040;

// A DOS path in the data segment: "/" as "\" too.
void dos_path(const char* path, char* out, size_t size);

}  // namespace dos
