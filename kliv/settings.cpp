// The settings record and the run values, the one instance of each, and the
// copy into a working buffer. The run's start (kliv.cpp) gives them their
// values; nothing here calls another part of kliv.
#include "kliv/settings.h"

#include <cstring>

namespace kliv {

settings_record settings;
run_values values;

void copy_into_buffer(work_buffer& b, const char* text)
{
    size_t n = std::strlen(text);
    if (n >= b.size)
        n = b.size - 1u;
    std::memmove(b.text, text, n);
    b.text[n] = 0;
}

}  // namespace kliv
