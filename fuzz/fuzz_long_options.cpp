// fuzz_long_options: kliv's command line as the shell hands it over, read by
// the long-option parser (kliv/command_line.h) before any machine exists, and
// answered on the writer a host's main gives it.
//
// Input: byte 0 bit 0 a KLIV variable (the first field), else none; then
// fields cut at NUL bytes, one argument each (the last takes the rest).
// Properties: the answer is one of the four; a usage error is one line that
// ends with the hint and goes to standard error alone, with the exit code 2;
// help and the version go to standard output with 0; a run writes nothing.
// A run's DOS text and its switches fit the buffer, every piece stands at a
// place inside it, is typed as an argument and carries a value of the
// arguments (or none where its row takes none), the literal text starts
// inside the arguments, and reading the same arguments again gives the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "kliv/command_line.h"
#include "kliv/option_table.h"

namespace {

constexpr size_t most_arguments = 300;  // past the parser's own limit

struct written {
    std::string out, err;
};

void record(void* context, int handle, const char* data, size_t count)
{
    auto* w = static_cast<written*>(context);
    if (handle == 1)
        w->out.append(data, count);
    else if (handle == 2)
        w->err.append(data, count);
    else
        fuzz::finding("the command line wrote to a handle other than 1 and 2");
}

bool points_into(const char* p, const std::vector<std::string>& words, size_t first)
{
    for (size_t i = first; i < words.size(); i++) {
        const char* b = words[i].c_str();
        if (p >= b && p <= b + words[i].size())
            return true;
    }
    return false;
}

kliv::command_line read_once, read_again;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    bool has_kliv = data[0] & 1;
    std::vector<std::string> f = fuzz::split_fields(data + 1, size - 1, most_arguments + 1);
    // Fields past the last NUL are not arguments: as many as the input has.
    size_t fields = 1;
    for (size_t i = 1; i < size; i++)
        fields += data[i] == 0;
    if (fields > f.size())
        fields = f.size();
    size_t first = has_kliv ? 1 : 0;
    std::vector<const char*> argv;
    for (size_t i = first; i < fields; i++)
        argv.push_back(f[i].c_str());
    const char* kliv_value = has_kliv ? f[0].c_str() : nullptr;
    int argc = int(argv.size());

    kliv::read_command_line(read_once, argc, argv.data(), kliv_value);
    const kliv::command_line& cl = read_once;
    written w;
    int code = kliv::answer_command_line(cl, record, &w);
    switch (cl.answer) {
    case kliv::command_answer::run:
        if (code != -1 || !w.out.empty() || !w.err.empty())
            fuzz::finding("a run was answered");
        break;
    case kliv::command_answer::help:
    case kliv::command_answer::version:
        if (code != 0 || w.out.empty() || !w.err.empty() || w.out.back() != '\n')
            fuzz::finding("help or the version is not text on standard output with 0");
        break;
    case kliv::command_answer::usage_error: {
        static const char hint[] = " (try 'kliv --help')\n";
        if (code != 2 || !w.out.empty() || w.err.size() < sizeof hint - 1)
            fuzz::finding("a usage error is not a line on standard error with 2");
        if (w.err.compare(0, 6, "kliv: ") != 0 ||
            w.err.compare(w.err.size() - (sizeof hint - 1), sizeof hint - 1, hint) != 0)
            fuzz::finding("a usage error does not read 'kliv: ... (try 'kliv --help')'");
        if (w.err.find('\n') != w.err.size() - 1)
            fuzz::finding("a usage error is more than one line");
        break;
    }
    default:
        fuzz::finding("the command line gave an answer of no kind");
    }

    if (cl.answer == kliv::command_answer::run) {
        size_t n = strnlen(cl.dos_text, sizeof cl.dos_text);
        if (n + cl.switch_room >= sizeof cl.dos_text)
            fuzz::finding("the DOS text and its switches do not fit their buffer");
        if (cl.piece_count < 0 || cl.piece_count > kliv::max_arguments)
            fuzz::finding("more pieces than the table holds");
        for (int i = 0; i < cl.piece_count; i++) {
            const kliv::command_piece& p = cl.pieces[i];
            if (p.at > n || (i > 0 && p.at < cl.pieces[i - 1].at))
                fuzz::finding("a piece stands outside the DOS text or out of order");
            if (p.option >= kliv::long_option_count || p.argument >= argc ||
                std::strncmp(argv[p.argument], "--", 2) != 0)
                fuzz::finding("a piece is not an option of the arguments");
            else if (p.value ? !points_into(p.value, f, first)
                             : kliv::long_options[p.option].value == kliv::option_value::required)
                fuzz::finding("a piece's value is not an argument's text");
        }
        if (cl.literal_first > argc || cl.literal_first < 0)
            fuzz::finding("the literal text starts outside the arguments");
        if (cl.default_key && !points_into(cl.default_key, f, first))
            fuzz::finding("the --default key is not an argument's text");
        if (cl.from_tail && n != 0)
            fuzz::finding("a command tail read as it is has DOS text of its own");
    }

    kliv::read_command_line(read_again, argc, argv.data(), kliv_value);
    if (read_again.answer != cl.answer || std::strcmp(read_again.dos_text, cl.dos_text) != 0 ||
        std::strcmp(read_again.message, cl.message) != 0 ||
        read_again.piece_count != cl.piece_count || read_again.switch_room != cl.switch_room ||
        read_again.print != cl.print ||
        read_again.literal_first != cl.literal_first)
        fuzz::finding("the same arguments read twice gave different answers");
    return 0;
}
