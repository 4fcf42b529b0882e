// DOS path handling for every host: "\" and "/" both separate, drive C: is
// the only drive, and a name that is not there as written is looked up
// without regard to case, as DOS matches names.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace hosts {

// How drive C: lies on the host.
struct dos_drive {
    // The host folder that is the root of drive C:. None: the drive is the
    // host's own file system - an absolute path starts at its root, a relative
    // one at the process's current folder, and "." and ".." are the host's.
    std::optional<std::string> root;
    // With a root: the current directory of drive C: ("C:\SUB" or "\SUB"),
    // which relative paths start from; ".." stops at the root.
    std::string cwd;
};

// The host path of a DOS path in the host's own encoding: "" for another
// drive, or for an empty path on a drive without a root folder. Each component is
// the existing entry of that name, else the one whose name differs only in
// case, else the name as written.
std::string host_path(const std::string& dos_path, const dos_drive& drive);

// Folders are listed at most once for the names that differ only in case,
// each folder once however many paths lead to it (links, other spellings);
// after something else may have changed them (a command run), they are
// listed afresh.
void forget_folder_listings();
// The names the kept listings hold: never more than a bound of some tens of
// thousands, whatever the paths looked along.
size_t folder_names_kept();

}  // namespace hosts
