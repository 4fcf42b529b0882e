// The version screen of kliv ("/V"): five overlapping windows with the title and
// revision, the maker's board, the feature list, the slogan and the credits.
#pragma once
#include "pc/machine.h"

namespace kliv {

#ifndef KLIV_VERSION
#error "KLIV_VERSION is the project's version, defined by the build"
#endif

// The program's revision keyword, as the pre-scan hands it to show_version:
// the project's version, the one --version prints.
inline constexpr char revision_keyword[] = "$Revision:   " KLIV_VERSION "  $";

// Draws the screen and returns at once; revision is changed in place for
// display (first character a blank, last one dropped).
void show_version(pc::machine& m, char* revision);

// The pre-scan's "/V": the screen with the program's revision, then the
// cursor back and on row 23, exit code 0. Never returns.
[[noreturn]] void version_screen(pc::machine& m);

}  // namespace kliv
