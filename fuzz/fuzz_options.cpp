// fuzz_options: the whole option path of kliv on the virtual PC: the pre-scan,
// the walk over KLIV and the command tail, every switch, the key list, the
// prompt text's trim and expansion, and then the layout and the wait that the
// options chose, ended by scripted events or by the run's tick limit.
// Most inputs make a short run: they stop at the first step of the prompt's
// wait, where the options have all been read and the picture drawn, on a
// screen of at most 50x132 and with the first cheap_events events; one input
// in full_run_share runs whole, with every event, on its own screen (the
// choice is a hash of the input, so an input always runs the same way).
//
// Input: four set-up bytes, then fields cut at NUL bytes:
//   byte 0   screen: 25x80, 43x80, 50x80, 5x20, 100x300, 30x132 (value % 6);
//            bit 7 a monochrome adapter
//   byte 1   cursor row (value % rows)
//   byte 2   F0h-FFh: allocation 1-16 fails; else none
//   byte 3   bit 0 no mouse driver, bit 1 no KLIV variable, bit 2 the screen
//            starts in 1Fh with the program's name on the cursor's row above,
//            bit 3 the master environment handed over as a block, as the
//            terminal host does (else found by walking DOS memory)
//   fields   command tail | KLIV value | events (fuzz_support.h) | the bytes
//            of the files "F" and "J" (display and tune file) in drive C:
// Property: the run ends with one of kliv's exit codes or is stopped by the
// limit while it waits; never a crash, a sanitizer report or a hang.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "hosts/common/timer.h"
#include "kliv/kliv.h"

namespace {

struct screen_size {
    int rows, cols;
};
constexpr screen_size sizes[] = {{25, 80}, {43, 80}, {50, 80}, {5, 20}, {100, 300}, {30, 132}};

// One input in this many runs whole; the others stop at the wait's first step.
constexpr uint32_t full_run_share = 32;
constexpr uint32_t full_run_limit = 800;   // ticks
constexpr uint32_t short_run_limit = 400;  // ticks: a help screen's waits, some warnings
constexpr size_t cheap_events = 24;
constexpr int big_screen = 4;  // 100x300: a short run takes 25x80 instead

// The start as kliv runs it (options, /E(), the prompt text), then the
// prompt with the run's limit one tick ahead: the layout, the frame and the
// wait's first step.
void run_to_first_step(pc::machine& pm)
{
    auto& m = static_cast<vpc::virtual_pc&>(pm);
    kliv::run_start(m);
    m.set_limit(uint32_t(m.pit_counts() / hosts::tick_counts) + 1);
    kliv::run_prompt(m);
}

void prepare_files()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::error_code ec;
#ifdef KLIV_HELP_LIBRARY
    std::filesystem::copy_file(KLIV_HELP_LIBRARY, fuzz::scratch_dir() + "/KLIV.HLP",
                               std::filesystem::copy_options::overwrite_existing, ec);
#endif
    std::filesystem::create_directory(fuzz::scratch_dir() + "/BIN", ec);
    fuzz::write_scratch("BIN/TUNE.TXT", "440 494 523\r\n0 659\r\n");
    fuzz::write_scratch("BIN/SHOW.TXT", "A display file\r\nof two lines.\r\n\x1a");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    prepare_files();
    uint8_t setup[4] = {0, 10, 0, 0};
    size_t n = size < 4 ? size : 4;
    for (size_t i = 0; i < n; i++)
        setup[i] = data[i];
    std::vector<std::string> f = fuzz::split_fields(data + n, size - n, 4);

    bool full = fuzz::input_hash(data, size) % full_run_share == 0;
    vpc::config c = fuzz::base_config();
    int size_index = (setup[0] & 0x7F) % 6;
    const screen_size& s = sizes[!full && size_index == big_screen ? 0 : size_index];
    c.rows = s.rows;
    c.cols = s.cols;
    c.mono = (setup[0] & 0x80) != 0;
    c.cursor_row = setup[1] % s.rows;
    c.cursor_col = 0;
    c.fail_alloc = setup[2] >= 0xF0 ? setup[2] - 0xEF : 0;
    c.mouse = (setup[3] & 1) == 0;
    if (setup[3] & 4) {
        c.attr = 0x1F;
        if (c.cursor_row > 0) {
            c.initial.assign(size_t(s.rows) * size_t(s.cols), pc::cell{' ', 0x1F});
            const char prompt[] = "C:\\>kliv";
            for (size_t i = 0; i + 1 < sizeof prompt && i < size_t(s.cols); i++)
                c.initial[size_t(c.cursor_row - 1) * size_t(s.cols) + i].ch = uint8_t(prompt[i]);
        }
    }
    c.env = {"PATH=C:\\BIN;C:\\", "COMSPEC=C:\\COMMAND.COM", "TZ=CET-1CEST"};
    if ((setup[3] & 2) == 0)
        c.env.push_back("KLIV=" + f[1]);
    if (setup[3] & 8) {
        for (auto& e : c.env)
            c.master_block += e + '\0';
        c.master_block += '\0';
    } else {
        fuzz::set_dos_memory(c);
    }
    c.tail = f[0];
    c.input = fuzz::events_from(full ? f[2] : f[2].substr(0, cheap_events));
    if (c.input.empty()) {
        c.input = fuzz::events_from("\x14");
        vpc::event enter;
        enter.kind = vpc::event_kind::key;
        enter.key = pc::keys::enter;
        c.input.push_back(enter);
    }
    c.limit = full ? full_run_limit : short_run_limit;
    fuzz::write_scratch("F", f[3]);
    fuzz::write_scratch("J", f[3]);

    vpc::virtual_pc m(c);
    vpc::result r = m.run(full ? kliv::run : run_to_first_step);
    if (!r.stopped && !fuzz::kliv_exit_code_known(r.exit_code))
        fuzz::finding(("kliv ended with exit code " + std::to_string(r.exit_code)).c_str(), &m);
    return 0;
}
