// The master environment: the environment block of the primary command
// interpreter, found by walking the chain of memory control blocks (or handed
// over by a host without DOS memory), and read, never changed.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace kliv {

// What master_env_info reports of the block.
struct env_info {
    uint16_t env_seg;    // segment of the block's data (0 when a host hands it over)
    uint16_t env_size;   // capacity in bytes
    uint16_t env_free;   // capacity - (offset of the NUL that ends the block) - 1, never below 0
    uint16_t env_count;  // strings before the empty one that ends the block
};

// The first memory control block: the lowest segment from 0040h whose chain
// mcb_chain_valid accepts. None: "Corrupted Environment!" and exit code 3.
uint16_t find_first_mcb(pc::machine& m);
// The chain from s is the one DOS keeps: it starts with an "M" block, ends
// with a "Z" block within 1023 blocks, and passes the program's own block
// exactly once. Its conventional part ends exactly at the top of memory t,
// or at the header DOS keeps at t - 1 to link upper memory in; through that
// header, linked, it runs on into upper memory, below 1 MB.
bool mcb_chain_valid(pc::machine& m, uint16_t s, uint32_t t);
// The data segment of the first "M" block from `first` that looks like an
// environment; 0 when there is none.
uint16_t find_env_block(pc::machine& m, uint16_t first);
// The data at the segment starts with NAME=VALUE and a NUL (name: letters
// and digits; value: printable characters, at least one each).
bool looks_like_env(pc::machine& m, uint16_t data);

// The master environment's data segment, located on first use and kept for
// the run. Not found: "Can't locate the master environment!!" and exit code 3.
uint16_t locate_master_env(pc::machine& m);
// Fills the record and returns it; nullptr when the block in front of the
// master environment is not of type "M".
env_info* master_env_info(pc::machine& m, env_info& record);
// The value of the variable (the name compared without regard to case), as a
// copy valid until the next call; nullptr when it is absent, empty, or no
// memory is left for the copy.
const char* master_getenv(pc::machine& m, const char* name);

// Forgets the located block and the value copy: the start of a run.
void menviron_reset();

}  // namespace kliv
