// The advertisement screen: a stored full-screen image, one key, a farewell.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace adscreen {

constexpr int image_rows = 25, image_cols = 80;
constexpr int image_bytes = 4000;  // 25 rows of 80 cells, character then attribute
// Where the image says which key to press: "press any key", row 22.
constexpr int hint_row = 22, hint_col = 31, hint_end = 43;
extern const uint8_t image[image_bytes];
extern const char farewell[];  // "\n\nThe Vornach Awaits\n"

// The text of --help.
extern const char usage[];

void run(pc::machine& m);

}  // namespace adscreen
