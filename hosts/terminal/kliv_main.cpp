// kliv in a real terminal.
#include "hosts/terminal/terminal_pc.h"
#include "kliv/kliv.h"

int main(int argc, char** argv)
{
    terminal::terminal_pc m(argc, argv, "kliv");
    kliv::run(m);
    return m.finish(0);
}
