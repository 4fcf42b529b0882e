// The key decoder of terminal input: the byte sequences of real terminals to
// the BIOS codes of the key table, Esc told from a sequence, UTF-8 to code
// page 437, mouse and cursor reports, and nothing strange from garbage.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "hosts/common/key_decoder.h"
#include "pc/keys.h"

namespace {

using hosts::decoder;
using hosts::input_event;
using hosts::input_kind;

std::vector<input_event> decode(decoder& d, const std::string& bytes, bool then_time_out = true)
{
    std::vector<input_event> out;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    input_event ev;
    while (n > 0) {
        size_t used = hosts::decoder_push(d, p, n);
        p += used;
        n -= used;
        while (hosts::decoder_next(d, false, ev))
            out.push_back(ev);
    }
    if (then_time_out)
        while (hosts::decoder_next(d, true, ev))
            out.push_back(ev);
    return out;
}

std::vector<input_event> decode(const std::string& bytes)
{
    decoder d;
    return decode(d, bytes);
}

pc::key_code named(const char* name)
{
    const pc::key_entry* e = pc::key_find(name);
    EXPECT_NE(e, nullptr) << name;
    return e ? e->enhanced : pc::key_code{};
}

struct key_case {
    const char* bytes;
    const char* key;  // a name of the key table
};

TEST(TerminalDecoder, SequencesOfEveryTerminalGiveTheirBiosKeys)
{
    const key_case cases[] = {
        {"a", "a"}, {"A", "A"}, {"y", "y"}, {"$", "$"}, {" ", "Space"}, {"\r", "Enter"},
        {"\t", "Tab"}, {"\x7f", "Backspace"}, {"\x01", "C-a"}, {"\x1a", "C-z"},
        {"\x1b[Z", "S-Tab"},
        // F1-F4: xterm/VTE/tmux (SS3), rxvt (CSI n ~), the Linux console (CSI [ x)
        {"\x1bOP", "F1"}, {"\x1bOQ", "F2"}, {"\x1bOR", "F3"}, {"\x1bOS", "F4"},
        {"\x1b[11~", "F1"}, {"\x1b[14~", "F4"}, {"\x1b[[A", "F1"}, {"\x1b[[E", "F5"},
        {"\x1b[15~", "F5"}, {"\x1b[17~", "F6"}, {"\x1b[21~", "F10"}, {"\x1b[23~", "F11"},
        {"\x1b[24~", "F12"},
        {"\x1b[1;2P", "S-F1"}, {"\x1b[15;2~", "S-F5"}, {"\x1b[24;2~", "S-F12"},
        {"\x1b[1;5Q", "C-F2"}, {"\x1b[15;5~", "C-F5"}, {"\x1b[23;5~", "C-F11"},
        {"\x1b[1;3S", "A-F4"}, {"\x1b[24;3~", "A-F12"}, {"\x1bO5P", "C-F1"},
        // the cursor block, normal and application modes, tmux/screen and rxvt forms
        {"\x1b[A", "Up"}, {"\x1b[B", "Down"}, {"\x1b[C", "Right"}, {"\x1b[D", "Left"},
        {"\x1bOA", "Up"}, {"\x1bOD", "Left"}, {"\x1b[H", "Home"}, {"\x1b[F", "End"},
        {"\x1bOH", "Home"}, {"\x1bOF", "End"}, {"\x1b[1~", "Home"}, {"\x1b[4~", "End"},
        {"\x1b[7~", "Home"}, {"\x1b[8~", "End"}, {"\x1b[2~", "Ins"}, {"\x1b[3~", "Del"},
        {"\x1b[5~", "PgUp"}, {"\x1b[6~", "PgDn"},
        {"\x1b[1;5D", "C-Left"}, {"\x1b[1;5C", "C-Right"}, {"\x1b[1;5H", "C-Home"},
        {"\x1b[1;5F", "C-End"}, {"\x1b[5;5~", "C-PgUp"}, {"\x1b[6;5~", "C-PgDn"},
        {"\x1b[1;5A", "C-Up"}, {"\x1b[1;5B", "C-Down"}, {"\x1b[1;2A", "Up"},
        {"\x1bOM", "KpEnter"},
        // Alt as an Esc prefix
        {"\x1b" "a", "A-a"}, {"\x1bX", "A-x"}, {"\x1b" "1", "A-1"}, {"\x1b" "0", "A-0"},
        {"\x1b\x1bOP", "A-F1"},
    };
    for (const key_case& c : cases) {
        auto ev = decode(c.bytes);
        ASSERT_EQ(ev.size(), 1u) << c.key;
        EXPECT_EQ(ev[0].kind, input_kind::key) << c.key;
        EXPECT_EQ(ev[0].key, named(c.key)) << c.key << " from " << c.bytes + 1;
    }
}

TEST(TerminalDecoder, AltCursorKeysAndControlBytesAsTheEnhancedBiosGivesThem)
{
    struct raw_case {
        const char* bytes;
        pc::key_code key;
    } cases[] = {
        {"\x1b[1;3A", {0x00, 0x98}}, {"\x1b\x1b[B", {0x00, 0xA0}}, {"\x1b[3;3~", {0x00, 0xA3}},
        {"\x1b[2;5~", {0xE0, 0x92}}, {"\x1b\x7f", {0x00, 0x0E}},  {"\x1b\r", {0x00, 0x1C}},
        {"\x1b-", {0x00, 0x82}},     {"\x00", {0x00, 0x03}},      {"\x1d", {0x1D, 0x1B}},
        {"\x08", {0x08, 0x23}},      {"\n", {0x0A, 0x24}},
    };
    for (const raw_case& c : cases) {
        std::string bytes = c.bytes[0] ? std::string(c.bytes) : std::string(1, '\0');
        auto ev = decode(bytes);
        ASSERT_EQ(ev.size(), 1u) << bytes.size();
        EXPECT_EQ(ev[0].key, c.key) << int(c.key.scan);
    }
    // A terminal whose Backspace sends 08h; a pipe whose line ends are Enter.
    decoder bs;
    bs.options.erase_is_bs = true;
    EXPECT_EQ(decode(bs, "\x08").at(0).key, named("Backspace"));
    EXPECT_EQ(decode(bs, "\x7f").at(0).key, named("C-Backspace"));
    decoder pipe;
    pipe.options.lf_is_enter = true;
    EXPECT_EQ(decode(pipe, "\n").at(0).key, named("Enter"));
}

TEST(TerminalDecoder, LoneEscWaitsForTheTimeOutAndSplitSequencesJoin)
{
    decoder d;
    EXPECT_TRUE(decode(d, "\x1b", false).empty());
    EXPECT_TRUE(hosts::decoder_pending(d));
    auto ev = decode(d, "[", false);
    EXPECT_TRUE(ev.empty());
    ev = decode(d, "A", false);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, named("Up"));
    EXPECT_FALSE(hosts::decoder_pending(d));

