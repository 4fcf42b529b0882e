// Writes a DOS program from the linked 16-bit ELF file: a .COM (the image
// from offset 100h) or an .EXE of the small model (MZ header, the code
// segment, the data segment; BSS, heap and stack in the 64 KB data segment
// the header asks DOS for). Prints the sizes. Built and run on the build host.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr uint32_t pt_load = 1, pf_x = 1;
constexpr uint32_t com_origin = 0x100, segment_bytes = 0x10000, stack_top = 0xFFF0;

struct load {
    uint32_t offset, vaddr, paddr, filesz, memsz, flags;
};

uint32_t get32(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24) : 0;
}

uint16_t get16(const std::vector<uint8_t>& b, size_t at)
{
    return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0;
}

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

int fail(const std::string& what)
{
    std::fprintf(stderr, "image_writer: %s\n", what.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // --code-free=N: the bytes of an .EXE's code segment that must stay free.
    uint32_t min_code_free = 0;
    if (argc > 1 && std::strncmp(argv[1], "--code-free=", 12) == 0) {
        min_code_free = uint32_t(std::strtoul(argv[1] + 12, nullptr, 10));
        argc--;
        argv++;
    }
    if ((argc != 5 && argc != 6) || (std::strcmp(argv[1], "com") != 0 && std::strcmp(argv[1], "exe") != 0))
        return fail("usage: image_writer [--code-free=N] com|exe PROGRAM.elf OUTPUT NAME [APPENDED]");
    bool exe = std::strcmp(argv[1], "exe") == 0;
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<uint8_t> elf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (elf.size() < 52 || std::memcmp(elf.data(), "\x7f" "ELF\x01\x01", 6) != 0)
        return fail(std::string(argv[2]) + " is no 32-bit little-endian ELF file");
    uint32_t entry = get32(elf, 24), phoff = get32(elf, 28);
    uint16_t phentsize = get16(elf, 42), phnum = get16(elf, 44);
    std::vector<load> loads;
    for (uint16_t i = 0; i < phnum; i++) {
        size_t at = phoff + size_t(i) * phentsize;
        // The linker may map the ELF headers below a .COM's origin: not ours.
        if (get32(elf, at) != pt_load || get32(elf, at + 20) == 0 ||
            (!exe && get32(elf, at + 12) < com_origin))
            continue;
        loads.push_back({get32(elf, at + 4), get32(elf, at + 8), get32(elf, at + 12), get32(elf, at + 16),
                         get32(elf, at + 20), get32(elf, at + 24)});
    }
    uint32_t code = 0, data = 0, data_load = 0, bss_end = 0, image_end = 0;
    for (const load& l : loads) {
        if (l.offset + l.filesz > elf.size())
            return fail("a segment lies beyond the end of the file");
        if (l.filesz)
            image_end = std::max(image_end, l.paddr + l.filesz);
        if (exe && (l.flags & pf_x)) {
            code += l.filesz;
        } else {
            if (!exe && (l.flags & pf_x))
                code += l.filesz;
            else
                data += l.filesz;
            if (exe && l.filesz && (!data_load || l.paddr < data_load))
                data_load = l.paddr;
            bss_end = std::max(bss_end, l.vaddr + l.memsz);
        }
    }
    uint32_t base = exe ? 0 : com_origin;
    if (image_end < base)
        return fail("nothing to write");
    std::vector<uint8_t> image(image_end - base, 0);
    for (const load& l : loads)
        if (l.filesz)
            std::memcpy(image.data() + (l.paddr - base), elf.data() + l.offset, l.filesz);
    if (exe && data_load == 0)
        data_load = (image_end + 15) & ~15u;
    uint32_t data_in_segment = exe ? bss_end : bss_end;  // the data segment's use before the heap
    if (!exe && code + com_origin > bss_end)
        data_in_segment = code + com_origin;
    // Room for the next features: the build stops well before the link would.
    if (exe && code + min_code_free > segment_bytes)
        return fail(std::string(argv[4]) + ": code " + std::to_string(code) + " bytes, " +
                    std::to_string(int(segment_bytes) - int(code)) + " of its 64 KB segment free; at least " +
                    std::to_string(min_code_free) + " must stay free");
    if (data_in_segment >= stack_top)
        return fail("the data does not fit its 64 KB segment");

    std::vector<uint8_t> out;
    if (exe) {
        std::vector<uint8_t> header(32, 0);
        uint32_t size = uint32_t(header.size() + image.size());
        uint32_t memory = data_load + segment_bytes;  // from the load segment
        uint32_t extra = memory > image.size() ? (memory - uint32_t(image.size()) + 15) / 16 : 0;
        header[0] = 'M';
        header[1] = 'Z';
        put16(header, 2, size % 512);
        put16(header, 4, (size + 511) / 512);
        put16(header, 8, 2);        // header paragraphs
        put16(header, 10, extra);   // minimum extra paragraphs
        put16(header, 12, extra);   // maximum: no more than it needs
        put16(header, 14, data_load / 16);  // SS
        put16(header, 16, stack_top);        // SP
        put16(header, 20, entry);            // IP
        put16(header, 22, 0);                // CS
        put16(header, 24, 0x1C);             // relocation table (empty)
        out = header;
    } else if (entry != com_origin) {
        return fail("a .COM must start at 100h");
    }
    out.insert(out.end(), image.begin(), image.end());
    // A second image after the one DOS loads (the header's size ends there).
    size_t appended = 0;
    if (argc == 6) {
        std::ifstream more(argv[5], std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(more)), std::istreambuf_iterator<char>());
        if (!more || bytes.empty())
            return fail(std::string("cannot read ") + argv[5]);
        appended = bytes.size();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    std::ofstream o(argv[3], std::ios::binary);
    o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!o)
        return fail(std::string("cannot write ") + argv[3]);
    std::printf("%s: %zu bytes; code %u, data %u, BSS %u; %u bytes of its data segment left for heap and stack",
                argv[4], out.size() - appended, unsigned(code), unsigned(data),
                unsigned(bss_end - (exe ? data : com_origin + code + data)), unsigned(stack_top - data_in_segment));
    if (exe)
        std::printf("; %u bytes of its code segment free", unsigned(segment_bytes - code));
    if (appended)
        std::printf("; %zu bytes of a second image after it (%zu in all)", appended, out.size());
    std::printf("\n");
    return 0;
}
