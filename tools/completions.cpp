// completions: writes kliv's shell completions for bash, zsh and fish from
// the table of its long options, so that an option in the table is an
// option the shells offer, with its one line of help where the shell shows
// one.
//
//   completions FOLDER   # writes FOLDER/kliv (bash), FOLDER/_kliv (zsh), FOLDER/kliv.fish
#include <cstdio>
#include <string>

#include "kliv/option_table.h"

namespace {

using kliv::long_option;
using kliv::option_value;
using kliv::value_class;

constexpr char generated[] = "generated from kliv's option table; do not edit";

// The spellings of a row: its name and its alias.
template <typename F>
void each_spelling(const long_option& o, F f)
{
    f(o.name);
    if (o.alias)
        f(o.alias);
}

bool takes_path(const long_option& o) { return o.cls == value_class::path; }
bool takes_command(const long_option& o) { return o.cls == value_class::command; }

std::string bash_script()
{
    std::string words, paths, commands, values;
    for (int i = 0; i < kliv::long_option_count; ++i) {
        const long_option& o = kliv::long_options[i];
        each_spelling(o, [&](const char* s) {
            const std::string option = std::string("--") + s;
            words += (words.empty() ? "" : " ") + option;
            if (o.value != option_value::required)
                return;
            std::string& list = takes_path(o) ? paths : takes_command(o) ? commands : values;
            list += (list.empty() ? "" : "|") + option;
        });
    }
    std::string s = "# bash completion for kliv (" + std::string(generated) + ")\n";
    s += "_kliv()\n"
         "{\n"
         "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} i\n"
         "    COMPREPLY=()\n"
         "    # After \"--\" every word is text.\n"
         "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "        [[ ${COMP_WORDS[i]} == -- ]] && return 0\n"
         "    done\n"
         "    # --file=PATH: the shell may have split the word at the \"=\".\n"
         "    if [[ $cur == = ]]; then\n"
         "        cur=\n"
         "    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then\n"
         "        prev=${COMP_WORDS[COMP_CWORD-2]}\n"
         "    elif [[ $cur == --*=* ]]; then\n"
         "        prev=${cur%%=*}\n"
         "        cur=${cur#*=}\n"
         "    fi\n"
         "    case $prev in\n";
    if (!paths.empty())
        s += "    " + paths + ")\n        COMPREPLY=($(compgen -f -- \"$cur\"))\n        return 0 ;;\n";
    if (!commands.empty())
        s += "    " + commands +
             ")\n        COMPREPLY=($(compgen -c -- \"$cur\"))\n        return 0 ;;\n";
    if (!values.empty())
        s += "    " + values + ")\n        return 0 ;;\n";
    s += "    esac\n"
         "    if [[ $cur == -* ]]; then\n"
         "        COMPREPLY=($(compgen -W \"" +
         words +
         "\" -- \"$cur\"))\n"
         "    fi\n"
         "    return 0\n"
         "}\n"
         "complete -F _kliv kliv\n";
    return s;
}

// Text inside a zsh _arguments description: brackets, colons, backslashes
// and single quotes escaped.
std::string zsh_escaped(const char* text)
{
    std::string s;
    for (const char* p = text; *p; ++p) {
        if (*p == '\'')
            s += "'\\''";
        else if (*p == '[' || *p == ']' || *p == ':' || *p == '\\')
            s += std::string("\\") + *p;
        else
            s += *p;
    }
    return s;
}

std::string zsh_script()
{
    std::string s = "#compdef kliv\n# zsh completion for kliv (" + std::string(generated) +
                    ")\n_arguments -S \\\n";
    for (int i = 0; i < kliv::long_option_count; ++i) {
        const long_option& o = kliv::long_options[i];
        each_spelling(o, [&](const char* spelling) {
            std::string spec = std::string("--") + spelling;
            std::string action;
            const std::string placeholder = o.placeholder ? zsh_escaped(o.placeholder) : "";
            if (o.value == option_value::required) {
                spec += "=";
                action = ":" + placeholder + ":" +
                         (takes_path(o) ? "_files" : takes_command(o) ? "_command_names -e" : " ");
            } else if (o.value == option_value::optional) {
                spec += "=-";
                action = "::" + placeholder + ": ";
            }
            s += "  '" + spec + "[" + zsh_escaped(o.help) + "]" + action + "' \\\n";
        });
    }
    s += "  '*:text: '\n";
    return s;
}

// Text inside fish's single quotes.
std::string fish_quoted(const char* text)
{
    std::string s = "'";
    for (const char* p = text; *p; ++p) {
        if (*p == '\'' || *p == '\\')
            s += '\\';
        s += *p;
    }
    return s + "'";
}

std::string fish_script()
{
    std::string s = "# fish completion for kliv (" + std::string(generated) + ")\n";
    s += "# The words that are no option are the prompt's text, not files.\n"
         "complete -c kliv -f\n";
    for (int i = 0; i < kliv::long_option_count; ++i) {
        const long_option& o = kliv::long_options[i];
        each_spelling(o, [&](const char* spelling) {
            s += std::string("complete -c kliv -l ") + spelling;
            if (o.value == option_value::required) {
                if (takes_path(o))
                    s += " -r -F";
                else if (takes_command(o))
                    s += " -x -a '(__fish_complete_command)'";
                else
                    s += " -x";
            }
            s += " -d " + fish_quoted(o.help) + "\n";
        });
    }
    return s;
}

bool write_file(const std::string& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::fprintf(stderr, "completions: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: completions FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const bool ok = write_file(folder + "/kliv", bash_script()) &&
                    write_file(folder + "/_kliv", zsh_script()) &&
                    write_file(folder + "/kliv.fish", fish_script());
    return ok ? 0 : 1;
}
