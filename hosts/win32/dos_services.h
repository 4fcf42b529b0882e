// The DOS services on Windows: drives and their current directories, free
// space, files by their DOS names, and the command interpreter. DOS paths
// are Windows paths ("\\" and "/" both separate, names match without regard
// to case, every drive is there); only the code page differs, and files are
// opened by their UTF-16 names.
#pragma once
#include <cstddef>
#include <cstdio>

#include "pc/machine.h"

namespace win32 {

// The current drive, 0 = A:.
int current_drive();
// A drive's current directory (1 = A:, 0 = the current drive), without the
// drive and the leading backslash; false for a drive that is not there.
bool current_directory(int drive, char* out, size_t size);
// A drive's size and free space as DOS counts them (drive as above).
bool disk_free(int drive, pc::disk_space& out);
// A file (not a folder) of that DOS path, opened to read; nullptr when
// there is none.
std::FILE* open_file(const char* path);
bool file_exists(const char* path);
// The command run by %COMSPEC% /c, waited for; its exit code's low byte,
// -1 when it cannot be started. Ctrl-C is the command's while it runs.
int run_interpreter(const char* command);

}  // namespace win32
