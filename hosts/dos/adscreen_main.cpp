// adscreen on DOS.
#include "adscreen/adscreen.h"
#include "hosts/dos/dos_pc.h"

extern "C" int dos_main()
{
    dos::dos_pc m;
    adscreen::run(m);
    return 0;
}