    ev = decode(d, "\x1b");  // then the time-out
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, named("Esc"));

    ev = decode("\x1b\x1b");  // Esc pressed twice
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].key, named("Esc"));

    ev = decode("\x1b[");  // Alt+[ cut short
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, (pc::key_code{0x00, 0x1A}));

    // Keys typed fast arrive in one read.
    ev = decode("y\x1bOPn\r");
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].key, named("y"));
    EXPECT_EQ(ev[1].key, named("F1"));
    EXPECT_EQ(ev[2].key, named("n"));
    EXPECT_EQ(ev[3].key, named("Enter"));
}

TEST(TerminalDecoder, Utf8AndLatin1CharactersBecomeCodePage437)
{
    auto ev = decode("\xc3\xa4\xc3\xa9\xc3\x87\xe2\x82\xac\xce\xb1");  // ä é Ç € α
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].key.ch, 0x84);
    EXPECT_EQ(ev[1].key.ch, 0x82);
    EXPECT_EQ(ev[2].key.ch, 0x80);
    // The euro sign has no byte in code page 437: still a key, with no character.
    EXPECT_EQ(ev[3].kind, input_kind::key);
    EXPECT_EQ(ev[3].key, (pc::key_code{0, 0}));
    EXPECT_EQ(ev[4].key.ch, 0xE0);

    decoder d;  // half a character waits for the rest
    EXPECT_TRUE(decode(d, "\xc3", false).empty());
    ev = decode(d, "\xbc", false);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key.ch, 0x81);  // ü

    decoder latin;
    latin.options.utf8 = false;
    ev = decode(latin, "\xe4");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key.ch, 0x84);

    ev = decode("\xff\xfe" "b");  // malformed bytes are dropped
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, named("b"));
}

TEST(TerminalDecoder, MouseReportsAndCursorReports)
{
    auto ev = decode("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[<2;1;1M\x1b[<64;3;3M\x1b[<32;4;4M"
                     "\x1b[M #%");
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].kind, input_kind::mouse);
    EXPECT_EQ(ev[0].mouse.button, pc::mouse_button::left);
    EXPECT_EQ(ev[0].mouse.action, pc::mouse_action::press);
    EXPECT_EQ(ev[0].mouse.row, 4);
    EXPECT_EQ(ev[0].mouse.col, 9);
    EXPECT_EQ(ev[1].mouse.action, pc::mouse_action::release);
    EXPECT_EQ(ev[2].mouse.button, pc::mouse_button::right);
    EXPECT_EQ(ev[3].mouse.col, 2);  // X10 form: column 3, row 5, 1-based + 32
    EXPECT_EQ(ev[3].mouse.row, 4);
    // Places too large for any screen stay large, never turn negative.
    ev = decode("\x1b[<0;99999;40000M");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].mouse.col, 0x7FFF);
    EXPECT_EQ(ev[0].mouse.row, 0x7FFF);

    decoder d;
    d.options.expect_cpr = true;
    ev = decode(d, "\x1b[12;40R");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, input_kind::cursor_report);
    EXPECT_EQ(ev[0].row, 11);
    EXPECT_EQ(ev[0].col, 39);
    // Outside the start-up question the same shape is Ctrl+F3.
    ev = decode("\x1b[1;5R");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, named("C-F3"));
}

