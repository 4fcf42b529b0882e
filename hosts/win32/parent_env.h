// The environment of the process that started this one (the cmd whose master
// environment the programs read), as the system keeps it.
#pragma once
#include <vector>

namespace win32 {

// The parent's live environment block (NAME=VALUE strings in UTF-16, an empty
// one last); empty when it cannot be read.
std::vector<wchar_t> parent_environment();

// The live environment block of the process of id pid, read only when that
// process was started before this one (an id may have been given again to a
// process started later); empty otherwise, or when it cannot be read.
std::vector<wchar_t> parent_environment_of(unsigned long pid);

}  // namespace win32
