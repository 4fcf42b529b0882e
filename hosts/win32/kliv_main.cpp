// kliv in a Windows console.
#include "hosts/win32/console_pc.h"
#include "hosts/win32/program_folder.h"
#include "kliv/kliv.h"
#include "kliv/p_help.h"

int main()
{
    win32::console_pc m;
    // KLIV.HLP is looked for last beside kliv.exe, where the zip puts it.
    kliv::set_help_data_folder(win32::program_folder().c_str());
    kliv::run(m);
    return m.finish(0);
}
