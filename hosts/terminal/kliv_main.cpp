// kliv in a real terminal.
#include "hosts/terminal/terminal_pc.h"
#include "kliv/kliv.h"
#include "kliv/p_help.h"
#include "kliv/parser.h"

int main(int argc, char** argv)
{
    // A shell may expand "/?" as a file pattern: --help and --version stand in.
    for (int i = 1; i < argc; i++)
        argv[i] = const_cast<char*>(kliv::host_argument_word(argv[i]));
    terminal::terminal_pc m(argc, argv, "kliv");
#ifdef KLIV_DATA_DIR
    kliv::set_help_data_folder(KLIV_DATA_DIR);  // where KLIV.HLP is installed
#endif
    kliv::run(m);
    return m.finish(0);
}
