// The DOS facilities on the terminal host: the current directory and free
// space of the folder we run in, DOS paths as the host's files, and the
// command interpreter (sh).
#pragma once
#include <cstddef>
#include <string>

#include "pc/machine.h"

namespace terminal {

// The current folder as a DOS directory (no drive, "\" between names), for
// drive 0 (the default) or 3 (C:); false for another drive.
bool current_directory(int drive, char* out, size_t size);
// The free space of the file system we run in, as DOS counts it.
bool disk_free(int drive, pc::disk_space& out);
// The host path of a DOS path: drive C: is the host's own file system,
// relative paths start in the process's current folder.
std::string host_path(const char* dos_path);
// Whether the command is the interpreter's own PAUSE.
bool is_interpreter_pause(const char* command);
// Runs the command with sh, the interrupt and quit keys the command's
// meanwhile; its exit code (128 + the signal that ended it; -1: it could
// not be started).
int shell_run(const char* command);

}  // namespace terminal
