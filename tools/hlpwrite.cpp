// hlpwrite: the build's help library writer. Packs screen sources into one
// screen library file: hlpwrite OUTPUT SOURCE... (the screens in that order).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/hlp_writer.h"

// Parses the sources in the order given and builds the whole library in memory before it opens the
// output, so an error in a source leaves an existing output file untouched. The first error ends
// the run with 1, wrong usage with 2.
int main(int argc, char** argv)
{
    // An output name alone is accepted and gives a library with no screens.
    if (argc < 2) {
        std::fprintf(stderr, "usage: hlpwrite OUTPUT SOURCE...\n");
        return 2;
    }
    std::vector<hlp::screen_source> screens;
    for (int i = 2; i < argc; i++) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "hlpwrite: cannot read %s\n", argv[i]);
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        hlp::screen_source s;
        std::string error;
        if (!hlp::parse_source(text.str(), s, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            return 1;
        }
        screens.push_back(std::move(s));
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!hlp::write_library(screens, bytes, error)) {
        std::fprintf(stderr, "hlpwrite: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open is caught here as well, since the stream stays in its failed state through the
    // write.
    if (!out) {
        std::fprintf(stderr, "hlpwrite: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
