// Output helpers of the prompt expansion. The System Variable Buffer always
// keeps one byte for the terminator: a text too long for it is cut.
#include "kliv/p_misc.h"

#include "kliv/settings.h"

namespace kliv {

void put_out_char(char ch)
{
    work_buffer& out = settings.system_variable;
    if (!out.text || out.size == 0)
        return;
    if (out.pos + 1 < out.size) {
        out.text[out.pos++] = ch;
        out.text[out.pos] = 0;
    }
}

void put_out_text(const char* text)
{
    work_buffer& out = settings.system_variable;
    if (!out.text || out.size == 0)
        return;
    while (*text && out.pos + 1 < out.size)
        out.text[out.pos++] = *text++;
    out.text[out.pos < out.size ? out.pos : out.size - 1] = 0;
}

}  // namespace kliv
