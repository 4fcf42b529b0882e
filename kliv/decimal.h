// The decimal numbers of the option text.
#pragma once
#include <cstdint>

namespace kliv {

// The decimal value of a switch argument: blanks and tabs skipped, an optional
// sign, digits up to the first other character. However many digits there
// are, a value past decimal_most reads as decimal_most (never wrapped), so
// that every range check sees a number too big.
constexpr int32_t decimal_most = 999999999;
constexpr int32_t decimal_column_most = 32767;  // a column kept as a 16-bit number
int32_t decimal_value(const char* text);

}  // namespace kliv