// A terminal's answers are no keys: every control string is dropped whole,
// however long, and only the key behind it comes through.
TEST(TerminalDecoder, ControlStringsAreDroppedWhole)
{
    struct {
        const char* what;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"OSC, BEL", "\x1b]11;rgb:1e1e/1e1e/1e1e\x07", true},
        {"OSC, ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\", true},
        {"DCS", "\x1bP1$r0;1m\x1b\\", true},
        {"APC", "\x1b_Gi=31;OK\x1b\\", true},
        {"PM", "\x1b^private\x1b\\", true},
        {"SOS", "\x1bXstart of string\x1b\\", true},
        {"OSC 52, longer than the buffer", "\x1b]52;c;" + std::string(1000, 'Q') + "\x07", true},
        {"cancelled by CAN", "\x1b]11;rgb\x18", true},
        {"8-bit OSC and ST", "\x9d" "11;rgb:0/0/0\x9c", false},
        {"8-bit DCS in UTF-8", "\xc2\x90q\xc2\x9c", true},
        {"an Esc ends it and starts a key", "\x1b]11;rgb\x1b[A", true},
    };
    for (const auto& c : cases) {
        decoder d;
        d.options.utf8 = c.utf8;
        auto ev = decode(d, c.bytes + "k");
        ASSERT_FALSE(ev.empty()) << c.what;
        EXPECT_EQ(ev.back().key, named("k")) << c.what;
        const bool arrow = c.bytes.back() == 'A';
        EXPECT_EQ(ev.size(), arrow ? 2u : 1u) << c.what;
        if (arrow) {
            EXPECT_EQ(ev[0].key, named("Up")) << c.what;
        }
        EXPECT_FALSE(d.in_string) << c.what;
    }

    // Split over many reads, the string is still dropped.
    decoder d;
    std::vector<input_event> ev;
    for (char b : std::string("\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\y"))
        for (auto& e : decode(d, std::string(1, b), false))
            ev.push_back(e);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, named("y"));

    // No end in time: the string's bytes are dropped and the keys after come.
    decoder cut;
    EXPECT_TRUE(decode(cut, "\x1b]11;rgb:1e", true).empty());
    EXPECT_FALSE(cut.in_string);
    ev = decode(cut, "z");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, named("z"));

    // The introducer alone until the time-out is the Alt key.
    ev = decode("\x1bP");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].key, named("A-p"));
}

// A cursor report nobody asked for is no key; F3's own forms still are.
TEST(TerminalDecoder, OnlyTheFormsOfF3AreF3)
{
    const key_case cases[] = {
        {"\x1b[R", "F3"}, {"\x1b[1;2R", "S-F3"}, {"\x1b[1;5R", "C-F3"}, {"\x1bOR", "F3"},
        {"\x1b[13~", "F3"},
    };
    for (const key_case& c : cases) {
        auto ev = decode(c.bytes);
        ASSERT_EQ(ev.size(), 1u) << c.key;
        EXPECT_EQ(ev[0].key, named(c.key)) << c.key;
    }
    for (const char* report : {"\x1b[10;1R", "\x1b[25;80R", "\x1b[2;5R"})
        EXPECT_TRUE(decode(report).empty()) << (report + 1);
}

TEST(TerminalDecoder, UnknownSequencesAreDroppedWholeAndGarbageEndsCleanly)
{
    auto ev = decode("\x1b[200~x\x1b[?1;2c\x1b[99~y\x1bO~z");
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].key, named("x"));
    EXPECT_EQ(ev[1].key, named("y"));
    EXPECT_EQ(ev[2].key, named("z"));

    // A run-away sequence longer than the buffer does not block the input.
    std::string longseq = "\x1b[" + std::string(200, '1') + "q";
    ev = decode(longseq + "k");
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().key, named("k"));

    std::mt19937 rng(7);
    for (int run = 0; run < 2000; run++) {
        std::string bytes;
        int len = int(rng() % 40);
        for (int i = 0; i < len; i++) {
            uint8_t b = uint8_t(rng());
            if (rng() % 3 == 0)
                b = "\x1b[O;<0123456789~ABCDHFPQRSMm"[rng() % 28];
            bytes += char(b);
        }
        decoder d;
        ev = decode(d, bytes);
        EXPECT_EQ(d.len, 0u);
        EXPECT_LE(ev.size(), bytes.size());
        for (auto& e : ev)
            EXPECT_NE(e.kind, input_kind::cursor_report);
    }
}

}  // namespace
