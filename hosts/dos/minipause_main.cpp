// minipause on DOS.
#include "hosts/dos/dos_pc.h"
#include "minipause/minipause.h"

// The machine lives on the stack for the whole run of minipause.
extern "C" int dos_main()
{
    dos::dos_pc m;
    minipause::run(m);
    return 0;
}
