// The console host's command line: the program's name, the DOS command tail
// after it, and the arguments split as Windows programs split them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace win32 {

// The length of the program's name at the start of a command line: quoted
// parts and all up to the first blank, or up to a switch typed against it.
size_t command_name_length(const wchar_t* line);

// What follows the program's name on the command line, as code page 437
// text: the command tail DOS hands a program.
std::string command_tail();

// The arguments after the program's name, split as Windows programs split
// their command line (blanks, quotes, backslashes before quotes), as code
// page 437 text. A switch typed against the name ("kliv/T1") is the first.
std::vector<std::string> command_arguments();

}  // namespace win32
