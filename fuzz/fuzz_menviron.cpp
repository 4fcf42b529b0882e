// fuzz_menviron: the master-environment search and its reads over any
// conventional memory, checked against a plain model of DOS's chain of memory
// control blocks read straight from the image.
//
// Input: byte 0 flags (bit 0 start from zeroed memory instead of the memory
// DOS leaves, bits 1-2 which value copy finds no memory: 0 none, else that
// one, bit 3 memory sizes of the whole range, else within 64 KB of the
// smallest, bit 4 the master strings handed over as a block, as a host
// without DOS memory does, no chain walked), bytes 1-2 the memory size in KB
// the BIOS reports (0-1023; for DOS's memory 256 and up over the whole
// range, else from the smallest that holds its blocks, some 90 KB), byte 3 the KB of upper memory above it (0-63), then
// four fields cut at NUL bytes: the master
// environment's strings and the program's (each cut at 01h), the names to
// look up (cut at 01h), and the changes to the image, one after another:
//   op % 4 == 0  a block header: segment (2), type (0 "M", 1 "Z", else the
//                next byte), paragraphs (2)
//   op % 4 == 1  bytes: address (3, taken modulo the image), count, bytes
//   op % 4 == 2  the master strings as an environment block at segment (2),
//                the first four times
//   op % 4 == 3  the program's PSP segment (2)
// A search that finds no chain reads every paragraph up to the top, in the
// program and in the model, so a run costs what the memory's size does: the
// whole range is kept for one input in whole_range_share of those that ask
// for it (by a hash of the input, so an input always runs alike); the
// others take the sizes near the smallest, where the chain's rules are the
// same.
// Properties: the run ends normally or with exit code 3 and exactly the
// message the model expects; the block found, its information record and
// every value read are the model's; no read goes outside the image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/memory_pc.h"
#include "hosts/virtual/dos_memory.h"
#include "kliv/menviron.h"

namespace {

constexpr uint32_t whole_range_share = 8;

std::vector<std::string> cut(const std::string& field)
{
    std::vector<std::string> out;
    if (field.empty())
        return out;
    std::string s;
    for (char c : field) {
        if (c == '\x01') {
            out.push_back(s);
            s.clear();
        } else {
            s += c;
        }
    }
    out.push_back(s);
    return out;
}

// DOS memory as the chain's rules read it.
struct memory_model {
    const std::vector<uint8_t>& mem;
    uint32_t top;  // paragraphs
    uint32_t psp;

    uint8_t at(uint32_t address) const { return address < mem.size() ? mem[address] : 0; }
    uint8_t type(uint32_t seg) const { return at(seg * 16); }
    uint32_t paragraphs(uint32_t seg) const { return at(seg * 16 + 3) | at(seg * 16 + 4) << 8; }

    // Whether DOS would keep the chain from s. Its own layouts: the last block
    // ends at the top of conventional memory; or, where DOS can link upper
    // memory in, the header at top - 1 is the link block: unlinked, the last
    // block of conventional memory ends at it; linked, the chain runs on
    // through it into upper memory and ends below 1 MB.
    bool chain(uint32_t s) const
    {
        if (type(s) != 'M')
            return false;
        const uint32_t link = top - 1, upper_end = 0x10000;
        int own = 0;
        size_t blocks = 1;
        for (uint32_t c = s;;) {
            if (c + 1 == psp)
                own++;
            uint32_t next = c + paragraphs(c) + 1;
            if (c < link ? next > link : next >= upper_end)
                return false;
            blocks++;
            if (type(next) == 'Z') {
                if (blocks >= 1024 || own != 1)
                    return false;
                uint32_t end = next + paragraphs(next) + 1;
                if (next >= link)
                    return end <= upper_end;
                return end == top || (end == link && (type(link) == 'M' || type(link) == 'Z'));
            }
            if (type(next) != 'M' || blocks >= 1024)
                return false;
            c = next;
        }
    }

    static bool name_char(uint8_t c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }

