// Keyboard operations of the kit (BIOS int 16h): reads and peeks go through
// the standard or the enhanced services, as the program has switched them.
#include "screen/keyboard.h"

#include "pc/dos.h"
#include "screen/kit_state.h"

namespace screen {

int read_key(pc::machine& m, int& scan)
{
    pc::key_code k = pc::bios_key_read(m, kit_of(m).enhanced_keyboard);
    scan = k.scan;
    return k.ch;
}

bool key_waiting(pc::machine& m, int& ch, int& scan, bool at_once)
{
    pc::key_code k;
    if (!pc::bios_key_peek(m, kit_of(m).enhanced_keyboard, k, at_once))
        return false;
    ch = k.ch;
    scan = k.scan;
    return true;
}

int set_extended_keyboard(pc::machine& m, int on)
{
    if (!m.enhanced_keyboard_present())
        return -1;
    int previous = kit_of(m).enhanced_keyboard ? 1 : 0;
    kit_of(m).enhanced_keyboard = on != 0;
    return previous;
}

}  // namespace screen
