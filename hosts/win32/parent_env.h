// The environment of the process that started this one (the cmd whose master
// environment the programs read), as the system keeps it.
#pragma once
#include <vector>

namespace win32 {

// The parent's live environment block (NAME=VALUE strings in UTF-16, an empty
// one last); empty when it cannot be read.
std::vector<wchar_t> parent_environment();

}  // namespace win32
