// The shared helpers of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fuzz {

std::vector<std::string> split_fields(const uint8_t* data, size_t size, size_t n)
{
    std::vector<std::string> fields(n);
    size_t f = 0, i = 0;
    while (i < size && f + 1 < n) {
        if (data[i] == 0)
            f++;
        else
            fields[f] += char(data[i]);
        i++;
    }
    if (n > 0 && i < size)
        fields[n - 1].assign(reinterpret_cast<const char*>(data) + i, size - i);
    return fields;
}

namespace {

std::string made_dir;

void remove_scratch()
{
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
    std::string path = scratch_dir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::abort();
    }
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

namespace {

// Virtual PCs without a conventional-memory image have nothing to shrink.
template <class config_type>
void smallest_memory(config_type& c, uint16_t kb)
{
    if constexpr (requires { c.memory_kb; })
        c.memory_kb = kb;
}

}  // namespace

vpc::config base_config()
{
    vpc::config c;
    c.files = scratch_dir();
    smallest_memory(c, 256);
    return c;
}

void set_memory_kb(vpc::config& c, uint16_t kb) { smallest_memory(c, kb); }

pc::key_code key_for(uint8_t b)
{
    return pc::key_table[b % unsigned(pc::key_table_size)].enhanced;
}

std::vector<vpc::event> events_from(const std::string& bytes, bool keys_only)
{
    std::vector<vpc::event> out;
    for (char c : bytes) {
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

bool kliv_exit_code_known(int code)
{
    // 2: a usage error of the shell interface (an unknown long option).
    return code == 0 || code == 1 || code == 2 || code == 3 || (code >= 33 && code <= 126) ||
           (code >= 151 && code <= 162) || code == 200 || code == 201 || code == 202;
}

void finding(const char* what, const vpc::virtual_pc* m)
{
    std::fprintf(stderr, "\n*** fuzz finding: %s\n", what);
    if (m)
        for (auto& row : m->screen_text())
            std::fprintf(stderr, "|%s|\n", row.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz
