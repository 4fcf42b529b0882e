// The master environment on conventional-memory images of the virtual PC:
// the lookup and information rules, which chains of memory control blocks
// are accepted as DOS's, which block is taken for the master environment,
// both ways a search ends a kliv run, and the block a terminal host hands
// over in place of DOS memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hosts/terminal/parent_env.h"
#include "hosts/virtual/dos_memory.h"
#include "hosts/virtual/virtual_pc.h"
#include "kliv/dollar.h"
#include "kliv/kliv.h"
#include "kliv/menviron.h"
#include "kliv/settings.h"

namespace {

constexpr uint16_t top_640k = 0xA000;
const std::string corrupted = "\nCorrupted Environment!\nabnormal program termination\n";
const std::string not_located =
    "\n\n\a+++ Can't locate the master environment!! +++\nabnormal program termination\n";

// Where a chain block sits in a built image (dos_memory_image::chain).
enum chain_block { system_block, shell_block, master_block, env_block, program_block, free_block };

// The body of the next run, with the master environment not yet looked for.
std::function<void(pc::machine&)> body;

void body_program(pc::machine& m)
{
    kliv::menviron_reset();
    body(m);
}

vpc::result run_body(const vpc::config& c, std::function<void(pc::machine&)> f)
{
    body = std::move(f);
    vpc::virtual_pc m(c);
    vpc::result r = m.run(body_program);
    body = {};
    return r;
}

// A virtual PC with the image as its memory and kb as the BIOS's memory size.
vpc::config config_for(const vpc::dos_memory_image& image, uint16_t kb = 640)
{
    vpc::config c;
    c.memory = image.bytes;
    c.psp_segment = image.psp_segment;
    c.memory_kb = kb;
    c.limit = 200;
    return c;
}

vpc::dos_memory_image image_of(const std::vector<std::string>& master,
                               const std::vector<std::string>& env = {"PATH=C:\\DOS"})
{
    return vpc::build_dos_memory(640, master, env, nullptr);
}

uint16_t block_size(const vpc::dos_memory_image& image, uint16_t segment)
{
    size_t at = size_t(segment) * 16 + 3;
    return uint16_t(image.bytes[at] | image.bytes[at + 1] << 8);
}

void set_block(vpc::dos_memory_image& image, uint16_t segment, char type, uint16_t paragraphs)
{
    vpc::mcb_write(image.bytes, segment, type, 0x0008, paragraphs);
}

// The memory of image_of({"A=1"}) with upper memory after 640 KB.
constexpr uint16_t upper_block = 0xC800;  // where the builder puts the upper-memory block
vpc::dos_memory_image with_upper(vpc::memory_layout layout)
{
    return vpc::build_dos_memory(640, {"A=1"}, {"PATH=C:\\DOS"}, nullptr, layout);
}

// A chain of `count` blocks of one paragraph each from 0253h, the last one
// free up to the top of memory; the program's own is block number `own`.
vpc::dos_memory_image long_chain(int count, int own)
{
    vpc::dos_memory_image image;
    image.bytes.assign(640 * 1024, 0);
    uint16_t seg = 0x0253;
    for (int i = 0; i < count; i++) {
        image.chain.push_back(seg);
        if (i == own)
            image.psp_segment = uint16_t(seg + 1);
        bool last = i == count - 1;
        set_block(image, seg, last ? 'Z' : 'M', last ? uint16_t(top_640k - seg - 1) : 1);
        seg = uint16_t(seg + 2);
    }
    return image;
}

TEST(kliv_menviron, lookups)
{
    // PATH's name also starts a longer name; a string without "=" and one
    // of the same length come first; the first EMPTY is the one that counts.
    vpc::dos_memory_image image = image_of({"PATHS=wrong", "NOEQUALS", "PATX=wrong", "PATH=C:\\DOS",
                                            "EMPTY=", "EMPTY=second", "lower=small", "EQ=a=b",
                                            "LAST=found"});
    struct lookup {
        const char* name;
        const char* value;  // nullptr: absent
    };
    const lookup table[] = {
        {"PATH", "C:\\DOS"}, {"path", "C:\\DOS"}, {"Path", "C:\\DOS"}, {"LOWER", "small"},
        {"EQ", "a=b"},       {"LAST", "found"},   {"EMPTY", nullptr},  {"NOEQUALS", nullptr},
        {"PAT", nullptr},    {"NOSUCH", nullptr}, {"", nullptr},
    };
    vpc::result r = run_body(config_for(image), [&](pc::machine& m) {
        EXPECT_EQ(kliv::locate_master_env(m), image.master_segment);
        for (const lookup& l : table) {
            const char* got = kliv::master_getenv(m, l.name);
            if (l.value) {
                EXPECT_STREQ(got, l.value) << l.name;
            } else {
                EXPECT_EQ(got, nullptr) << l.name << " gave " << got;
            }
        }
    });
    EXPECT_EQ(r.stderr_text, "");
}

// The virtual PC builds its memory from the master strings alone, and from
// the program's environment when no master strings are given.
TEST(kliv_menviron, memory_built_from_the_configured_strings)
{
    struct built_case {
        std::vector<std::string> env, master;
        bool master_given;
        const char* x;  // the value of X
    };
    const built_case table[] = {
        {{}, {"X=master only"}, true, "master only"},
        {{"X=own"}, {"X=master"}, true, "master"},
        {{"X=own", "Y=2"}, {}, false, "own"},
    };
    for (vpc::memory_layout layout : {vpc::memory_layout::plain, vpc::memory_layout::upper_unlinked,
                                      vpc::memory_layout::upper_linked}) {
        for (const built_case& b : table) {
            vpc::config c;
            c.env = b.env;
            c.master = b.master;
            c.master_given = b.master_given;
            c.layout = layout;
            vpc::result r = run_body(c, [&](pc::machine& m) {
                EXPECT_EQ(m.bios_memory_kb(), 640);
                EXPECT_STREQ(kliv::master_getenv(m, "x"), b.x);
            });
            EXPECT_EQ(r.stderr_text, "") << b.x << " layout " << int(layout);
        }
    }
}

TEST(kliv_menviron, value_copy_stays_until_the_next_read)
{
    vpc::dos_memory_image image = image_of({"A=first", "B=second"});
    vpc::config c = config_for(image);
    run_body(c, [](pc::machine& m) {
        const char* a = kliv::master_getenv(m, "A");
        ASSERT_NE(a, nullptr);
        std::string kept = a;
        EXPECT_EQ(kliv::master_getenv(m, "NOSUCH"), nullptr);
        EXPECT_STREQ(kliv::master_getenv(m, "A"), kept.c_str());
        EXPECT_STREQ(kliv::master_getenv(m, "B"), "second");
    });
    // No memory left for the copy: the variable reads as absent. The first
    // allocation of the run is the copy's.
    c.fail_alloc = 1;
    run_body(c, [](pc::machine& m) {
        EXPECT_EQ(kliv::master_getenv(m, "A"), nullptr);
        EXPECT_STREQ(kliv::master_getenv(m, "A"), "first");
    });
}

TEST(kliv_menviron, block_information)
{
    struct block_case {
        std::vector<std::string> strings;
        uint16_t size, free, count;
    };
    const block_case table[] = {
        {{"A=1"}, 256, 251, 1},
        {{"PATH=C:\\DOS", "COMSPEC=C:\\COMMAND.COM"}, 256, 220, 2},
        {{"A=" + std::string(252, 'x')}, 256, 0, 1},  // the block full to its last byte
        {{"L=" + std::string(298, 'x')}, 304, 2, 1},  // grown to whole paragraphs
        {{"A=1", "B=2", "C=3", "D=4", "E=5"}, 256, 235, 5},
    };
    for (const block_case& b : table) {
        vpc::dos_memory_image image = image_of(b.strings);
        run_body(config_for(image), [&](pc::machine& m) {
            kliv::env_info info{};
            ASSERT_EQ(kliv::master_env_info(m, info), &info);
            EXPECT_EQ(info.env_seg, image.master_segment);
            EXPECT_EQ(info.env_size, b.size) << b.strings[0];
            EXPECT_EQ(info.env_free, b.free) << b.strings[0];
            EXPECT_EQ(info.env_count, b.count) << b.strings[0];
        });
    }
}

// Strings that run to the end of the block without the empty one: the
// reads stop at the block's capacity and no free bytes are left.
TEST(kliv_menviron, block_without_its_end)
{
    vpc::dos_memory_image image = image_of({"A=1", "B=2"});
    size_t data = size_t(image.master_segment) * 16;
    size_t capacity = size_t(block_size(image, image.chain[master_block])) * 16;
    for (size_t i = 8; i < capacity; i++)
        image.bytes[data + i] = 'C';  // "CCCC...": no "=", no end
    vpc::result r = run_body(config_for(image), [&](pc::machine& m) {
        kliv::env_info info{};
        ASSERT_EQ(kliv::master_env_info(m, info), &info);
        EXPECT_EQ(info.env_size, 256);
        EXPECT_EQ(info.env_free, 0);
        EXPECT_EQ(info.env_count, 3);
        EXPECT_STREQ(kliv::master_getenv(m, "B"), "2");
    });
    EXPECT_EQ(r.stderr_text, "");
}

// The search runs once: what it found stays for the run even when the chain
// changes later. A header in front of the block that is no longer "M" gives
// no information, and $E then shows 0.
TEST(kliv_menviron, located_once_and_no_information_without_an_m_header)
{
    vpc::dos_memory_image image = image_of({"A=1"});
    uint16_t header = image.chain[master_block];
    vpc::result r = run_body(config_for(image), [&](pc::machine& m) {
        kliv::init_settings(m);
        EXPECT_EQ(kliv::locate_master_env(m), image.master_segment);
        uint8_t* type = const_cast<uint8_t*>(m.dos_memory(uint32_t(header) * 16, 1));
        ASSERT_NE(type, nullptr);
        *type = 'Z';
        kliv::env_info info{};
        EXPECT_EQ(kliv::master_env_info(m, info), nullptr);
        EXPECT_STREQ(kliv::master_getenv(m, "a"), "1");
        kliv::copy_into_buffer(kliv::settings.temporary, "[$E]");
        kliv::expand_prompt(m);
        EXPECT_STREQ(kliv::settings.system_variable.text, "[0]");
    });
    EXPECT_EQ(r.stderr_text, "");
}

// Which chains pass for DOS's: the first memory control block found, or 0
// when the search ends with "Corrupted Environment!".
TEST(kliv_menviron, chain_acceptance)
{
    struct chain_case {
        const char* what;
        std::function<void(vpc::dos_memory_image&, vpc::config&)> change;
        bool first_found;  // else: corrupted
        int first_block;   // chain index of the first MCB found
    };
    const chain_case table[] = {
        {"as DOS leaves it", {}, true, system_block},
        {"the last block ends short of the top",
         [](vpc::dos_memory_image& im, vpc::config&) {
             set_block(im, im.chain[free_block], 'Z', uint16_t(block_size(im, im.chain[free_block]) - 1));
         },
         false, 0},
        {"the last block runs past the top",
         [](vpc::dos_memory_image& im, vpc::config&) {
             set_block(im, im.chain[free_block], 'Z', uint16_t(block_size(im, im.chain[free_block]) + 1));
         },
         false, 0},
        // DOS's own layouts with upper memory: the header at 9FFFh links it
        // in, and the chain runs on through it or stops just before it.
        {"upper memory linked in through the header at 9FFFh",
         [](vpc::dos_memory_image& im, vpc::config&) {
             im = with_upper(vpc::memory_layout::upper_linked);
         },
         true, system_block},
        {"upper memory not linked (as DOSBox leaves it): the last block ends at the header at 9FFFh",
         [](vpc::dos_memory_image& im, vpc::config&) {
             im = with_upper(vpc::memory_layout::upper_unlinked);
         },
         true, system_block},
        {"the last block ends at 9FFFh with no header there",
         [](vpc::dos_memory_image& im, vpc::config&) {
             im = with_upper(vpc::memory_layout::upper_unlinked);
             im.bytes[size_t(top_640k - 1) * 16] = 0;
         },
         false, 0},
        {"upper memory linked, a broken header in it",
         [](vpc::dos_memory_image& im, vpc::config&) {
             im = with_upper(vpc::memory_layout::upper_linked);
             im.bytes[size_t(upper_block) * 16] = 'X';
         },
         false, 0},
        {"upper memory linked, its last block runs past 1 MB",
         [](vpc::dos_memory_image& im, vpc::config&) {
             im = with_upper(vpc::memory_layout::upper_linked);
             set_block(im, upper_block, 'Z', uint16_t(0x10000 - upper_block));
         },
         false, 0},
        {"a block of conventional memory runs over the header at 9FFFh",
         [](vpc::dos_memory_image& im, vpc::config&) {
             im = with_upper(vpc::memory_layout::upper_linked);
             uint16_t f = im.chain[free_block];
             set_block(im, f, 'M', uint16_t(top_640k - f - 1));
             set_block(im, top_640k, 'Z', 0x1000);
         },
         false, 0},
        {"the BIOS reports less memory than the chain covers",
         [](vpc::dos_memory_image&, vpc::config& c) { c.memory_kb = 639; }, false, 0},
        {"the program's own block is not in the chain",
         [](vpc::dos_memory_image& im, vpc::config& c) {
             c.psp_segment = uint16_t(im.chain[program_block] + 2);
         },
         false, 0},
        {"the program's own block is the last",
         [](vpc::dos_memory_image& im, vpc::config& c) {
             c.psp_segment = uint16_t(im.chain[free_block] + 1);
         },
         false, 0},
        // A header that is neither "M" nor "Z" breaks every start below it;
        // the chain from the program's environment still ends well.
        {"a broken header in the middle",
         [](vpc::dos_memory_image& im, vpc::config&) {
             im.bytes[size_t(im.chain[master_block]) * 16] = 'X';
         },
         true, env_block},
    };
    for (const chain_case& k : table) {
        vpc::dos_memory_image image = image_of({"A=1"});
        vpc::config c = config_for(image);
        if (k.change)
            k.change(image, c);
        c.memory = image.bytes;
        uint16_t first = 0;
        vpc::result r = run_body(c, [&](pc::machine& m) { first = kliv::find_first_mcb(m); });
        if (k.first_found) {
            EXPECT_EQ(first, image.chain[size_t(k.first_block)]) << k.what;
            EXPECT_EQ(r.exit_code, 0) << k.what;
            EXPECT_EQ(r.stderr_text, "") << k.what;
        } else {
            EXPECT_EQ(first, 0) << k.what;
            EXPECT_EQ(r.exit_code, 3) << k.what;
            EXPECT_EQ(r.stderr_text, corrupted) << k.what;
        }
    }
}

// A chain of 1024 blocks is no DOS chain; one of 1023 is.
TEST(kliv_menviron, chain_length_limit)
{
    const std::pair<int, bool> table[] = {{2, true}, {1023, true}, {1024, false}, {1500, false}};
    for (auto [count, valid] : table) {
        vpc::dos_memory_image image = long_chain(count, 0);
        bool got = !valid;
        run_body(config_for(image), [&](pc::machine& m) {
            got = kliv::mcb_chain_valid(m, image.chain[0], top_640k);
        });
        EXPECT_EQ(got, valid) << count << " blocks";
    }
    // The program's block among the first of a long chain: no start later
    // in it passes the program's block, so none is accepted.
    vpc::dos_memory_image image = long_chain(1100, 10);
    vpc::result r = run_body(config_for(image), [](pc::machine& m) { kliv::find_first_mcb(m); });
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.stderr_text, corrupted);
}

// Which block is taken for the master environment: the first "M" block whose
// data starts with NAME=VALUE (letters and digits, printable characters).
TEST(kliv_menviron, the_block_taken_for_the_master_environment)
{
    struct env_case {
        std::vector<std::string> master, env;
        int found;  // chain index of the block whose data is taken; -1: none
    };
    const env_case table[] = {
        {{"PATH=C:\\DOS"}, {"PATH=C:\\"}, master_block},
        {{"A1=x"}, {}, master_block},
        {{"PROMPT=$p$g"}, {}, master_block},
        {{"_X=1", "PATH=C:\\DOS"}, {"PATH=C:\\"}, env_block},  // the next block that qualifies
        {{"EMPTY=", "PATH=C:\\DOS"}, {"PATH=C:\\"}, env_block},
        {{"A=x\ty"}, {"PATH=C:\\"}, env_block},  // a tab is no value character
        {{"=x"}, {"PATH=C:\\"}, env_block},
        {{"_X=1"}, {}, -1},
        {{}, {}, -1},
    };
    for (const env_case& e : table) {
        vpc::dos_memory_image image = image_of(e.master, e.env);
        uint16_t seg = 0;
        vpc::result r = run_body(config_for(image), [&](pc::machine& m) {
            seg = kliv::find_env_block(m, kliv::find_first_mcb(m));
        });
        const std::string first = e.master.empty() ? "(none)" : e.master[0];
        EXPECT_EQ(r.exit_code, 0) << first;
        EXPECT_EQ(seg, e.found < 0 ? 0 : image.chain[size_t(e.found)] + 1) << first;
    }
    vpc::dos_memory_image image = image_of({"A=1"});
    run_body(config_for(image), [&](pc::machine& m) {
        // Data, not a header of type "M": no walk starts there.
        EXPECT_EQ(kliv::find_env_block(m, uint16_t(image.chain[system_block] + 1)), 0);
    });
}

