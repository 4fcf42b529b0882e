// Text between the console host's UTF-16 and the programs' code page 437.
#pragma once
#include <cstdint>
#include <string>

namespace win32 {

// Code page 437 bytes as UTF-16: ASCII stays itself, the rest are their glyphs
// (up to a NUL, as C strings).
std::wstring text_from_cp437(const char* s, size_t n);
inline std::wstring text_from_cp437(const std::string& s) { return text_from_cp437(s.data(), s.size()); }
// UTF-16 as code page 437; '?' for what it has no byte for.
std::string text_to_cp437(const wchar_t* s, size_t n);

}  // namespace win32
