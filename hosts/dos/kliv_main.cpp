// kliv on DOS.
#include "hosts/dos/dos_pc.h"
#include "kliv/kliv.h"

extern "C" int dos_main()
{
    dos::dos_pc m;
    kliv::run(m);
    return 0;
}