// Both ends of a failed search through a kliv run, and a run whose prompt
// asks for nothing of the master environment, which never looks for it.
TEST(kliv_menviron, failed_searches_end_a_kliv_run)
{
    vpc::dos_memory_image broken = image_of({"PATH=C:\\DOS"});
    set_block(broken, broken.chain[free_block], 'Z', 1);
    vpc::dos_memory_image no_env = image_of({"_X=1"}, {});
    struct run_case {
        const vpc::dos_memory_image* image;
        const char* tail;
        int exit_code;
        std::string stderr_text;
    };
    const run_case table[] = {
        {&broken, " /P Path $%path%", 3, corrupted},
        {&broken, " /P Free $E", 3, corrupted},
        {&no_env, " /P Path $%path%", 3, not_located},
        {&no_env, " /P Free $E", 3, not_located},
        {&broken, " /T1 /P Nothing asked $t $%", 1, ""},
        {&no_env, " /T1 Nothing asked $d", 1, ""},
    };
    for (const run_case& k : table) {
        vpc::config c = config_for(*k.image);
        c.tail = k.tail;
        c.limit = 100;
        vpc::virtual_pc m(c);
        vpc::result r = m.run(kliv::run);
        EXPECT_EQ(r.exit_code, k.exit_code) << k.tail;
        EXPECT_EQ(r.stderr_text, k.stderr_text) << k.tail;
    }
}

