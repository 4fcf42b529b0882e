// System variables of the prompt text: expand_prompt and the expansion of
// each "$" variable into the System Variable Buffer.
#include "kliv/dollar.h"

#include <cstring>

#include "kliv/settings.h"

namespace kliv {

void expand_prompt(pc::machine& m)
{
    (void)m;
    // The text has no variables that change yet: the expansion is the text.
    copy_into_buffer(settings.system_variable, settings.temporary.text);
    settings.system_variable.pos = uint16_t(std::strlen(settings.system_variable.text));
}

}  // namespace kliv
