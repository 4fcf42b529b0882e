// Text as the hosts pass it between the PC and their platform: CP437 strings
// to and from UTF-8, and the ASCII-only lower case that DOS names compare in.
#pragma once
#include <string>

namespace hosts {

// UTF-8 to CP437: control characters kept, what CP437 lacks (or a byte that
// is not UTF-8) as '?'.
std::string utf8_to_cp437(const char* s);
// CP437 to UTF-8 up to the NUL.
std::string cp437_to_utf8(const char* s);
// A to Z made lower case, every other byte as it is.
std::string lower_ascii(std::string s);

}  // namespace hosts
