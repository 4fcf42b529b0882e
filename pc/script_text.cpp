// --help and --version of the companion programs, and the machine's writer
// for text a script reads.
#include "pc/script_text.h"

#include <cstring>

#ifndef KLIV_VERSION
#error "KLIV_VERSION is the project's version, defined by the build"
#endif

namespace pc {

void machine_script_writer(void* context, int handle, const char* data, size_t count)
{
    static_cast<machine*>(context)->script_write(handle, data, count);
}

int help_or_version(int argc, const char* const* argv, const char* program, const char* usage,
                    script_writer write, void* context)
{
    if (argc != 1)
        return -1;
    if (std::strcmp(argv[0], "--help") == 0) {
        write(context, 1, usage, std::strlen(usage));
        return 0;
    }
    if (std::strcmp(argv[0], "--version") == 0) {
        write(context, 1, program, std::strlen(program));
        static constexpr char version[] = " " KLIV_VERSION "\n";
        write(context, 1, version, sizeof version - 1);
        return 0;
    }
    return -1;
}

void answer_help_or_version(machine& m, const char* program, const char* usage)
{
    const char* argument = nullptr;
    char word[16] = {};
    int n = m.argument_count();
    if (n >= 0) {
        if (n == 1)
            argument = m.argument(0);
    } else {
        // The tail holds one word: " --help" as DOS hands it over.
        const uint8_t* psp = m.psp();
        size_t count = psp[0x80];
        const char* tail = reinterpret_cast<const char*>(psp + 0x81);
        while (count > 0 && (*tail == ' ' || *tail == '\t')) {
            ++tail;
            --count;
        }
        while (count > 0 && (tail[count - 1] == ' ' || tail[count - 1] == '\t'))
            --count;
        bool one_word = true;
        for (size_t i = 0; i < count; ++i)
            one_word = one_word && tail[i] != ' ' && tail[i] != '\t';
        if (count < sizeof word && one_word) {
            std::memcpy(word, tail, count);
            argument = word;
        }
    }
    if (!argument)
        return;
    if (help_or_version(1, &argument, program, usage, machine_script_writer, &m) == 0)
        m.exit(0);
}

}  // namespace pc
