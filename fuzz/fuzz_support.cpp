// The shared helpers of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace fuzz {

// Turns raw fuzz input into what the targets run on: separate fields, files on disk, keys and
// event scripts, and settings with a DOS memory image. write_scratch and both config builders go
// through scratch_dir, which makes the folder on first use. set_dos_memory gets its image from
// smallest_dos_memory, which builds a large one, cuts it down with resize_dos_memory and keeps the
// result. Folder name, written contents and kept images live in unlocked statics, so calls belong
// on one thread.
std::vector<std::string> split_fields(const uint8_t* data, size_t size, size_t n)
{
    std::vector<std::string> fields(n);
    size_t f = 0, i = 0;
    // Stops once the last field is reached, so later NULs stay data: with n = 2, "a\0b\0c" gives
    // "a" and "b\0c".
    while (i < size && f + 1 < n) {
        if (data[i] == 0)
            f++;
        else
            fields[f] += char(data[i]);
        i++;
    }
    // i stands just past the NUL that opened the last field. If the input ran out earlier, i
    // equals size and that field stays empty.
    if (n > 0 && i < size)
        fields[n - 1].assign(reinterpret_cast<const char*>(data) + i, size - i);
    return fields;
}

namespace {

std::string made_dir;

void remove_scratch()
{
    // With an error code, a failed removal does not throw out of the exit handler.
    std::error_code ec;
    if (!made_dir.empty())
        std::filesystem::remove_all(made_dir, ec);
}

}  // namespace

const std::string& scratch_dir()
{
    if (made_dir.empty()) {
        std::error_code ec;
        std::string base = std::filesystem::is_directory("/dev/shm", ec)
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/kliv-fuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable buffer with its own NUL.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        made_dir = name.data();
        std::atexit(remove_scratch);
    }
    return made_dir;
}

