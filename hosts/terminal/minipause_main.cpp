// minipause in a real terminal.
#include "hosts/terminal/script_io.h"
#include "hosts/terminal/terminal_pc.h"
#include "minipause/minipause.h"
#include "pc/script_text.h"

int main(int argc, char** argv)
{
    // --help and --version before the terminal is touched: nothing drawn.
    int code = pc::help_or_version(argc - 1, argv + 1, "minipause", minipause::usage, terminal::script_output,
                                   nullptr);
    if (code >= 0)
        return code;
    terminal::terminal_pc m(argc, argv, "minipause");
    m.keep_arguments(argc, argv);
    minipause::run(m);
    return m.finish(0);
}
