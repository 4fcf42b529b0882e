// What the console host hands the script apart from the screen: the
// arguments one by one and the script's own standard output and error.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace win32 {

// The length of the program's name at the start of a command line: quoted
// parts and all up to the first blank, or up to a switch typed against it.
size_t command_name_length(const wchar_t* line);

// The arguments after the program's name, split as Windows programs split
// their command line (blanks, quotes, backslashes before quotes), as code
// page 437 text. A switch typed against the name ("kliv/T1") is the first.
std::vector<std::string> command_arguments();

// The value of an environment variable as code page 437 text; false when
// it is not set.
bool environment_variable(const wchar_t* name, std::string& value);

// Writes code page 437 text to standard output (1) or error (2), whatever it
// is: a console gets the characters, a file or a pipe the bytes with CR LF
// line ends. Usable before any machine is built; the context is not used.
void script_output(void* context, int handle, const char* data, size_t count);

}  // namespace win32
