// The SVG picture of the screen that the README's pictures are made from.
#include <gtest/gtest.h>

#include <string>

#include "hosts/virtual/svg.h"

namespace {

std::string picture(const pc::video& v)
{
    std::string all;
    for (const std::string& l : vpc::screen_svg(v))
        all += l + "\n";
    return all;
}

TEST(Svg, DrawsTheBlackScreenGlyphsAndBackgroundRuns)
{
    pc::video v;
    pc::video_init(v, 3, 25, 80, true);
    // "A<&" in yellow on blue at row 2, a double corner in light grey.
    const char* text = "A<&";
    for (int i = 0; i < 3; i++)
        pc::video_at(v, 0, 2, 10 + i) = {static_cast<uint8_t>(text[i]), 0x1E};
    pc::video_at(v, 0, 5, 0) = {0xC9, 0x07};

    std::string s = picture(v);
    EXPECT_NE(s.find("width=\"720\" height=\"400\""), std::string::npos);
    // The whole picture starts black, so a light page does not show through.
    EXPECT_NE(s.find("<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>"), std::string::npos);
    // One run of blue behind the three cells, none for the black ones.
    EXPECT_NE(s.find("<rect x=\"90\" y=\"32\" width=\"27\" height=\"16\" fill=\"#0000aa\"/>"),
              std::string::npos);
    EXPECT_NE(s.find("fill=\"#ffff55\">A</text>"), std::string::npos);
    EXPECT_NE(s.find(">&lt;</text>"), std::string::npos);
    EXPECT_NE(s.find(">&amp;</text>"), std::string::npos);
    // CP437 C9h is the double top-left corner, written as UTF-8.
    EXPECT_NE(s.find("fill=\"#aaaaaa\">\u2554</text>"), std::string::npos);
    // Blanks draw nothing.
    EXPECT_EQ(s.find("> </text>"), std::string::npos);
}

}  // namespace
