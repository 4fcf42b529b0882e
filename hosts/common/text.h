// Text as the hosts pass it between the PC and their platform: CP437 strings
// to and from UTF-8, the ASCII-only lower case that DOS names compare in,
// and what a POSIX locale's name says of its character set.
#pragma once
#include <string>
#include <string_view>

namespace hosts {

// UTF-8 to CP437: control characters kept, what CP437 lacks (or a byte that
// is not UTF-8) as '?'.
std::string utf8_to_cp437(const char* s);
// CP437 to UTF-8 up to the NUL.
std::string cp437_to_utf8(const char* s);
// A to Z made lower case, every other byte as it is.
std::string lower_ascii(std::string s);

// Whether the locale a process would take from LC_ALL, LC_CTYPE and LANG (the
// first that is set and not empty) has UTF-8 characters, as far as its name
// tells: a codeset spelled UTF-8, utf8 or the like is yes; the C and POSIX
// locales and no name at all are no; any other name (no codeset, another
// codeset, an alias) is unknown, and only the C library's own tables can tell.
enum class locale_utf8 { yes, no, unknown };
locale_utf8 locale_name_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace hosts
