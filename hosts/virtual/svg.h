// The screen as an SVG picture: CP437 glyphs on a grid of cells in the 16
// colours (or the monochrome adapter's looks).
#pragma once
#include <string>
#include <vector>

#include "pc/video.h"

namespace vpc {

// One line per element; the whole picture of the active page.
std::vector<std::string> screen_svg(const pc::video& v);

}  // namespace vpc
