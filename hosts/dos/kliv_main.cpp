// kliv on DOS.
#include "hosts/dos/dos_pc.h"
#include "kliv/kliv.h"

extern "C" const size_t dos_stack_bytes = 6144;  // about 3 KB used at most in the harness

extern "C" int dos_main()
{
    dos::dos_pc m;
    kliv::run(m);
    return 0;
}
