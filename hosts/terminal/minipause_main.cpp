// minipause in a real terminal.
#include "hosts/terminal/script_io.h"
#include "hosts/terminal/terminal_pc.h"
#include "minipause/minipause.h"
#include "pc/script_text.h"
#include "screen/keyboard.h"

int main(int argc, char** argv)
{
    // --help and --version before the terminal is touched: nothing drawn.
    int code = pc::help_or_version(argc - 1, argv + 1, "minipause", minipause::usage, terminal::script_output,
                                   nullptr);
    if (code >= 0)
        return code;
    terminal::terminal_pc m(argc, argv, "minipause");
    m.keep_arguments(argc, argv);
    // On a terminal Ctrl-C is an interrupt, as the shell expects of a pause;
    // F11 and F12 are keys like any other.
    m.interrupt_on_break();
    screen::set_extended_keyboard(m, 1);
    minipause::run(m);
    return m.finish(0);
}
