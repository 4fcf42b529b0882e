// adscreen in a real terminal.
#include "hosts/terminal/terminal_pc.h"
#include "adscreen/adscreen.h"

int main(int argc, char** argv)
{
    terminal::terminal_pc m(argc, argv, "adscreen");
    adscreen::run(m);
    return m.finish(0);
}
