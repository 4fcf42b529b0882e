// minipause in a Windows console.
#include "hosts/win32/console_pc.h"
#include "minipause/minipause.h"

int main()
{
    win32::console_pc m;
    minipause::run(m);
    return m.finish(0);
}
