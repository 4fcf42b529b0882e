// adscreen in a Windows console.
#include "hosts/win32/command_line.h"
#include "hosts/win32/console_pc.h"
#include "hosts/win32/script_io.h"
#include "adscreen/adscreen.h"
#include "pc/script_text.h"

int main()
{
    // --help and --version before the console is touched: nothing drawn.
    {
        std::vector<std::string> words = win32::command_arguments();
        std::vector<const char*> argv;
        for (const std::string& w : words)
            argv.push_back(w.c_str());
        int code = pc::help_or_version(int(argv.size()), argv.data(), "adscreen", adscreen::usage, win32::script_output,
                                       nullptr);
        if (code >= 0)
            return code;
    }
    win32::console_pc m;
    adscreen::run(m);
    return m.finish(0);
}
