// Text the user typed, made safe to show: control bytes as escapes, and for
// a UTF-8 terminal every byte that is no character of U+00A0 or above.
#include <gtest/gtest.h>

#include <string>

#include "pc/script_text.h"

namespace {

std::string escaped(const std::string& text, bool utf8, bool keep_newlines = false,
                    size_t room = 256)
{
    std::string out(room, '\0');
    size_t taken = pc::escape_text(text.data(), text.size(), out.data(), room, utf8, keep_newlines);
    out.resize(std::string(out.c_str()).size());
    EXPECT_LE(taken, text.size());
    return out;
}

TEST(pc_script_text, control_bytes_show_as_escapes)
{
    struct row {
        std::string text;
        bool utf8;
        const char* shown;
    };
    const row rows[] = {
        {"plain text, C:\\DOS", false, "plain text, C:\\DOS"},
        {"\x1b]52;c;SGVsbG8\x07", false, "\\e]52;c;SGVsbG8\\a"},
        {"\x1b[31m\x1bP1$r\x1b\\", true, "\\e[31m\\eP1$r\\e\\"},
        {std::string("a\0b", 3), false, "a\\x00b"},
        {"\b\t\n\v\f\r\x7f\x1f", false, "\\b\\t\\n\\v\\f\\r\\x7f\\x1f"},
        // A code page's characters stay; for a UTF-8 terminal only whole
        // characters of U+00A0 and above do.
        {"\x82t\x9b", false, "\x82t\x9b"},
        {"\x9b" "31m", true, "\\x9b31m"},
        {"\xc2\x9b" "31m", true, "\\xc2\\x9b31m"},  // C1 CSI written in UTF-8
        {"Premi\xc3\xa8re \xe2\x82\xac", true, "Premi\xc3\xa8re \xe2\x82\xac"},
        {"\xc3", true, "\\xc3"},  // cut short
        {"\xff\xfe", true, "\\xff\\xfe"},
    };
    for (const row& r : rows)
        EXPECT_EQ(escaped(r.text, r.utf8), r.shown) << r.shown;
}

TEST(pc_script_text, lines_keep_their_ends_and_an_escape_is_never_cut)
{
    EXPECT_EQ(escaped("one\ntwo\x1b\n", true, true), "one\ntwo\\e\n");
    // Room for "ab" and not for the whole "\e": the escape waits for the next piece.
    std::string text = "ab\x1b";
    char out[4];
    size_t taken = pc::escape_text(text.data(), text.size(), out, sizeof out, false);
    EXPECT_EQ(taken, 2u);
    EXPECT_STREQ(out, "ab");
}

}  // namespace
