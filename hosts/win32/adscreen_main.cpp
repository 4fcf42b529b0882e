// adscreen in a Windows console.
#include "hosts/win32/console_pc.h"
#include "adscreen/adscreen.h"

int main()
{
    win32::console_pc m;
    adscreen::run(m);
    return m.finish(0);
}
