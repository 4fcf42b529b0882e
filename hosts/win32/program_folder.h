// The folder of the running .exe, as a DOS path in code page 437.
#pragma once
#include <string>

namespace win32 {

std::string program_folder();

}  // namespace win32
