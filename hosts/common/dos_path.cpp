// From a DOS path to a host path: drive and separators, the current
// directory of a drive with a root folder, and the case-blind walk along the
// components. Only std::filesystem, so every host can use it.
#include "hosts/common/dos_path.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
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
bool folder_identity(const fs::path& folder, std::string& key, int64_t& changed)
{
#ifdef _WIN32
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    fs::path canonical = fs::canonical(folder, ec);
    if (ec)
        return false;
    key = canonical.string();
    std::error_code ec_time;
    changed = int64_t(fs::last_write_time(folder, ec_time).time_since_epoch().count());
    return !ec_time;
#else
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    key = std::to_string(uint64_t(st.st_dev)) + ':' + std::to_string(uint64_t(st.st_ino));
#ifdef __APPLE__
    const struct timespec& mtime = st.st_mtimespec;
#else
    const struct timespec& mtime = st.st_mtim;
#endif
    changed = int64_t(mtime.tv_sec) * 1000000000 + int64_t(mtime.tv_nsec);
    return true;
#endif
}

bool is_there(const fs::path& p)
{
#ifdef _WIN32
    std::error_code ec;
    return fs::exists(p, ec);
#else
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
#endif
}

unsigned char lower_ascii_char(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// a and b alike but for the case of ASCII letters.
bool same_blind_to_case(const char* a, size_t a_length, const std::string& b)
{
    if (a_length != b.size())
        return false;
    for (size_t i = 0; i < a_length; i++) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y && lower_ascii_char(x) != lower_ascii_char(y))
            return false;
    }
    return true;
}

// The names of a folder in the order listed, each ended by a NUL; calls
// found(name, length) for each, in that order.
template <typename Found>
bool list_folder(const fs::path& folder, std::string& names, size_t& count, Found found)
{
#ifdef _WIN32
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        found(name.data(), name.size());
        names.append(name).push_back('\0');
        count++;
    }
#else
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    while (const struct dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        size_t length = std::strlen(name);
        found(name, length);
        names.append(name, length + 1);
        count++;
    }
    ::closedir(dir);
#endif
    return true;
}

// The listings kept, by folder identity, and how many names they hold: a
// PATH of thousands of entries naming the same few folders (or links to
// one), looked along for every file, costs one listing of each folder, and
// what is kept never passes names_kept_most (a listing that would is used
// once and dropped; past the bound the older ones are let go). The first
// few looks in a folder scan its names for the one name; the index of its
// names by their lower case is made only for a folder looked in more often.
using listing = std::unordered_map<std::string, std::string>;
struct kept_listing {
    int64_t changed = 0;
    std::string names;  // as listed, each ended by a NUL
    size_t count = 0;
    int looks = 0;
    listing index;      // empty until looks reaches looks_scanned
};
constexpr int looks_scanned = 4;
std::map<std::string, kept_listing> listed;
size_t names_kept = 0;
constexpr size_t names_kept_most = 50000;

void make_index(kept_listing& kept)
{
    kept.index.reserve(kept.count);
    for (size_t at = 0; at < kept.names.size();) {
        size_t length = std::strlen(kept.names.c_str() + at);
        std::string name = kept.names.substr(at, length);
        kept.index.emplace(lower_ascii(name), name);  // the first of names alike in case
        at += length + 1;
    }
}

// The entry of the folder at whose name differs from part only in case;
// empty when there is none. Each folder is listed at most once while it
// stays as it was (and until a command has run).
std::string case_blind_entry(const fs::path& at, const std::string& part)
{
    fs::path folder = at.empty() ? fs::path(".") : at;
    std::string id;
    int64_t changed = 0;
    if (!folder_identity(folder, id, changed))
        return "";
    auto found = listed.find(id);
    if (found != listed.end() && found->second.changed != changed) {
        names_kept -= found->second.count;
        listed.erase(found);
        found = listed.end();
    }
    if (found != listed.end()) {
        kept_listing& kept = found->second;
        if (++kept.looks < looks_scanned) {
            for (size_t at = 0; at < kept.names.size();) {
                const char* name = kept.names.c_str() + at;
                size_t length = std::strlen(name);
                if (same_blind_to_case(name, length, part))
                    return std::string(name, length);
                at += length + 1;
            }
            return "";
        }
        if (kept.index.empty() && kept.count > 0)
            make_index(kept);
        auto entry = kept.index.find(lower_ascii(part));
        return entry == kept.index.end() ? "" : entry->second;
    }
    kept_listing once;
    once.changed = changed;
    std::string first;
    bool matched = false;
    if (!list_folder(folder, once.names, once.count, [&](const char* name, size_t length) {
            if (!matched && same_blind_to_case(name, length, part)) {
                first.assign(name, length);
                matched = true;
            }
        }))
        return "";
    if (once.count <= names_kept_most) {
        if (names_kept + once.count > names_kept_most)
            forget_folder_listings();
        names_kept += once.count;
        listed.emplace(id, std::move(once));
    }
    return first;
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
    // Most names are there as written, or all but the last: a look at the
    // whole path, then at its folder, before the walk along each component.
    size_t from = 0;
    if (!parts.empty()) {
        fs::path exact = at;
        for (const std::string& part : parts)
            exact /= part;
        if (is_there(exact))
            return exact.string();
        if (parts.size() > 1 && is_there(exact.parent_path())) {
            at = exact.parent_path();
            from = parts.size() - 1;
        }
    }
    for (size_t i = from; i < parts.size(); i++) {
        const std::string& part = parts[i];
        fs::path exact = at / part;
        if (part == "." || part == ".." || is_there(exact)) {
            at = exact;
            continue;
        }
        std::string found = case_blind_entry(at, part);
        at = found.empty() ? exact : at / found;
    }
    return at.string();
}

}  // namespace hosts
