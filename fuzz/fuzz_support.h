// What the fuzz targets share: cutting one input into fields, a scratch
// folder of this process for the files a program opens, the key or event a
// byte stands for, and the exit codes kliv may end with. A broken property
// is reported with finding(), which aborts so that libFuzzer keeps the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"

namespace fuzz {

// The bytes cut at NUL bytes into at most n fields; the last field takes
// the rest, NUL bytes included. Missing fields are empty.
std::vector<std::string> split_fields(const uint8_t* data, size_t size, size_t n);

// A folder of this process's own (under /dev/shm when there is one),
// removed when the process ends.
const std::string& scratch_dir();
// Writes the bytes to scratch_dir()/name, replacing what was there (a file
// this wrote with the same bytes last time is left alone).
void write_scratch(const std::string& name, const std::string& bytes);

// A virtual PC's settings for one run: drive C: is scratch_dir(), and the
// conventional memory of set_dos_memory for an empty environment.
vpc::config base_config();
// The same for code that reads no DOS memory (files, the screen, keys): a
// placeholder of one byte instead, so that making a virtual PC for each
// input copies no image.
vpc::config files_config();
// DOS's memory at another size: the image build_dos_memory makes for kb,
// made from one it made for the same strings at another size (the free
// block, the BIOS's memory size and the PSPs' top of memory follow the
// size; nothing else does). kb must leave room for the free block's header.
void resize_dos_memory(const vpc::dos_memory_image& base, uint16_t kb,
                       std::vector<uint8_t>& out);
// DOS's memory for these environments (build_dos_memory's, with a PSP of
// zeros) at the smallest size that holds its blocks: a paragraph above the
// free block's header, rounded up to the kilobyte (memory_kb), some 90 KB.
// The images of the last few environments asked for are kept, so that runs
// that repeat them (a mutation that keeps the strings) build nothing.
const vpc::dos_memory_image& smallest_dos_memory(const std::vector<std::string>& master,
                                                 const std::vector<std::string>& env);
// Gives the run the conventional memory DOS leaves for the environments of
// the settings (env, and master or env as the virtual PC chooses), cut off
// a little above the program's block (smallest_dos_memory): the chain and
// its rules are the same at any size, and some 90 KB cost little to copy for
// each run where 256 KB or more would be most of a run's time.
void set_dos_memory(vpc::config& c);

// A key of the BIOS key table for a byte (every key can be reached).
pc::key_code key_for(uint8_t b);
// An event script from bytes: 00h-3Fh let that many ticks pass, 40h is a
// break, 41h-43h click the left, right or middle button, every other byte
// is a key (key_for). Keys only (no waits, breaks or clicks) with keys_only.
std::vector<vpc::event> events_from(const std::string& bytes, bool keys_only = false);

// A hash of an input's bytes (FNV-1a): a share of the inputs picked by it
// always runs the same way, however often it is run.
uint32_t input_hash(const uint8_t* data, size_t size);

// The exit codes kliv ends with: 0-4, 33-126, 151-162, 200, 201, 202.
bool kliv_exit_code_known(int code);

// Reports a broken property (with the text of the program's screen) and aborts.
[[noreturn]] void finding(const char* what, const vpc::virtual_pc* m = nullptr);

}  // namespace fuzz
