// The BIOS calls of the DOS machine, set up in one place.
#include "hosts/dos/bios.h"

namespace dos {

regs bios_call(int n, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx)
{
    return call(n, regs{.ax = ax, .bx = bx, .cx = cx, .dx = dx});
}

}  // namespace dos
