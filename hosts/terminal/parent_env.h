// The environment of the process that started this one (the shell of the
// script), which plays the master environment on a terminal.
#pragma once

namespace terminal {

// NAME=VALUE strings, each NUL-terminated, an empty one last; read from the
// system once, falling back to this process's own environment.
const char* parent_environment_block();

}  // namespace terminal
