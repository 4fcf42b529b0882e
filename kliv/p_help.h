// The on-line help of kliv ("/?"): the help file searched for, the topic menu
// over the library screens GENERAL, COMMAND and SYSTEM, or the built-in
// command-line summary when there is no help file.
#pragma once
#include <cstddef>

#include "pc/machine.h"

namespace kliv {

// The help file's name, and the size of the path buffer that receives it.
inline constexpr char help_file_name[] = "KLIV.HLP";
constexpr size_t help_path_size = 260;

// Where the help looks last for its file (after the current directory and
// PATH): the installed data folder of a host that has one; none by default.
// The folder is copied (cut to the path buffer).
void set_help_data_folder(const char* folder);

// Looks for the help file in the current directory, along PATH, then in the
// data folder; true with its full path in out (help_path_size bytes), false
// with out empty.
bool find_help_file(pc::machine& m, char* out);

// Shows the help and ends the program. Never returns.
[[noreturn]] void show_help(pc::machine& m);

// The one-page switch summary; ends the program with 0.
[[noreturn]] void command_line_summary(pc::machine& m);

// The topic menu over the help file at path; ends the program with 0 on X,
// or through the help-file error box (201) when a topic cannot be shown.
[[noreturn]] void help_menu(pc::machine& m, const char* path);

}  // namespace kliv
