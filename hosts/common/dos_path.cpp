// From a DOS path to a host path: drive and separators, the current
// directory of a drive with a root folder, and the case-blind walk along the
// components. Only std::filesystem, so every host can use it.
#include "hosts/common/dos_path.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "hosts/common/text.h"

namespace hosts {

namespace {

namespace fs = std::filesystem;

void slashes(std::string& p)
{
    for (auto& ch : p)
        if (ch == '\\')
            ch = '/';
}

// The components between the slashes, empty ones left out.
std::vector<std::string> components(const std::string& p)
{
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos)
            j = p.size();
        if (j > i)
            parts.push_back(p.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// What tells a folder from every other: its device and inode, however
// it is reached (a symbolic link, "..", another spelling); on Windows, which
// has no inode numbers to stat, its canonical path. With it the time the
// folder last changed, so a listing kept of it is known to be stale once a
// name came or went (a new folder may even get a removed one's inode).
// False for no folder.
bool folder_identity(const fs::path& folder, std::string& key, fs::file_time_type& changed)
{
#ifdef _WIN32
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    fs::path canonical = fs::canonical(folder, ec);
    if (ec)
        return false;
    key = canonical.string();
#else
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    key = std::to_string(uint64_t(st.st_dev)) + ':' + std::to_string(uint64_t(st.st_ino));
#endif
    std::error_code ec_time;
    changed = fs::last_write_time(folder, ec_time);
    return !ec_time;
}

// The listings kept, by folder identity, and how many names they hold: a
// PATH of thousands of entries naming the same few folders (or links to
// one), looked along for every file, costs one listing of each folder, and
// what is kept never passes names_kept_most (a listing that would is used
// once and dropped; past the bound the older ones are let go).
using listing = std::unordered_map<std::string, std::string>;
struct kept_listing {
    fs::file_time_type changed;
    listing names;
};
std::map<std::string, kept_listing> listed;
size_t names_kept = 0;
constexpr size_t names_kept_most = 50000;

// The entry of the folder at whose name differs from part only in case;
// empty when there is none. Each folder is listed at most once while it
// stays as it was (and until a command has run).
std::string case_blind_entry(const fs::path& at, const std::string& part)
{
    fs::path folder = at.empty() ? fs::path(".") : at;
    std::string id;
    fs::file_time_type changed;
    if (!folder_identity(folder, id, changed))
        return "";
    auto found = listed.find(id);
    if (found != listed.end() && found->second.changed != changed) {
        names_kept -= found->second.names.size();
        listed.erase(found);
        found = listed.end();
    }
    listing once;
    const listing* names = found == listed.end() ? nullptr : &found->second.names;
    if (!names) {
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            once.emplace(lower_ascii(name), name);  // the first of names alike in case
        }
        if (once.size() <= names_kept_most) {
            if (names_kept + once.size() > names_kept_most)
                forget_folder_listings();
            names_kept += once.size();
            names = &listed.emplace(id, kept_listing{changed, std::move(once)}).first->second.names;
        } else {
            names = &once;
        }
    }
    auto entry = names->find(lower_ascii(part));
    return entry == names->end() ? "" : entry->second;
}

}  // namespace

void forget_folder_listings()
{
    listed.clear();
    names_kept = 0;
}

size_t folder_names_kept()
{
    return names_kept;
}

std::string host_path(const std::string& dos_path, const dos_drive& drive)
{
    std::string p = dos_path;
    if (p.size() >= 2 && p[1] == ':') {
        if (p[0] != 'c' && p[0] != 'C')
            return "";
        p = p.substr(2);
    }
    slashes(p);
    std::vector<std::string> parts;
    fs::path at;
    if (!drive.root) {
        if (p.empty())
            return "";
        if (p[0] == '/')
            at = "/";
        parts = components(p);
    } else {
        std::string dir = drive.cwd;
        if (dir.size() >= 2 && dir[1] == ':')
            dir = dir.substr(2);
        slashes(dir);
        // ".." stops at the root of the drive.
        for (const std::string& part : components(!p.empty() && p[0] == '/' ? p : dir + "/" + p)) {
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (part != ".") {
                parts.push_back(part);
            }
        }
        at = *drive.root;
    }
    for (const std::string& part : parts) {
        fs::path exact = at / part;
        std::error_code ec;
        if (part == "." || part == ".." || fs::exists(exact, ec)) {
            at = exact;
            continue;
        }
        std::string found = case_blind_entry(at, part);
        at = found.empty() ? exact : at / found;
    }
    return at.string();
}

}  // namespace hosts
