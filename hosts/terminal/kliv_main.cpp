// kliv in a real terminal.
#include <cstdlib>
#include <vector>

#include "hosts/terminal/script_io.h"
#include "hosts/terminal/terminal_pc.h"
#include "kliv/command_line.h"
#include "kliv/kliv.h"
#include "kliv/p_help.h"

int main(int argc, char** argv)
{
    terminal::hold_closed_outputs();
    // --help, --version and usage errors are answered before the terminal
    // is touched: nothing drawn, the text on standard output or error.
    int code = kliv::command_line_answer(argc - 1, argv + 1, std::getenv("KLIV"),
                                         terminal::script_output, nullptr);
    if (code >= 0)
        return code;
    terminal::terminal_pc m(argc, argv, "kliv");
    if (m.plain()) {
        // No cursor addressing: the text stands still, so that it is
        // written once as a line.
        std::vector<char*> args(argv, argv + argc);
        static char still[] = "/P";
        args.insert(args.begin() + 1, still);
        m.keep_arguments(int(args.size()), args.data());
    } else {
        m.keep_arguments(argc, argv);
    }
#ifdef KLIV_DATA_DIR
    kliv::set_help_data_folder(KLIV_DATA_DIR);  // where KLIV.HLP is installed
#endif
    kliv::run(m);
    return m.finish(0);
}
