// The host side of the DOSBox harness. "keys FILE NAME..." writes the keys
// named as vpc names them (pc/keys.h), and Break for Ctrl-Break, as
// CASE.COM's key words (character, scan code); "dump FILE" prints what CASE.COM wrote the way vpc prints
// its dumps: "--- text" and "--- attr" rows of the end screen, cursor= and
// exit=, then "fed=K" and, when CASE.COM took one, the picture of the
// program waiting as "--- snap text" and "--- snap attr" rows, and the
// pace line as "pace=T1 T2 ..." when it recorded one.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/keys.h"

namespace {

void put_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void print_screen(const uint8_t* cells, int rows, int cols, const char* prefix)
{
    std::printf("--- %stext\n", prefix);
    for (int r = 0; r < rows; r++) {
        std::string line;
        for (int c = 0; c < cols; c++)
            put_utf8(line, pc::cp437_to_unicode(cells[(r * cols + c) * 2]));
        std::printf("%s\n", line.c_str());
    }
    std::printf("--- %sattr\n", prefix);
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < cols; c++)
            std::printf("%02x", cells[(r * cols + c) * 2 + 1]);
        std::printf("\n");
    }
}

int dump(const char* file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int code = 0, row = 0, col = 0, rows = 0, cols = 0;
    unsigned fed = 0, snap = 0;
    std::string text(d.begin(), d.end());
    size_t eol = text.find("\r\n");
    if (eol == std::string::npos ||
        std::sscanf(text.c_str(), "exit %d keys %u cursor %d,%d size %dx%d snap %u", &code, &fed, &row, &col,
                    &rows, &cols, &snap) != 7 ||
        rows <= 0 || cols <= 0) {
        std::fprintf(stderr, "dos_screen: %s is no CASE.COM result\n", file);
        return 1;
    }
    size_t bytes = size_t(rows) * size_t(cols) * 2, at = eol + 2;
    if (d.size() < at + bytes * (snap ? 2 : 1)) {
        std::fprintf(stderr, "dos_screen: %s is cut short\n", file);
        return 1;
    }
    print_screen(d.data() + at, rows, cols, "");
    std::printf("cursor=%d,%d\nexit=%d\nfed=%u\n", row, col, code, fed);
    if (snap)
        print_screen(d.data() + at + bytes, rows, cols, "snap ");
    size_t end = at + bytes * (snap ? 2 : 1);
    if (text.compare(end, 5, "pace ") == 0)
        std::printf("pace=%s\n", text.substr(end + 5, text.find("\r\n", end) - end - 5).c_str());
    return 0;
}

int keys(const char* file, int count, char** names)
{
    std::string out;
    for (int i = 0; i < count; i++) {
        if (std::strcmp(names[i], "Break") == 0) {
            out += std::string(2, '\0');  // the feeder's word for Ctrl-Break
            continue;
        }
        const pc::key_entry* k = pc::key_find(names[i]);
        if (!k) {
            std::fprintf(stderr, "dos_screen: no key named %s\n", names[i]);
            return 1;
        }
        out += char(k->enhanced.ch);
        out += char(k->enhanced.scan);
    }
    std::ofstream(file, std::ios::binary) << out;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "dump") == 0)
        return dump(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "keys") == 0)
        return keys(argv[2], argc - 3, argv + 3);
    std::fprintf(stderr, "usage: dos_screen dump FILE | keys FILE NAME...\n");
    return 2;
}
