// The second image of KLIV.EXE: its information screens (see info_screens.cpp).
// Started by the first with the same PSP, it takes the same command line and
// reaches the same screen (the usage text of --help, or one in the pre-scan),
// which ends the run.
#include "hosts/dos/dos_pc.h"
#include "hosts/dos/runtime/runtime.h"
#include "kliv/kliv.h"
#include "kliv/parser.h"

extern "C" const size_t dos_stack_bytes = 4096;  // about 2.2 KB used at most in the harness; the help topics need the heap

extern "C" int dos_main()
{
    dos::dos_pc m;
    kliv::start_machine(m);
    kliv::prescan_options(m);
    dos_runtime_abort();  // the first image saw a screen this one did not
}
