// The environment on the console host: the program's own and that of the cmd
// that started it, as DOS keeps an environment block (NAME=VALUE strings in
// code page 437, names upper case, an empty one last), and one variable's
// value.
#pragma once
#include <string>
#include <vector>

namespace win32 {

// The program's own environment as a DOS block.
std::vector<char> own_environment_block();

// The live environment of the cmd that started the program as a DOS block;
// empty when it cannot be read.
std::vector<char> parent_environment_block();

// The value of an environment variable as code page 437 text; false when
// it is not set.
bool environment_variable(const wchar_t* name, std::string& value);

}  // namespace win32
