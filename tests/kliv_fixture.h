// Helpers of the kliv scenario tests: runs of kliv on the virtual PC with the
// settings record changed between the options and the prompt, and the screen
// read back as raw code page 437 rows and attribute rows.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "kliv/settings.h"

namespace kliv_test {

// Set by a test before a run: called after the options are read and before
// the layout, as a switch would have set the fields.
inline std::function<void(pc::machine&)>& tweak()
{
    static std::function<void(pc::machine&)> f;
    return f;
}

inline void tweaked_run(pc::machine& m)
{
    kliv::run_start(m);
    if (tweak())
        tweak()(m);
    kliv::run_prompt(m);
}

// A run of kliv with the settings changed by `change` (may be empty).
inline vpc::result run_kliv_on(vpc::virtual_pc& m, std::function<void(pc::machine&)> change)
{
    tweak() = std::move(change);
    vpc::result r = m.run(tweaked_run);
    tweak() = {};
    return r;
}

inline vpc::result run_kliv(vpc::virtual_pc& m, std::function<void()> change = {})
{
    return run_kliv_on(m, [change](pc::machine&) {
        if (change)
            change();
    });
}

// A file of drive C: in a folder of its own, removed at the end.
struct drive_file {
    std::string dir, path;
    drive_file(const std::string& name, const std::string& bytes)
        : dir(testing::TempDir()), path(dir + name)
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    ~drive_file() { std::remove(path.c_str()); }
};

inline void add_events(vpc::config& c, const std::string& events)
{
    std::string error;
    ASSERT_TRUE(vpc::parse_events(events, c.input, error)) << error;
}

inline vpc::config config_with(const std::string& events, uint32_t limit = 100000)
{
    vpc::config c;
    add_events(c, events);
    c.limit = limit;
    return c;
}

// A blank screen with a few rows of text (in attribute 07h).
inline std::vector<pc::cell> screen_with(int rows, int cols,
                                         const std::vector<std::pair<int, std::string>>& lines)
{
    std::vector<pc::cell> cells(size_t(rows) * size_t(cols), pc::blank_cell);
    for (const auto& [row, text] : lines)
        for (size_t i = 0; i < text.size() && int(i) < cols; i++)
            cells[size_t(row) * size_t(cols) + i] = pc::cell{uint8_t(text[i]), 0x07};
    return cells;
}

// Every cell different, in changing colours, so a wrong restore shows.
inline std::vector<pc::cell> marked_screen(int rows, int cols)
{
    std::vector<pc::cell> cells(size_t(rows) * size_t(cols));
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < cols; c++)
            cells[size_t(r) * size_t(cols) + size_t(c)] =
                pc::cell{uint8_t('a' + (r * 7 + c) % 26), uint8_t(0x10 + (r + c) % 0x60)};
    return cells;
}

inline const pc::cell& cell_at(vpc::virtual_pc& m, int row, int col)
{
    return pc::video_at(m.vid(), m.vid().active_page, row, col);
}

// One row as raw bytes.
inline std::string row_text(vpc::virtual_pc& m, int row)
{
    std::string s;
    for (int c = 0; c < m.vid().cols; c++)
        s += char(cell_at(m, row, c).ch);
    return s;
}

inline std::string row_attrs(vpc::virtual_pc& m, int row)
{
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (int c = 0; c < m.vid().cols; c++) {
        uint8_t a = cell_at(m, row, c).attr;
        s += hex[a >> 4];
        s += hex[a & 15];
    }
    return s;
}

inline std::vector<pc::cell> all_cells(vpc::virtual_pc& m)
{
    const pc::video& v = m.vid();
    const pc::cell* p = pc::video_page(v, v.active_page);
    return std::vector<pc::cell>(p, p + size_t(v.rows) * size_t(v.cols));
}

// The rows of the snap taken at `tick` (UTF-8 text as vpc prints it).
inline std::vector<std::string> snap(const vpc::result& r, uint32_t tick)
{
    std::vector<std::string> rows;
    const std::string head = "--- snap " + std::to_string(tick);
    for (size_t i = 0; i < r.log.size(); i++) {
        if (r.log[i] != head)
            continue;
        for (size_t j = i + 1; j < r.log.size() && r.log[j].rfind("--- ", 0) != 0 &&
                               r.log[j].rfind("trace ", 0) != 0;
             j++)
            rows.push_back(r.log[j]);
        break;
    }
    return rows;
}

// The "trace TICK tone HZ" lines of a traced run, as (tick, hz) pairs.
inline std::vector<std::pair<uint32_t, int>> tones(const vpc::result& r)
{
    std::vector<std::pair<uint32_t, int>> out;
    for (const std::string& line : r.log) {
        unsigned tick = 0;
        int hz = 0;
        if (std::sscanf(line.c_str(), "trace %u tone %d", &tick, &hz) == 2)
            out.push_back({tick, hz});
    }
    return out;
}

// A clock start as vpc's --at gives it: "1991-07-14T15:29:02.50".
inline bool parse_at(const std::string& text, vpc::date_time& at)
{
    return std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%d", &at.year, &at.month, &at.day, &at.hour,
                       &at.minute, &at.second, &at.hundredths) == 7;
}

// The timer's counts in a tick and in a second.
constexpr uint64_t counts_per_tick = 65536;
constexpr uint64_t counts_per_second = 1193180;

// A virtual PC for one kliv run: its command tail and its input events.
inline vpc::config kliv_config(const std::string& tail, const std::string& events = "",
                               uint32_t limit = 5000)
{
    vpc::config c;
    c.tail = tail;
    c.limit = limit;
    std::string error;
    EXPECT_TRUE(vpc::parse_events(events, c.input, error)) << error;
    return c;
}

}  // namespace kliv_test
