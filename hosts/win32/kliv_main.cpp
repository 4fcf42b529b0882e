// kliv in a Windows console.
#include <string>
#include <vector>

#include "hosts/win32/console_pc.h"
#include "hosts/win32/command_line.h"
#include "hosts/win32/environment.h"
#include "hosts/win32/program_folder.h"
#include "hosts/win32/script_io.h"
#include "kliv/command_line.h"
#include "kliv/kliv.h"
#include "kliv/p_help.h"

int main()
{
    // The command line is read once, here. --help, --version and usage
    // errors are answered before the console is touched: nothing drawn, the
    // text on standard output or error. The examples of --help are those of
    // a batch file.
    kliv::set_usage_examples(kliv::batch_usage_examples);
    static std::vector<std::string> words = win32::command_arguments();
    static std::vector<const char*> args;
    for (const std::string& w : words)
        args.push_back(w.c_str());
    std::string kliv_value;
    bool has_kliv = win32::environment_variable(L"KLIV", kliv_value);
    int code = kliv::command_line_answer(int(args.size()), args.data(),
                                         has_kliv ? kliv_value.c_str() : nullptr,
                                         win32::script_output, nullptr);
    if (code >= 0)
        return code;
    win32::console_pc m;
    // KLIV.HLP is looked for last beside kliv.exe, where the zip puts it.
    kliv::set_help_data_folder(win32::program_folder().c_str());
    kliv::run(m);
    return m.finish(0);
}