void write_scratch(const std::string& name, const std::string& bytes)
{
    // A file that already holds these bytes is left as it is: the programs
    // only read these files, and most inputs repeat the last one's.
    static std::vector<std::pair<std::string, std::string>> written;
    auto last = std::find_if(written.begin(), written.end(),
                             [&](const auto& w) { return w.first == name; });
    if (last != written.end() && last->second == bytes)
        return;
    std::string path = scratch_dir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    if (std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
    // Recorded only after the file is closed without error. One content is kept per name, so
    // writing A, B, A writes three times.
    if (last == written.end())
        written.emplace_back(name, bytes);
    else
        last->second = bytes;
}

namespace {

// Stores the low byte first, and drops a word that does not fit wholly inside memory.
void put_word(std::vector<uint8_t>& memory, size_t address, uint16_t value)
{
    if (address + 1 < memory.size()) {
        memory[address] = uint8_t(value & 0xFF);
        memory[address + 1] = uint8_t(value >> 8);
    }
}

}  // namespace

// The returned reference points into a reused slot: its contents are replaced by the eighth new
// image built after it.
const vpc::dos_memory_image& smallest_dos_memory(const std::vector<std::string>& master,
                                                 const std::vector<std::string>& env)
{
    struct kept {
        std::string key;  // the strings, in one
        vpc::dos_memory_image image;
    };
    // A fixed number of images, reused in turn: nothing kept grows from run
    // to run (libFuzzer takes a run that leaves more allocations than it
    // freed for a leak and runs it again).
    static kept images[8];
    static size_t next = 0;
    static std::string key;
    key.clear();
    // Each string ends in NUL and a 1 byte parts the lists, so {A},{B} and {A,B},{} get different
    // keys.
    for (auto& s : master)
        key += s + '\0';
    key += '\1';
    for (auto& s : env)
        key += s + '\0';
    for (auto& k : images)
        if (!k.image.bytes.empty() && k.key == key)
            return k.image;
    kept& k = images[next];
    next = (next + 1) % (sizeof images / sizeof images[0]);
    vpc::dos_memory_image built = vpc::build_dos_memory(256, master, env, nullptr);
    // A kilobyte is 64 paragraphs. A free header at paragraph 5700 gives (5700 + 2 + 63) / 64 = 90
    // KB, or 5760 paragraphs, leaving 59 in the free block.
    uint16_t kb = uint16_t((uint32_t(built.chain.back()) + 2 + 63) / 64);
    resize_dos_memory(built, kb, k.image.bytes);
    k.image.memory_kb = kb;
    k.image.psp_segment = built.psp_segment;
    k.image.master_segment = built.master_segment;
    k.image.chain = built.chain;
    k.key = key;
    return k.image;
}

void set_dos_memory(vpc::config& c)
{
    // A master environment marked as given is used even when empty; otherwise an empty one falls
    // back to env.
    const std::vector<std::string>& master = c.master_given || !c.master.empty() ? c.master : c.env;
    const vpc::dos_memory_image& image = smallest_dos_memory(master, c.env);
    c.memory = image.bytes;
    c.psp_segment = image.psp_segment;
    c.memory_kb = image.memory_kb;
}

void resize_dos_memory(const vpc::dos_memory_image& base, uint16_t kb,
                       std::vector<uint8_t>& out)
{
    size_t size = size_t(kb) * 1024;
    size_t kept = std::min(size, base.bytes.size());
    // out must not be base.bytes itself, as assign may not read from the vector it fills.
    out.assign(base.bytes.begin(), base.bytes.begin() + long(kept));
    out.resize(size, 0);
    uint16_t free_mcb = base.chain.back();
    uint32_t top = uint32_t(kb) * 64;
    // 'Z' marks the last block and owner 0 a free one; the length leaves out the header's own
    // paragraph.
    vpc::mcb_write(out, free_mcb, 'Z', 0, uint16_t(top - free_mcb - 1));
    put_word(out, 0x413, kb);
    // The chain's second block holds a PSP, one paragraph past its header; offset 2 is its
    // top-of-memory segment.
    put_word(out, size_t(base.chain[1] + 1) * 16 + 2, uint16_t(top));
    put_word(out, size_t(base.psp_segment) * 16 + 2, uint16_t(top));
}

vpc::config base_config()
{
    // Built once: the image of set_dos_memory is kept for the target's own
    // environments.
    static vpc::config base = [] {
        vpc::config c;
        c.files = scratch_dir();
        set_dos_memory(c);
        return c;
    }();
    return base;
}

vpc::config files_config()
{
    static vpc::config base = [] {
        vpc::config c;
        c.files = scratch_dir();
        c.memory.assign(1, 0);
        return c;
    }();
    return base;
}

pc::key_code key_for(uint8_t b)
{
    return pc::key_table[b % unsigned(pc::key_table_size)].enhanced;
}

std::vector<vpc::event> events_from(const std::string& bytes, bool keys_only)
{
    std::vector<vpc::event> out;
    for (char c : bytes) {
        // Where char is signed, bytes from 80h up would compare as negative and be taken for waits
        // without this conversion.
        uint8_t b = uint8_t(c);
        vpc::event e;
        if (keys_only || b > 0x43) {
            e.kind = vpc::event_kind::key;
            e.key = key_for(b);
        } else if (b < 0x40) {
            e.kind = vpc::event_kind::wait;
            e.ticks = b;
        } else if (b == 0x40) {
            e.kind = vpc::event_kind::brk;
        } else {
            e.kind = vpc::event_kind::click;
            e.button = b == 0x41 ? pc::mouse_button::left
                       : b == 0x42 ? pc::mouse_button::right
                                   : pc::mouse_button::middle;
        }
        out.push_back(e);
    }
    return out;
}

uint32_t input_hash(const uint8_t* data, size_t size)
{
    // The hash of an empty input is this start value; the multiplication wraps at 32 bits by
    // design.
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; i++)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

bool kliv_exit_code_known(int code)
{
    // 2: a usage error of the shell interface (an unknown long option); 4:
    // --print's answer could not be written.
    return code == 0 || code == 1 || code == 2 || code == 3 || code == 4 ||
           (code >= 33 && code <= 126) ||
           (code >= 151 && code <= 162) || code == 200 || code == 201 || code == 202;
}

void finding(const char* what, const vpc::virtual_pc* m)
{
    std::fprintf(stderr, "\n*** fuzz finding: %s\n", what);
    if (m)
        for (auto& row : m->screen_text())
            std::fprintf(stderr, "|%s|\n", row.c_str());
    // abort need not flush open streams, so the report is pushed out first.
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
