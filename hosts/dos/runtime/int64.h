// The 64-bit helpers the compiler calls for what a 386 has no instruction
// for: shifts by a variable count and division.
#pragma once
#include <cstdint>

#include "hosts/dos/runtime/linkage.h"

RUNTIME_C_BEGIN
uint64_t __ashldi3(uint64_t v, int n);
uint64_t __lshrdi3(uint64_t v, int n);
// The quotient of n by d, and the remainder in *rem unless rem is null; 0
// and a remainder of 0 for a division by 0.
uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* rem);
uint64_t __udivdi3(uint64_t n, uint64_t d);
uint64_t __umoddi3(uint64_t n, uint64_t d);
int64_t __divdi3(int64_t n, int64_t d);
int64_t __moddi3(int64_t n, int64_t d);
RUNTIME_C_END