    bool looks_like_env(uint32_t data) const
    {
        uint32_t a = data * 16, i = 0;
        while (name_char(at(a + i)))
            i++;
        if (i == 0 || at(a + i) != '=')
            return false;
        uint32_t v = ++i;
        while (at(a + i) >= 0x20 && at(a + i) <= 0x7E)
            i++;
        return i > v && at(a + i) == 0;
    }
};

struct expected {
    int exit_code = 0;
    std::string message;
    uint32_t seg = 0;
    std::vector<uint8_t> block;  // the master environment's bytes as far as they are read
    size_t capacity = 0;
};

expected model_search(const std::vector<uint8_t>& mem, uint16_t kb, uint16_t psp)
{
    memory_model m{mem, uint32_t(kb) * 64, psp};
    expected e;
    uint32_t first = 0;
    for (uint32_t s = 0x40; s < m.top && first == 0; s++)
        if (m.chain(s))
            first = s;
    if (first == 0) {
        e.exit_code = 3;
        e.message = "\nCorrupted Environment!\nabnormal program termination\n";
        return e;
    }
    for (uint32_t c = first;; c += m.paragraphs(c) + 1) {
        if (m.type(c) == 'M' && m.looks_like_env(c + 1)) {
            e.seg = c + 1;
            break;
        }
        if (m.type(c) != 'M')
            break;
    }
    if (e.seg == 0) {
        e.exit_code = 3;
        e.message = "\n\n\a+++ Can't locate the master environment!! +++\n"
                    "abnormal program termination\n";
        return e;
    }
    e.capacity = size_t(m.paragraphs(e.seg - 1)) * 16;
    // The block as far as it is read: through the empty string that ends
    // it, or all of it when it has none.
    uint32_t base = e.seg * 16;
    size_t end = 0;
    while (end < e.capacity && m.at(base + uint32_t(end)) != 0) {
        while (end < e.capacity && m.at(base + uint32_t(end)) != 0)
            end++;
        end++;
    }
    size_t length = end < e.capacity ? end + 1 : e.capacity;
    for (size_t i = 0; i < length; i++)
        e.block.push_back(m.at(base + uint32_t(i)));
    return e;
}

// A block handed over: read up to the empty string that ends it, and as
// large as the largest a DOS interpreter allows.
expected model_handed(const std::string& bytes)
{
    expected e;
    size_t end = bytes.find(std::string(1, '\0') + '\0');
    size_t length = bytes.empty() || bytes[0] == 0 ? 1 : end + 2;
    e.block.assign(bytes.begin(), bytes.begin() + long(length));
    e.capacity = 32768;
    return e;
}

kliv::env_info model_info(const expected& e)
{
    const std::vector<uint8_t>& b = e.block;
    size_t i = 0, count = 0;
    while (i < b.size() && b[i] != 0) {
        count++;
        while (i < b.size() && b[i] != 0)
            i++;
        i++;
    }
    size_t end = i < b.size() ? i : b.size();
    size_t free_bytes = e.capacity > end + 1 ? e.capacity - end - 1 : 0;
    kliv::env_info r;
    r.env_seg = uint16_t(e.seg);
    r.env_size = uint16_t(e.capacity < 0xFFFF ? e.capacity : 0xFFFF);
    r.env_free = uint16_t(free_bytes < 0xFFFF ? free_bytes : 0xFFFF);
    r.env_count = uint16_t(count < 0xFFFF ? count : 0xFFFF);
    return r;
}

uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

// The value, empty when the variable is absent or has none.
std::string model_value(const expected& e, const std::string& name)
{
    const std::vector<uint8_t>& b = e.block;
    size_t i = 0;
    while (i < b.size() && b[i] != 0) {
        std::string s;
        while (i < b.size() && b[i] != 0)
            s += char(b[i++]);
        i++;
        size_t eq = s.find('=');
        if (eq == std::string::npos || eq != name.size())
            continue;
        bool same = true;
        for (size_t k = 0; k < eq && same; k++)
            same = upper(uint8_t(s[k])) == upper(uint8_t(name[k]));
        if (same)
            return s.substr(eq + 1);
    }
    return "";
}

// What the run under test saw.
std::vector<std::string> lookup_names;
bool info_null = false;
kliv::env_info info_seen;
uint16_t seg_seen = 0;
std::vector<std::optional<std::string>> values_seen;

void program(pc::machine& m)
{
    kliv::menviron_reset();
    seg_seen = kliv::locate_master_env(m);
    kliv::env_info record{};
    kliv::env_info* r = kliv::master_env_info(m, record);
    info_null = r == nullptr;
    if (r)
        info_seen = *r;
    for (auto& name : lookup_names) {
        const char* v = kliv::master_getenv(m, name.c_str());
        values_seen.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
}

void put(std::vector<uint8_t>& mem, size_t address, uint8_t b)
{
    if (address < mem.size())
        mem[address] = b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set-up bytes the input lacks count as 0, so that even the shortest
    // input reaches the code under test.
    uint8_t head[4] = {};
    if (size < sizeof head) {
        std::memcpy(head, data, size);
        data = head;
        size = sizeof head;
    }
    const bool zeroed = data[0] & 1;
    const int fail_copy = (data[0] >> 1) & 3;
    const bool whole_range =
        (data[0] & 8) && fuzz::input_hash(data, size) % whole_range_share == 0;
    uint16_t kb = uint16_t((data[1] | data[2] << 8) % (whole_range ? 1024 : 64));
    const size_t upper_kb = data[3] % 64;
    // What this run records is let go when it ends: a run that leaves more
    // allocations than it freed is run again, for a leak check.
    struct forget_run {
        ~forget_run()
        {
            lookup_names = {};
            values_seen = {};
        }
    } forget;
    std::vector<std::string> f = fuzz::split_fields(data + 4, size - 4, 4);
    std::vector<std::string> master = cut(f[0]), env = cut(f[1]);
    lookup_names = cut(f[2]);
    if (lookup_names.size() > 16)
        lookup_names.resize(16);
    const std::string& ops = f[3];

    // One buffer for every run, rewritten as each input needs: an image of
    // up to a megabyte built, copied or cleared anew for every run would be
    // most of the run's time. DOS's memory is built only for strings not
    // seen lately, and fitted to each size.
    static std::vector<uint8_t> mem;
    mem.reserve(size_t(1023 + 63) * 1024);
    uint16_t psp = 0;
    if (zeroed) {
        mem.assign(size_t(kb ? kb : 1) * 1024, 0);
    } else {
        const vpc::dos_memory_image& built = fuzz::smallest_dos_memory(master, env);
        // Once: the fitted image is the one DOS's memory is built as.
        static bool compared = false;
        for (uint16_t k : {256, 257, 640, 1023}) {
            if (compared)
                break;
            fuzz::resize_dos_memory(built, k, mem);
            if (mem != vpc::build_dos_memory(k, master, env, nullptr).bytes)
                fuzz::finding("DOS memory fitted to a size is not the one built at it");
        }
        compared = true;
        kb = whole_range ? uint16_t(256 + kb % 768) : uint16_t(built.memory_kb + kb);
        fuzz::resize_dos_memory(built, kb, mem);
        psp = built.psp_segment;
    }
    mem.resize(mem.size() + upper_kb * 1024, 0);

    size_t i = 0;
    int env_writes = 0;
    auto next = [&]() -> uint8_t { return i < ops.size() ? uint8_t(ops[i++]) : 0; };
    auto word = [&]() -> uint16_t {
        uint16_t lo = next();
        return uint16_t(lo | next() << 8);
    };
    while (i < ops.size()) {
        uint8_t op = next();
        switch (op % 4) {
        case 0: {
            uint16_t seg = word();
            uint8_t t = next();
            char type = t == 0 ? 'M' : t == 1 ? 'Z' : char(next());
            vpc::mcb_write(mem, seg, type, 0x0008, word());
            break;
        }
        case 1: {
            uint32_t address = next();
            address |= uint32_t(next()) << 8;
            address |= uint32_t(next()) << 16;
            size_t at = mem.empty() ? 0 : address % mem.size();
            for (uint8_t n = next(); n > 0 && i < ops.size(); n--)
                put(mem, at++, next());
            break;
        }
        case 2: {
            uint16_t seg = word();
            if (env_writes++ < 4)
                vpc::env_write(mem, seg, master);
            break;
        }
        default:
            psp = word();
            break;
        }
    }

    const bool handed = data[0] & 16;
    std::string block;
    for (auto& s : master)
        block += s + '\0';
    block += '\0';
    expected want = handed ? model_handed(block) : model_search(mem, kb, psp);

    vpc::config c = fuzz::files_config();  // the memory is the buffer's
    c.fail_alloc = fail_copy;
    if (handed)
        c.master_block = block;
    c.env = env;
    values_seen.clear();
    info_null = false;
    seg_seen = 0;
    fuzz::memory_pc pc(std::move(c), mem, psp, kb);
    const vpc::virtual_pc* m = &pc.inner();
    vpc::result r = pc.run(program);

    if (r.stopped)
        fuzz::finding("the search did not end", m);
    if (r.exit_code != want.exit_code) {
        std::fprintf(stderr, "exit code %d, the model says %d\n", r.exit_code, want.exit_code);
        fuzz::finding("another end than the model's", m);
    }
    if (want.exit_code != 0) {
        if (r.stderr_text != want.message) {
            std::fprintf(stderr, "standard error: \"%s\"\n", r.stderr_text.c_str());
            fuzz::finding("another message than the model's");
        }
        return 0;
    }
    if (seg_seen != want.seg) {
        std::fprintf(stderr, "segment %04X, the model says %04X\n", seg_seen, want.seg);
        fuzz::finding("another master environment than the model's");
    }
    kliv::env_info wi = model_info(want);
    if (info_null)
        fuzz::finding("no information on a block found in the chain");
    if (info_seen.env_seg != wi.env_seg || info_seen.env_size != wi.env_size ||
        info_seen.env_free != wi.env_free || info_seen.env_count != wi.env_count) {
        std::fprintf(stderr, "info %u %u %u %u, the model says %u %u %u %u\n", info_seen.env_seg,
                     info_seen.env_size, info_seen.env_free, info_seen.env_count, wi.env_seg,
                     wi.env_size, wi.env_free, wi.env_count);
        fuzz::finding("another information record than the model's");
    }
    if (values_seen.size() != lookup_names.size())
        fuzz::finding("a lookup did not come back");
    int copies = 0;
    for (size_t k = 0; k < lookup_names.size(); k++) {
        std::string v = model_value(want, lookup_names[k]);
        std::optional<std::string> w;
        if (!v.empty() && ++copies != fail_copy)
            w = v;
        if (values_seen[k] != w) {
            std::fprintf(stderr, "lookup \"%s\": %s \"%s\", the model says %s \"%s\"\n",
                         lookup_names[k].c_str(), values_seen[k] ? "value" : "none",
                         values_seen[k] ? values_seen[k]->c_str() : "",
                         w ? "value" : "none", w ? w->c_str() : "");
            fuzz::finding("another value than the model's");
        }
    }
    return 0;
}
