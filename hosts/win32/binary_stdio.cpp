// Standard input, output and error as byte streams from the start: vpc's
// output is the same bytes on Windows as anywhere else (no CR before LF).
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

const bool binary_stdio = [] {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return true;
}();

}  // namespace
