// The kit's state by machine. Each machine carries a serial number that no
// other machine of the run shares, so one made where an ended one lay (a
// test's next virtual PC) is never taken for it. A few machines may be in
// use side by side; a new one takes the place of the oldest made.
#include "screen/kit_state.h"

namespace screen {

#if __STDC_HOSTED__
namespace {

struct kit_slot {
    uint64_t serial = 0;  // 0: free (machines count from 1)
    kit_state state;
};
constexpr int kit_slots = 8;

}  // namespace

kit_state& kit_of(pc::machine& m)
{
    thread_local kit_slot slots[kit_slots];
    thread_local int last = 0;
    const uint64_t serial = m.serial();
    if (slots[last].serial == serial)
        return slots[last].state;
    int oldest = 0;
    for (int i = 0; i < kit_slots; i++) {
        if (slots[i].serial == serial) {
            last = i;
            return slots[i].state;
        }
        if (slots[i].serial < slots[oldest].serial)
            oldest = i;
    }
    slots[oldest] = kit_slot{serial, kit_state{}};
    last = oldest;
    return slots[oldest].state;
}
#else
kit_state dos_kit;
#endif

}  // namespace screen
