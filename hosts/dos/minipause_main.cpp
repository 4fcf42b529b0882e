// minipause on DOS.
#include "hosts/dos/dos_pc.h"
#include "minipause/minipause.h"

extern "C" const size_t dos_stack_bytes = 6144;  // about 1.3 KB used at most in the harness

// The machine lives on the stack for the whole run of minipause.
extern "C" int dos_main()
{
    dos::dos_pc m;
    minipause::run(m);
    return 0;
}
