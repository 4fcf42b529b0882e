// fuzz_help_library: a help screen library file of any bytes through the
// reader and the help view on the virtual PC: the directory, the named
// record, the packed image, the scrollable pop-up window and its keys.
//
// Input: byte 0 the number of keys k (value % 24), then k bytes of keys (a
// byte below 20h picks a key of the view, others any key of the table), the
// screen name to load up to a NUL, then the bytes of the library file.
// Properties: the decoder never makes more cells than asked; a load that
// succeeds gives a packed image and a title of the lengths the record gave;
// the view closes on the Escape that ends the keys and leaves the screen
// exactly as it was before it opened, whether it could be shown or not.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "screen/library.h"

namespace {

constexpr pc::key_code view_keys[] = {
    pc::keys::up,      pc::keys::down,    pc::keys::left,    pc::keys::right,
    pc::keys::pgup,    pc::keys::pgdn,    pc::keys::home,    pc::keys::end,
    pc::keys::kp_up,   pc::keys::kp_down, pc::keys::kp_left, pc::keys::kp_right,
    {0x00, 0x73},      {0x00, 0x74},      {0x00, 0x77},      {0x00, 0x75},
    {0xE0, 0x73},      {0xE0, 0x74},      {0xE0, 0x77},      {0xE0, 0x75},
    pc::keys::kp_pgup, pc::keys::kp_pgdn, pc::keys::kp_home, pc::keys::kp_end,
    {0x0D, 0x1C},      {0x0D, 0xE0},      pc::keys::tab,     {0x00, 0x00},
    {0xE0, 0x00},      {0x1B, 0x00},      {0x00, 0x01},      pc::keys::space,
};

std::string name;

void view(pc::machine& m)
{
    screen::library_result result;
    screen::show_library_screen(m, "LIB.HLP", name.c_str(), nullptr, &result, 0);
    m.exit(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t k = data[0] % 24u;
    size_t at = 1;
    std::vector<vpc::event> keys;
    for (; at < size && keys.size() < k; at++) {
        vpc::event e;
        e.kind = vpc::event_kind::key;
        e.key = data[at] < 0x20 ? view_keys[data[at]] : fuzz::key_for(data[at]);
        keys.push_back(e);
    }
    name.clear();
    while (at < size && data[at] != 0)
        name += char(data[at++]);
    if (at < size)
        at++;
    std::string file(reinterpret_cast<const char*>(data) + at, size - at);
    fuzz::write_scratch("LIB.HLP", file);

    // The decoder alone, over the file's bytes as a packed image.
    pc::cell cells[64];
    int made = screen::library_decode(data + at, size - at, cells, 64);
    if (made < 0 || made > 64)
        fuzz::finding("library_decode made more cells than asked");

    vpc::config c = fuzz::files_config();
    c.limit = 2000;
    vpc::event esc;
    esc.kind = vpc::event_kind::key;
    esc.key = pc::keys::esc;
    keys.push_back(esc);
    c.input = keys;

    // A screen of a pattern, so that any cell the view fails to put back shows.
    c.initial.resize(size_t(c.rows) * size_t(c.cols));
    for (size_t i = 0; i < c.initial.size(); i++)
        c.initial[i] = pc::cell{uint8_t('A' + i % 26), uint8_t(i % 251)};
    vpc::virtual_pc m(c);

    // The reader alone first; what it leaves in memory is forgotten before
    // the view reads the file again.
    screen::library_screen s;
    if (screen::library_load(m, "LIB.HLP", name.c_str(), s)) {
        if (!s.packed || !s.title || std::strlen(s.title) > s.title_length)
            fuzz::finding("a loaded screen lacks its image or title");
        screen::library_release(m, s);
    }
    screen::library_forget(m);

    std::vector<pc::cell> before(pc::video_page(m.screen(), 0),
                                 pc::video_page(m.screen(), 0) + c.initial.size());
    vpc::result r = m.run(view);
    if (r.stopped)
        fuzz::finding("the help view did not close on Escape", &m);
    const pc::cell* after = pc::video_page(m.screen(), 0);
    for (size_t i = 0; i < before.size(); i++)
        if (!(after[i] == before[i]))
            fuzz::finding("the help view did not give back the screen it covered", &m);
    return 0;
}
