// adscreen on DOS.
#include "adscreen/adscreen.h"
#include "hosts/dos/dos_pc.h"

extern "C" const size_t dos_stack_bytes = 6144;  // about 1.9 KB used at most in the harness

extern "C" int dos_main()
{
    dos::dos_pc m;
    adscreen::run(m);
    return 0;
}