// A host without DOS memory hands the block over; it is read by the same
// rules, as a block of the largest size DOS allows.
TEST(kliv_menviron, handed_over_block)
{
    struct handed_case {
        std::string block;  // the strings with their NULs, the last NUL added
        uint16_t free, count;
    };
    const handed_case table[] = {
        {std::string("A=1\0", 4), 32763, 1},
        {std::string("PATH=C:\\DOS\0EMPTY=\0_X=1\0", 24), 32743, 3},
        {"", 32767, 0},
        {std::string("A=") + std::string(32764, 'x') + std::string(1, '\0'), 0, 1},  // full
        {std::string("A=") + std::string(40000, 'x') + std::string(1, '\0'), 0, 1},  // larger
    };
    for (const handed_case& h : table) {
        vpc::config c;
        c.master_block = h.block;
        c.limit = 100;
        if (h.block.empty())
            c.master_block = std::string(1, '\0');  // the empty string alone
        run_body(c, [&](pc::machine& m) {
            kliv::env_info info{};
            ASSERT_EQ(kliv::master_env_info(m, info), &info);
            EXPECT_EQ(info.env_seg, 0);
            EXPECT_EQ(info.env_size, 32768);
            EXPECT_EQ(info.env_free, h.free) << h.block.size();
            EXPECT_EQ(info.env_count, h.count) << h.block.size();
        });
    }
    vpc::config c;
    c.master_block = std::string("PATH=C:\\DOS\0EMPTY=\0_X=1\0", 24);
    run_body(c, [](pc::machine& m) {
        EXPECT_STREQ(kliv::master_getenv(m, "path"), "C:\\DOS");
        EXPECT_STREQ(kliv::master_getenv(m, "_x"), "1");
        EXPECT_EQ(kliv::master_getenv(m, "EMPTY"), nullptr);
    });
}

// The terminal host's block: this process's environment first (what a
// script exported and set in front of the command), then what only the
// shell holds; never an empty string before the end.
TEST(kliv_menviron, terminal_parent_environment)
{
    setenv("KLIV_MENVIRON_PROBE", "seen here", 1);
    const char* block = terminal::parent_environment_block();
    std::vector<std::string> strings;
    for (const char* p = block; *p; p += std::strlen(p) + 1)
        strings.emplace_back(p);
    ASSERT_FALSE(strings.empty());
    size_t probes = 0;
    for (const std::string& s : strings) {
        EXPECT_NE(s.find('='), std::string::npos) << s;
        if (s.rfind("KLIV_MENVIRON_PROBE=", 0) == 0) {
            probes++;
            EXPECT_EQ(s, "KLIV_MENVIRON_PROBE=seen here");
        }
    }
    EXPECT_EQ(probes, 1u);
    EXPECT_EQ(terminal::parent_environment_block(), block);  // built once
    unsetenv("KLIV_MENVIRON_PROBE");
}

}  // namespace
