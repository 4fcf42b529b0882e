// Golden screens of the help, colour help and version tests: the file holds the rows of
// `vpc --dump text` then `--dump attr`, each under its "--- KIND" line.
// KLIV_UPDATE_GOLDEN=1 rewrites the file from the screen shown; review it by eye.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/virtual/virtual_pc.h"

namespace golden {

inline std::string path_of(const std::string& name)
{
    return std::string(KLIV_TEST_DATA) + "/help/" + name;
}

struct screen_dump {
    std::vector<std::string> text, attr;
};

inline screen_dump read(const std::string& path)
{
    screen_dump g;
    std::ifstream in(path);
    std::vector<std::string>* section = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line == "--- text")
            section = &g.text;
        else if (line == "--- attr")
            section = &g.attr;
        else if (section)
            section->push_back(line);
    }
    return g;
}

// Compares the machine's screen with the golden file `name` under tests/data/help.
inline void compare(const vpc::virtual_pc& m, const std::string& name)
{
    const std::string path = path_of(name);
    const std::vector<std::string> text = vpc::dump_rows(m, "text");
    const std::vector<std::string> attr = vpc::dump_rows(m, "attr");
    if (std::getenv("KLIV_UPDATE_GOLDEN")) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path);
        out << "--- text\n";
        for (const auto& row : text)
            out << row << '\n';
        out << "--- attr\n";
        for (const auto& row : attr)
            out << row << '\n';
    }
    const screen_dump g = read(path);
    ASSERT_EQ(g.text.size(), text.size()) << path;
    ASSERT_EQ(g.attr.size(), attr.size()) << path;
    for (size_t r = 0; r < text.size(); r++) {
        EXPECT_EQ(text[r], g.text[r]) << path << ": text of row " << r;
        EXPECT_EQ(attr[r], g.attr[r]) << path << ": attributes of row " << r;
    }
}

}  // namespace golden
