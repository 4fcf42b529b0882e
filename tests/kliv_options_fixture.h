// Runs kliv on the virtual PC up to the point where its options are read (or
// whole), so a test can look at the settings record, the screen and the
// exit code afterwards.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hosts/virtual/virtual_pc.h"
#include "kliv/kliv.h"
#include "kliv/settings.h"

namespace kliv_test {

struct run_spec {
    std::string tail;                // the command tail, as DOS hands it over
    std::vector<std::string> env;    // NAME=VALUE
    std::string input;               // --input events
    std::string files = ".";         // host folder of drive C:
    std::string cwd = "C:\\";
    bool trace = false;
    std::vector<uint32_t> snaps;
};

inline run_spec spec(std::string tail, std::vector<std::string> env = {}, std::string input = "",
                     std::string files = ".", std::string cwd = "C:\\", bool trace = false,
                     std::vector<uint32_t> snaps = {})
{
    run_spec s;
    s.tail = std::move(tail);
    s.env = std::move(env);
    s.input = std::move(input);
    s.files = std::move(files);
    s.cwd = std::move(cwd);
    s.trace = trace;
    s.snaps = std::move(snaps);
    return s;
}

// A tail with the KLIV variable set to `kliv`; "-" leaves it unset.
inline run_spec with_kliv(std::string tail, const std::string& kliv)
{
    run_spec s = spec(std::move(tail));
    if (kliv != "-")
        s.env.push_back("KLIV=" + kliv);
    return s;
}

// The screen facts every case starts with: 25 x 80, light grey on blue, the
// cursor on row 10, so the current colours are 17h.
inline vpc::config config_of(const run_spec& s)
{
    vpc::config cfg;
    cfg.tail = s.tail;
    cfg.env = s.env;
    cfg.attr = 0x17;
    cfg.files = s.files;
    cfg.cwd = s.cwd;
    cfg.trace = s.trace;
    cfg.snaps = s.snaps;
    std::string error;
    EXPECT_TRUE(vpc::parse_events(s.input, cfg.input, error)) << error;
    return cfg;
}

// The start of the run only: settings, options, /E() command, prompt text.
inline void options_only(pc::machine& m)
{
    kliv::run_start(m);
    m.exit(0);
}

// The row where range warnings appear (the cursor's row at start), trimmed.
inline std::string warning_row(const vpc::virtual_pc& m)
{
    std::string row = m.screen_text()[10];
    size_t a = row.find_first_not_of(' ');
    if (a == std::string::npos)
        return "";
    size_t b = row.find_last_not_of(' ');
    return row.substr(a, b - a + 1);
}

inline std::string warning_text(const std::string& name, const std::string& value)
{
    return "Value for " + name + " is " + value + ".  This is out of range.  Resetting " + name;
}

inline std::string warning_text(const std::string& name, unsigned value)
{
    return warning_text(name, std::to_string(value));
}

// The collected prompt text once trimmed (before expansion).
inline std::string prompt() { return kliv::settings.temporary.text; }

}  // namespace kliv_test
