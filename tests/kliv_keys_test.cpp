// kliv's key lists on the virtual PC: the [F1]-[F12] tokens and the named
// keys ([Enter] [Esc] [Tab] [Space] [Bksp]) and what is left of the list, the
// 13-round limit, the case rules, and the exit code of each listed key
// (F-keys 151-162, named keys their character codes) through scripted keys.
#include <gtest/gtest.h>

#include <string>

#include "kliv/parser.h"
#include "kliv/parser_keys.h"
#include "kliv_options_fixture.h"

namespace {

using kliv::settings;
using namespace kliv_test;

std::string marked_keys()
{
    std::string s;
    for (int n = 0; n < 12; ++n)
        if (settings.fkey_marks[n])
            s += (s.empty() ? "F" : " F") + std::to_string(n + 1);
    const char* names[5] = {"Enter", "Esc", "Tab", "Space", "Bksp"};
    for (int n = 0; n < 5; ++n)
        if (settings.named_key_marks[n])
            s += (s.empty() ? "" : " ") + std::string(names[n]);
    return s;
}

TEST(kliv_keys, tokens_are_taken_out_and_mark_their_function_keys)
{
    struct token_case {
        const char* tail;
        const char* list;   // key_list afterwards
        const char* marks;  // function keys accepted
        int given;          // key_list_given
        bool fkeys_on;      // key_count not 0
    };
    const std::string fourteen = [] {
        std::string s = " /K";
        for (int i = 1; i <= 14; ++i)
            s += "[F" + std::to_string(i <= 12 ? i : 1) + "]";
        return s;
    }();
    const token_case cases[] = {
        {" /Kyn", "yn", "", 1, false},
        {" /K123", "123", "", 1, false},
        {" /K[F1][F10]", "", "F1 F10", 1, true},
        {" /KY[F12]N", "YN", "F12", 1, true},
        {" /K[F0]", "", "", 1, true},
        {" /K[F13]", "", "", 1, true},
        {" /K[f1]", "[f1]", "", 1, true},
        {" /K[x][F1]", "[x][F1]", "", 1, true},
        {" /K[F1x]a", "a", "F1", 1, true},   // two characters after F; the fifth goes
        {" /K[F5", "", "F5", 1, true},       // the list ends inside the token
        {" /K[F", "", "", 1, true},
        {" /K[F1][x]", "[x]", "F1", 1, true},
        // The named keys, their names in any case; a near miss stays keys.
        {" /KYN[Enter][Esc]", "YN", "Enter Esc", 1, true},
        {" /K[enter][ESC]", "", "Enter Esc", 1, true},
        {" /K[Tab][Space][Bksp]Q", "Q", "Tab Space Bksp", 1, true},
        {" /K[F2][Esc][F3]", "", "F2 F3 Esc", 1, true},
        {" /K[Ent][F1]", "[Ent][F1]", "", 1, true},
        {" /K[Enter", "[Enter", "", 1, true},
        {" /K[Escape]", "[Escape]", "", 1, true},
        {" /Kab /K[F2]", "ab", "F2", 1, true},
        {" /Kyn /KQ", "ynQ", "", 1, false},
        // A later list joins the shortened one; its function keys stay on.
        {" /K[F2] /Kab", "ab", "F2", 1, true},
        {" /K", "", "", 0, false},
        {" /K /C1", "", "", 0, false},
        // Thirteen rounds: the fourteenth token stays as keys.
        {fourteen.c_str(), "[F1]", "F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12", 1, true},
    };
    for (const token_case& c : cases) {
        vpc::virtual_pc m(config_of(spec(c.tail)));
        m.run(options_only);
        EXPECT_STREQ(settings.key_list, c.list) << c.tail;
        EXPECT_EQ(marked_keys(), c.marks) << c.tail;
        EXPECT_EQ(settings.key_list_given, c.given) << c.tail;
        EXPECT_EQ(settings.key_count != 0, c.fkeys_on) << c.tail;
    }
}

TEST(kliv_keys, listed_keys_end_the_wait_with_their_exit_codes)
{
    struct press_case {
        const char* tail;
        const char* keys;  // pressed one after the other, 20 ticks apart
        int exit_code;
    };
    const press_case cases[] = {
        {" /Kyn Continue?", "y", 89},
        {" /Kyn Continue?", "Y", 89},
        {" /Kyn Continue?", "x N", 78},
        {" /Kyn", "Enter Up KpDown Esc Space F1 n", 78},
        {" /K123", "2", 50},
        {" /K123", "a 3", 51},
        {" /K?", "?", 63},
        {" /K[F1][F10]", "a Enter F2 F10", 160},
        {" /K[F1][F10]", "F1", 151},
        {" /KY[F12]N", "F11 F12", 162},
        {" /KY[F12]N", "n", 78},
        {" /K[F11]", "F11", 161},
        {" /K[F11]", "F12 F11", 161},
        {" /K[F3]", "F3", 153},
        {" /K[F0] /T2", "a F1 Enter", 1},
        {" /K[f1]", "F1 f", 70},
        {" /K[f1]", "[", 91},
        {" /K[x][F1]", "F1 x", 88},
        {" /K[x][F1]", "]", 93},
        {" /Kab /K[F2]", "F2", 152},
        {" /K[F2] /Kab", "b", 66},
        {" /K[F2] /Kab", "F2", 152},
        {" /K~!", "!", 33},
        {" /K~!", "~", 126},
        // Named keys: their character codes; Enter and Esc are lost without them.
        {" /KYN[Enter]", "Esc Enter", 13},
        {" /KYN[Esc]", "Enter Esc", 27},
        {" /KYN[Esc]", "y", 89},
        {" /K[enter][esc]", "x Esc", 27},
        {" /K[Tab][Space][Bksp]", "a Tab", 9},
        {" /K[Tab][Space][Bksp]", "Space", 32},
        {" /K[Tab][Space][Bksp]", "Enter Backspace", 8},
        {" /K[Space] /T2", "Tab Enter", 1},
    };
    for (const press_case& c : cases) {
        std::string input;
        std::string keys = c.keys;
        for (size_t at = 0; at < keys.size();) {
            size_t end = keys.find(' ', at);
            if (end == std::string::npos)
                end = keys.size();
            input += "wait:20 key:" + keys.substr(at, end - at) + " ";
            at = end + 1;
        }
        vpc::config cfg = config_of(spec(c.tail, {}, input));
        cfg.limit = 2000;
        vpc::virtual_pc m(cfg);
        vpc::result r = m.run(kliv::run);
        EXPECT_FALSE(r.stopped) << c.tail << " " << c.keys;
        EXPECT_EQ(r.exit_code, c.exit_code) << c.tail << " " << c.keys;
    }
}

// Neither key pressed is in the list, so 200 can only come from the break.
TEST(kliv_keys, ctrl_c_still_breaks_while_a_key_list_waits)
{
    vpc::config cfg = config_of(spec(" /K[F1]y", {}, "wait:20 key:C-c wait:40 key:Enter"));
    vpc::virtual_pc m(cfg);
    vpc::result r = m.run(kliv::run);
    EXPECT_EQ(r.exit_code, 200);
}

// There is no /T here, so after all three keys are ignored the run goes on until the tick limit
// stops it.
TEST(kliv_keys, with_no_key_accepted_only_the_time_out_ends_the_wait)
{
    vpc::config cfg = config_of(spec(" /K[F13]", {}, "wait:10 key:a wait:10 key:F1 wait:10 key:Enter"));
    cfg.limit = 3000;
    vpc::virtual_pc m(cfg);
    vpc::result r = m.run(kliv::run);
    EXPECT_TRUE(r.stopped);
}

TEST(kliv_keys, eleven_and_twelve_match_with_their_enhanced_codes)
{
    // F11 and F12 exist only for the enhanced keyboard services: 0 with 85h, 86h.
    vpc::virtual_pc m(config_of(spec(" /KY[F11][F12]N")));
    // Leaves the list "YN" and the marks of F11 and F12 in settings, where the direct calls below
    // find them.
    m.run(options_only);
    EXPECT_EQ(kliv::match_listed_key(0, 0x85), 161);
    EXPECT_EQ(kliv::match_listed_key(0, 0x86), 162);
    // The right scan code is not enough: a function key must also come with character 0.
    EXPECT_EQ(kliv::match_listed_key(0xE0, 0x86), kliv::no_match);
    EXPECT_EQ(kliv::match_listed_key(0, 0x3B), kliv::no_match);  // F1 is not listed
    EXPECT_EQ(kliv::match_listed_key('y', 0x15), 'Y');
    EXPECT_EQ(kliv::match_listed_key('N', 0x31), 'N');
    EXPECT_EQ(kliv::match_listed_key(0x0D, 0x1C), kliv::no_match);
}

TEST(kliv_keys, a_named_key_matches_by_its_character_code)
{
    // The Enter of the keypad (0Dh with E0h) is Enter too; the keys that give
    // no such code (Shift-Tab 0/0Fh) are not.
    vpc::virtual_pc m(config_of(spec(" /K[Enter][Tab]")));
    m.run(options_only);
    EXPECT_EQ(kliv::match_listed_key(0x0D, 0x1C), 13);
    EXPECT_EQ(kliv::match_listed_key(0x0D, 0xE0), 13);
    EXPECT_EQ(kliv::match_listed_key(0x09, 0x0F), 9);
    EXPECT_EQ(kliv::match_listed_key(0x00, 0x0F), kliv::no_match);
    EXPECT_EQ(kliv::match_listed_key(0x1B, 0x01), kliv::no_match);
    EXPECT_STREQ(kliv::named_key_name(13), "Enter");
    EXPECT_STREQ(kliv::named_key_name(27), "Esc");
    EXPECT_STREQ(kliv::named_key_name(9), "Tab");
    EXPECT_STREQ(kliv::named_key_name(32), "Space");
    EXPECT_STREQ(kliv::named_key_name(8), "Bksp");
    EXPECT_EQ(kliv::named_key_name('Y'), nullptr);
}

TEST(kliv_keys, the_function_key_codes_are_those_of_the_keyboard)
{
    kliv::load_fkey_codes();
    // F1 to F10 run on from 3Bh to 44h, but F11 and F12 do not follow them, so 3Bh + n would be
    // wrong for the last two.
    const int scans[12] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86};
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(settings.fkey_codes[n].ch, 0) << n;
        EXPECT_EQ(settings.fkey_codes[n].scan, scans[n]) << n;
    }
}

}  // namespace
