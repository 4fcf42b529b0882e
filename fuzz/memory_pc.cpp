// The virtual PC with the fuzz target's own conventional memory.
#include "fuzz/memory_pc.h"

#include <utility>

namespace fuzz {

namespace {

vpc::config without_memory(vpc::config c)
{
    // A placeholder, so that the virtual PC builds no memory of its own.
    c.memory.assign(1, 0);
    return c;
}

memory_pc* running = nullptr;
vpc::program_main running_program = nullptr;

// The virtual PC runs this; the program is handed this machine instead.
void run_on_memory_pc(pc::machine&) { running_program(*running); }

}  // namespace

memory_pc::memory_pc(vpc::config c, const std::vector<uint8_t>& memory, uint16_t psp_segment,
                     uint16_t kb)
    : pc_(without_memory(std::move(c))), memory_(memory.data()), size_(memory.size()),
      psp_segment_(psp_segment), kb_(kb)
{
}

vpc::result memory_pc::run(vpc::program_main program)
{
    running = this;
    running_program = program;
    vpc::result r = pc_.run(run_on_memory_pc);
    running = nullptr;
    running_program = nullptr;
    return r;
}

}  // namespace fuzz
