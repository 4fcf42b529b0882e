// The usage text of --help: the options from their table, the exit codes and
// examples for the scripts of the host, on the script's own output.
#include "kliv/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kliv/option_table.h"

namespace kliv {

// In a batch file the text needs no quotes (the words are joined with one
// blank), and the answer is the errorlevel, tested from the highest code down.
const char batch_usage_examples[] =
    "Examples (in a batch file):\n"
    "  kliv --timeout=30 -- Backup done at $t, going on in 30 s\n"
    "  kliv --timeout=10 --keys=YN[Esc] --default=N -- Delete? (y/N) - no in $R s\n"
    "  kliv --keys=YN --timeout=10 --default=N -- Delete (Y/N)?\n"
    "  if errorlevel 89 goto delete\n";

namespace {

#ifdef KLIV_BATCH_SCRIPTS_ONLY
// A build whose scripts are all batch files (DOS) keeps only their examples:
// the memory of its help screens is short.
const char* const default_usage_examples = batch_usage_examples;
#else
constexpr char default_usage_examples[] =
    "Examples:\n"
    "  kliv --timeout=30 -- 'Backup done at $t; going on in 30 s'\n"
    "  ans=$(kliv --print --keys=YN --timeout=10 --default=N -- 'Delete (Y/N)?')\n"
    "  kliv --timeout=10 --keys=YN --default=N -- 'Delete? (y/N) - no in $R s'\n";
#endif

const char* usage_examples = default_usage_examples;

}  // namespace

void set_usage_examples(const char* examples)
{
    usage_examples = examples ? examples : default_usage_examples;
}

void write_usage(script_writer write, void* context)
{
    auto put = [&](const char* text) { write(context, 1, text, std::strlen(text)); };
    put("Usage: kliv [OPTION]... [--] [TEXT]...\n"
        "Shows TEXT (or \"Press Any Key To Continue!\") in a line of dots and waits for a\n"
        "key, a time-out or a time of day; the exit code tells the script which.\n"
        "DOS-style switches (/T30 /KYN ...) work too. After \"--\" every argument is text,\n"
        "a \"/\" included; $t (time), $d (date), $R (seconds left) and the other $\n"
        "variables still expand.\n"
        "\n"
        "Options (a value after \"=\" or as the next argument):\n");
    for (int i = 0; i < long_option_count; ++i) {
        const long_option& o = long_options[i];
        char left[64];
        const char* open = o.value == option_value::optional ? "[=" : "=";
        const char* close = o.value == option_value::optional ? "]" : "";
        if (o.placeholder)
            std::snprintf(left, sizeof left, "--%s%s%s%s%s%s", o.name, o.alias ? ", --" : "",
                          o.alias ? o.alias : "", open, o.placeholder, close);
        else
            std::snprintf(left, sizeof left, "--%s%s%s", o.name, o.alias ? ", --" : "",
                          o.alias ? o.alias : "");
        char line[200];
        const char* dos = o.dos_form ? o.dos_form : "";
        if (std::strlen(left) > 24)
            std::snprintf(line, sizeof line, "  %s\n  %-24s %-5s %s\n", left, "", dos, o.help);
        else
            std::snprintf(line, sizeof line, "  %-24s %-5s %s\n", left, dos, o.help);
        put(line);
    }
    put("\n"
        "Exit codes:\n"
        "  0        a key (no --keys), a --print answer, a help or version screen\n"
        "  33-126   the key of --keys that was pressed (letters as capitals)\n"
        "  151-162  F1-F12 of --keys\n"
        "  13, 27   Enter and Esc of --keys, named [Enter] and [Esc]\n"
        "  9 32 8   Tab, Space and Backspace of --keys: [Tab] [Space] [Bksp]\n"
        "  1        the time-out ran out\n"
        "  202      the --until time was reached\n"
        "  200      Ctrl-C\n"
        "  201      a fatal error (a bad /E() command, the help file, memory)\n"
        "  3        the shell's environment for a $ variable was not found\n"
        "  4        --print could not write the answer\n"
        "  2        a usage error on the command line\n"
        "\n");
    put(usage_examples);
}

void usage_screen(pc::machine& m)
{
    write_usage(pc::machine_script_writer, &m);
    m.exit(0);
    std::abort();  // the machine's exit does not come back
}

}  // namespace kliv
