// minipause in a real terminal.
#include "hosts/terminal/terminal_pc.h"
#include "minipause/minipause.h"

int main(int argc, char** argv)
{
    terminal::terminal_pc m(argc, argv, "minipause");
    minipause::run(m);
    return m.finish(0);
}
