// String helpers of the kit: trimming white space in place and copying bytes
// between areas that may overlap.
#include "screen/strings.h"

#include <cstring>

namespace screen {

namespace {

// White space as the C library's isspace takes it in the "C" locale.
bool white(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

char* squeeze_string(char* text, int flags)
{
    if (!text)
        return text;
    if (flags & squeeze_leading) {
        char* from = text;
        while (white(*from))
            from++;
        if (from != text)
            std::memmove(text, from, std::strlen(from) + 1);
    }
    if (flags & squeeze_trailing) {
        size_t n = std::strlen(text);
        while (n > 0 && white(text[n - 1]))
            n--;
        text[n] = '\0';
    }
    return text;
}

void far_copy(const void* source, void* destination, size_t count)
{
    if (count && source && destination)
        std::memmove(destination, source, count);
}

}  // namespace screen
