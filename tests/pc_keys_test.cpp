// The BIOS key table and the standard keyboard services' view of it.
#include <gtest/gtest.h>

#include <set>

#include "pc/cp437.h"
#include "pc/keys.h"

namespace {

// Each row's enhanced code goes through key_standard_form. A leading E0h character becomes 0 and
// an E0h scan code becomes that of the main key, so keypad Enter 0D/E0 comes out as 0D/1C. The
// rows with scan codes 85h and up are dropped, Ctrl+Up's E0/8D among them, although it starts with
// E0h like Up.
TEST(pc_keys, standard_services_translate_or_drop_enhanced_keys)
{
    struct row {
        pc::key_code enhanced;
        bool delivered;
        pc::key_code standard;
    };
    const row rows[] = {
        {{0xE0, 0x48}, true, {0x00, 0x48}},   // Up of the separate block
        {{0x00, 0x48}, true, {0x00, 0x48}},   // Up of the keypad
        {{0xE0, 0x73}, true, {0x00, 0x73}},   // Ctrl+Left
        {{0x0D, 0xE0}, true, {0x0D, 0x1C}},   // keypad Enter
        {{0x2F, 0xE0}, true, {0x2F, 0x35}},   // keypad slash
        {{0x00, 0x85}, false, {}},            // F11
        {{0x00, 0x86}, false, {}},            // F12
        {{0xE0, 0x8D}, false, {}},            // Ctrl+Up
        {{'y', 0x15}, true, {'y', 0x15}},
        {{0x00, 0x3B}, true, {0x00, 0x3B}},   // F1
    };
    for (auto& r : rows) {
        pc::key_code s{};
        EXPECT_EQ(pc::key_standard_form(r.enhanced, s), r.delivered)
            << int(r.enhanced.ch) << "/" << int(r.enhanced.scan);
        // For a dropped key the output means nothing, so the empty third column of those rows is
        // not compared.
        if (r.delivered) {
            EXPECT_EQ(s, r.standard);
        }
    }
}

TEST(pc_keys, the_table_has_unique_names_and_codes)
{
    std::set<std::string> names;
    std::set<int> codes;
    for (int i = 0; i < pc::key_table_size; i++) {
        EXPECT_TRUE(names.insert(pc::key_table[i].name).second) << pc::key_table[i].name;
        // Character and scan code are packed into one number so that a set can find duplicates:
        // Ctrl+Left, E0/73, is 224 * 256 + 115 = 57459.
        int code = pc::key_table[i].enhanced.ch * 256 + pc::key_table[i].enhanced.scan;
        EXPECT_TRUE(codes.insert(code).second) << pc::key_table[i].name;
    }
    // Names are looked up without regard to case, which is why these are spelled in mixed case.
    EXPECT_EQ(pc::key_find("F12")->enhanced, pc::keys::fkey(12));
    EXPECT_EQ(pc::key_find("c-LEFT")->enhanced, (pc::key_code{0xE0, 0x73}));
    EXPECT_EQ(pc::key_find("A-Q")->enhanced, pc::keys::alt_letter('q'));
    EXPECT_EQ(pc::key_find("C-z")->enhanced, (pc::key_code{0x1A, 0x2C}));
    EXPECT_EQ(pc::key_find("S-F1")->enhanced, (pc::key_code{0, 0x54}));
    EXPECT_EQ(pc::key_find("C-F10")->enhanced, (pc::key_code{0, 0x67}));
    EXPECT_EQ(pc::key_find("A-F12")->enhanced, (pc::key_code{0, 0x8C}));
    EXPECT_EQ(pc::key_scan_for_char('A'), 0x1E);
    EXPECT_EQ(pc::key_scan_for_char('0'), 0x0B);
    EXPECT_EQ(pc::key_scan_for_char(')'), 0x0B);
}

TEST(pc_cp437, every_glyph_maps_back_to_its_byte)
{
    // Bytes 0, 20h and FFh are left out, so the test promises nothing about the way back for them.
    for (int b = 1; b < 255; b++) {
        if (b == 0x20)
            continue;
        uint8_t back = 0;
        char32_t g = pc::cp437_to_unicode(uint8_t(b));
        ASSERT_TRUE(pc::unicode_to_cp437(g, back)) << b;
        EXPECT_EQ(back, b);
        char buf[4];
        size_t n = pc::utf8_encode(g, buf);
        char32_t again;
        // A positive result is the number of bytes used; further down, -1 means malformed and 0
        // means cut short, and callers must keep the three apart.
        EXPECT_EQ(pc::utf8_decode(reinterpret_cast<uint8_t*>(buf), n, again), int(n));
        EXPECT_EQ(again, g);
    }
    uint8_t b;
    EXPECT_TRUE(pc::unicode_to_cp437(U'é', b));
    EXPECT_EQ(b, 0x82);
    EXPECT_FALSE(pc::unicode_to_cp437(U'\n', b));
    EXPECT_FALSE(pc::unicode_to_cp437(U'€', b));
    const uint8_t bad[] = {0xC0, 0x80};
    char32_t cp;
    EXPECT_EQ(pc::utf8_decode(bad, 2, cp), -1);  // overlong
    const uint8_t part[] = {0xE2, 0x94};
    EXPECT_EQ(pc::utf8_decode(part, 2, cp), 0);  // needs more
    EXPECT_EQ(pc::cp437_to_ascii(0xC9), '+');
    EXPECT_EQ(pc::cp437_to_ascii(0xCD), '-');
    EXPECT_EQ(pc::cp437_to_ascii('k'), 'k');
}

}  // namespace
