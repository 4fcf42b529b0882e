// The decimal numbers of the option text.
#include "kliv/decimal.h"

namespace kliv {

int32_t decimal_value(const char* text)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int32_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        v = v > (decimal_most - 9) / 10 ? decimal_most : v * 10 + (*p - '0');
    return negative ? -v : v;
}

}  // namespace kliv
