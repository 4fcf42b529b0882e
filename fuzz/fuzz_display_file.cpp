// fuzz_display_file: the display file of /F as kliv reads it: the text-mode
// stream (kliv/text_file.h) checked against a plain model of a DOS text read,
// then the file scrolled through the prompt field by the scrolling wait.
//
// Input: byte 0 the scroll wait's field width (value % 90, 0 = the screen's
// width), the rest the bytes of the file.
// Properties: the stream gives exactly the model's characters (CR LF as LF,
// a lone CR kept, Ctrl-Z or the end ends it), stays at its end once there,
// and gives the same again after a rewind; the field never shows a control
// character or a byte of 128 or more.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "kliv/kliv.h"
#include "kliv/settings.h"
#include "kliv/text_file.h"

namespace {

std::string model_read(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); i++) {
        uint8_t b = uint8_t(bytes[i]);
        if (b == 0x1A)
            break;
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += '\n';
            i++;
            continue;
        }
        out += char(b);
    }
    return out;
}

std::string stream_read(pc::machine& m, kliv::text_file& t, size_t most)
{
    std::string out;
    for (;;) {
        int ch = kliv::text_file_getc(m, t);
        if (ch == kliv::text_eof)
            break;
        if (ch < 0 || ch > 255)
            fuzz::finding("text_file_getc gave a value outside 0-255");
        out += char(ch);
        if (out.size() > most)
            fuzz::finding("text_file_getc gave more characters than the file holds");
    }
    if (!t.eof)
        fuzz::finding("the end-of-file indicator is not set at the end");
    if (kliv::text_file_getc(m, t) != kliv::text_eof)
        fuzz::finding("a read after the end gave a character");
    return out;
}

int field_width;

// kliv with the display file switched on, as /F would leave the settings.
void run_with_display_file(pc::machine& m)
{
    kliv::run_start(m);
    kliv::settings.display_file_enabled = 1;
    std::strcpy(kliv::settings.display_file_path, "D");
    if (field_width)
        kliv::settings.max_col = int16_t(field_width < 10 ? 10 : field_width);
    kliv::run_prompt(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    field_width = data[0] % 90;
    std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz::write_scratch("D", bytes);

    vpc::config c = fuzz::files_config();
    c.limit = 120;
    // The stream alone first, then kliv on the same virtual PC (the file
    // closed again): the wait runs until the limit stops it, mid-scroll.
    vpc::virtual_pc m(c);
    kliv::text_file t;
    if (!kliv::text_file_open(m, t, "D"))
        fuzz::finding("the display file could not be opened");
    std::string want = model_read(bytes);
    std::string got = stream_read(m, t, bytes.size());
    if (got != want)
        fuzz::finding("the text stream differs from a DOS text read");
    kliv::text_file_rewind(m, t);
    if (stream_read(m, t, bytes.size()) != want)
        fuzz::finding("the text stream differs after a rewind");
    kliv::text_file_close(m, t);

    vpc::result r = m.run(run_with_display_file);
    if (!r.stopped)
        fuzz::finding("the display wait ended without a key", &m);
    int row = kliv::settings.cursor_row;
    const pc::video& v = m.screen();
    for (int col = 0; col < v.cols; col++) {
        uint8_t ch = pc::video_at(v, v.active_page, row, col).ch;
        if (ch < 0x20 || ch >= 0x80)
            fuzz::finding("the prompt field shows a control character or a byte of 128 or more",
                          &m);
    }
    return 0;
}
