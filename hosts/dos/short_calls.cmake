# cmake -DIN=file.s -DOUT=file.s -P short_calls.cmake
# The compiler's code is 32-bit code run in a 16-bit segment: a direct call
# (calll) takes 6 bytes there. A push of a zero word and a 16-bit call take
# 5 and leave the same 32-bit return address on the stack for the callee's
# retl, so every direct call becomes that pair. Calls through a register or
# memory (calll *...) stay as they are.
file(READ "${IN}" text)
string(REGEX REPLACE "\tcalll\t([A-Za-z_.$])" "\tpushw\t$0\n\tcallw\t\\1" text "${text}")
file(WRITE "${OUT}" "${text}")
