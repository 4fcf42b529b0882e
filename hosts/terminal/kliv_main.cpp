// kliv in a real terminal.
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/common/text.h"
#include "hosts/terminal/script_io.h"
#include "hosts/terminal/terminal_pc.h"
#include "kliv/command_line.h"
#include "kliv/kliv.h"
#include "kliv/p_help.h"

int main(int argc, char** argv)
{
    terminal::hold_closed_outputs();
    // The command line is read once, here, in the PC's own characters (a
    // usage error quotes it as typed). --help, --version and usage errors
    // are answered before the terminal is touched: nothing drawn, the text
    // on standard output or error.
    static std::vector<std::string> words;
    static std::vector<const char*> args;
    for (int i = 1; i < argc; i++)
        words.push_back(hosts::utf8_to_cp437(argv[i]));
    for (const std::string& w : words)
        args.push_back(w.c_str());
    int code = kliv::command_line_answer(int(args.size()), args.data(), std::getenv("KLIV"),
                                         terminal::script_output, nullptr, argv + 1);
    if (code >= 0)
        return code;
    terminal::terminal_pc m(argc, argv, "kliv");
    // No cursor addressing: the text stands still, so that it is written
    // once as a line.
    kliv::run_command_line.text_stands_still = m.plain();
#ifdef KLIV_DATA_DIR
    kliv::set_help_data_folder(KLIV_DATA_DIR);  // where KLIV.HLP is installed
#endif
    kliv::run(m);
    return m.finish(0);
}
