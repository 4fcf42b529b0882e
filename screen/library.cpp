// The help screen library's file: its directory as a list kept per machine,
// loading one screen record, and the decoder of its packed images. Files go
// through the machine; memory comes from its allocator. The view that shows
// a screen is in library_view.cpp.
#include "screen/library.h"

#include <cstdio>
#include <cstring>

#include "pc/dos.h"
#include "screen/kit_state.h"
#include "screen/strings.h"

namespace screen {

// One directory entry: the name as stored (cut to 12), where its record
// lies, and its description text, which follows the node in the same block.
// The entries are kept in a list, the one read last first: reading is one
// step an entry, however the names are ordered, and a lookup one pass.
struct library_node {
    library_node* next;  // the entry read before this one
    uint32_t record;
    uint16_t text_length;
    char name[library_name_max + 1];
};

struct library_directory {
    char path[library_path_size];
    library_node* entries;
};

namespace {

uint16_t get_word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
int16_t get_int(const uint8_t* p) { return int16_t(get_word(p)); }
uint32_t get_long(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A stored name: a length byte, then the characters, of which 12 count.
void stored_name(const uint8_t* field, char* out)
{
    int n = field[0] < library_name_max ? field[0] : library_name_max;
    std::memcpy(out, field + 1, size_t(n));
    out[n] = 0;
}

// Reads up to count bytes, going on after partial reads; the bytes read, or
// -1 when the machine reports an error.
long read_bytes(pc::machine& m, int handle, void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        int n = m.file_read(handle, static_cast<uint8_t*>(buffer) + done, count - done);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += size_t(n);
    }
    return long(done);
}

bool read_exactly(pc::machine& m, int handle, void* buffer, size_t count)
{
    return read_bytes(m, handle, buffer, count) == long(count);
}

// --- the directory -------------------------------------------------------

// Newest first: the order a host's allocator gives blocks back most cheaply.
void free_nodes(pc::machine& m, library_node* node)
{
    while (node) {
        library_node* next = node->next;
        m.release(node);
        node = next;
    }
}

// Of equal names the one earliest in the chain is found: the last match of
// the list.
const library_node* find_node(const library_node* node, const char* name)
{
    const library_node* found = nullptr;
    for (; node; node = node->next)
        if (std::strcmp(name, node->name) == 0)
            found = node;
    return found;
}

// How many entries are read between two break checks: a long directory
// still answers Ctrl-C while it loads.
constexpr long entries_between_break_checks = 4096;

// Reads the header and the chain of entries of an open file into the list.
bool read_directory(pc::machine& m, int handle, library_node*& list)
{
    long length = m.file_seek(handle, 0, SEEK_END);
    if (length < 0 || m.file_seek(handle, 0, SEEK_SET) != 0)
        return false;
    uint8_t header[library_header_size];
    if (!read_exactly(m, handle, header, sizeof header))
        return false;
    uint32_t first = get_long(header + lib_header_first_entry);
    uint32_t extra = get_long(header + lib_header_extra);
    if ((first != 0 && first < library_header_size) || first > uint32_t(length) ||
        extra > uint32_t(length))
        return false;
    if (std::memcmp(header, library_signature, library_signature_length) != 0)
        return false;
    if (get_word(header + lib_header_version) != library_version)
        return false;

    // A damaged next offset can send the chain back to an entry it has
    // read; it would then go round for ever. The chain is caught on an offset
    // it keeps (Brent's way: the offset kept moves on at every power of two),
    // so a loop is found within a few rounds of it, without a list of offsets.
    uint32_t kept = 0;
    long steps = 0, power = 1, count = 0;
    uint32_t pos = library_header_size;  // where the file stands: no seek to go on from there
    for (uint32_t at = first; at != 0;) {
        if (at == kept)
            return false;
        if (++steps == power) {
            kept = at;
            power *= 2;
            steps = 0;
        }
        if (++count % entries_between_break_checks == 0)
            pc::dos_check_break(m, true);
        if (at != pos && m.file_seek(handle, long(at), SEEK_SET) != long(at))
            return false;
        uint8_t entry[library_entry_size];
        long got = read_bytes(m, handle, entry, sizeof entry);
        if (got == 0)
            break;  // the end of the file ends the chain
        if (got != long(sizeof entry))
            return false;
        uint16_t text_length = get_word(entry + lib_entry_text_length);
        auto* node = static_cast<library_node*>(m.allocate(sizeof(library_node) + text_length + 1));
        if (!node)
            return false;
        stored_name(entry + lib_entry_name, node->name);
        node->record = get_long(entry + lib_entry_record);
        node->text_length = text_length;
        char* text = reinterpret_cast<char*>(node + 1);
        if (!read_exactly(m, handle, text, text_length)) {
            m.release(node);
            return false;
        }
        text[text_length] = 0;
        node->next = list;
        list = node;
        pos = at + uint32_t(library_entry_size) + text_length;
        at = get_long(entry + lib_entry_next);
    }
    return true;
}

// The directory of the file: the one in memory, or read now. A request for
// another file discards the one in memory; a failed read keeps nothing.
const library_directory* directory_of(pc::machine& m, const char* path)
{
    library_directory* kept = kit_of(m).library;
    if (kept && std::strcmp(kept->path, path) == 0)
        return kept;
    library_forget(m);
    if (std::strlen(path) >= library_path_size)
        return nullptr;
    int handle = m.file_open(path);
    if (handle < 0)
        return nullptr;
    library_node* entries = nullptr;
    bool ok = read_directory(m, handle, entries);
    m.file_close(handle);
    auto* dir = ok ? static_cast<library_directory*>(m.allocate(sizeof(library_directory))) : nullptr;
    if (!dir) {
        free_nodes(m, entries);
        return nullptr;
    }
    std::strcpy(dir->path, path);
    dir->entries = entries;
    kit_of(m).library = dir;
    return dir;
}

// Reads the record of the entry: its 62-byte header, packed image and title.
bool read_record(pc::machine& m, int handle, uint32_t offset, const char* name,
                 library_screen& s)
{
    if (m.file_seek(handle, long(offset), SEEK_SET) != long(offset))
        return false;
    uint8_t rec[library_record_size];
    if (!read_exactly(m, handle, rec, sizeof rec))
        return false;
    if (get_word(rec + lib_rec_zero) != 0 ||
        get_word(rec + lib_rec_header_length) != library_record_size)
        return false;
    char stored[library_name_max + 1];
    stored_name(rec + lib_rec_name, stored);
    if (std::strcmp(stored, name) != 0)
        return false;

    screen_description& d = s.d;
    d.top = int16_t(get_int(rec + lib_rec_top) - 1);
    d.left = int16_t(get_int(rec + lib_rec_left) - 1);
    d.bottom = int16_t(get_int(rec + lib_rec_bottom) - 1);
    d.right = int16_t(get_int(rec + lib_rec_right) - 1);
    d.first_row = int16_t(get_int(rec + lib_rec_first_row) - 1);
    d.first_col = int16_t(get_int(rec + lib_rec_first_col) - 1);
    d.blank_fg = get_int(rec + lib_rec_blank_fg);
    d.blank_bg = get_int(rec + lib_rec_blank_bg);
    d.border = get_int(rec + lib_rec_border);
    d.border_fg = get_int(rec + lib_rec_border_fg);
    d.border_bg = get_int(rec + lib_rec_border_bg);
    d.title_position = get_int(rec + lib_rec_title_position);
    d.title_fg = get_int(rec + lib_rec_title_fg);
    d.title_bg = get_int(rec + lib_rec_title_bg);
    d.image_rows = get_int(rec + lib_rec_image_rows);
    d.image_cols = get_int(rec + lib_rec_image_cols);

    s.packed_length = get_word(rec + lib_rec_packed_length);
    s.title_length = get_word(rec + lib_rec_title_length);
    // The packed image carries its own 4-byte header; one shorter is damaged.
    if (s.packed_length < lib_packed_header)
        return false;
    s.packed = static_cast<uint8_t*>(m.allocate(s.packed_length));
    if (!s.packed || !read_exactly(m, handle, s.packed, s.packed_length))
        return false;
    s.title = static_cast<char*>(m.allocate(size_t(s.title_length) + 1));
    if (!s.title || !read_exactly(m, handle, s.title, s.title_length))
        return false;
    s.title[s.title_length] = 0;
    return true;
}

}  // namespace

void library_lookup_name(const char* name, char* out)
{
    size_t n = 0;
    while (n < size_t(library_name_max) && name[n])
        n++;
    std::memcpy(out, name, n);
    out[n] = 0;
    squeeze_string(out, squeeze_leading | squeeze_trailing);
    for (char* p = out; *p; p++)
        if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 32);
}

bool library_directory_kept(pc::machine& m, const char* library)
{
    return kit_of(m).library && std::strcmp(kit_of(m).library->path, library) == 0;
}

void library_forget(pc::machine& m)
{
    library_directory* dir = kit_of(m).library;
    if (!dir)
        return;
    kit_of(m).library = nullptr;
    free_nodes(m, dir->entries);
    m.release(dir);
}

bool library_load(pc::machine& m, const char* library, const char* name, library_screen& out)
{
    out = library_screen{};
    char wanted[library_name_max + 1];
    library_lookup_name(name, wanted);
    const library_directory* dir = directory_of(m, library);
    if (!dir)
        return false;
    const library_node* entry = find_node(dir->entries, wanted);
    if (!entry)
        return false;
    int handle = m.file_open(library);
    if (handle < 0)
        return false;
    bool ok = read_record(m, handle, entry->record, wanted, out);
    m.file_close(handle);
    if (!ok)
        library_release(m, out);
    return ok;
}

void library_release(pc::machine& m, library_screen& s)
{
    if (s.packed)
        m.release(s.packed);
    if (s.title)
        m.release(s.title);
    s = library_screen{};
}

int library_decode(const uint8_t* packed, size_t length, pc::cell* cells, int count)
{
    if (length < lib_packed_header)
        return 0;
    const uint8_t attr_marker = packed[0];
    const uint8_t run_marker = packed[1];
    const uint8_t* p = packed + lib_packed_header;
    const uint8_t* end = packed + length;
    uint8_t attr = 0;
    int made = 0;
    while (p < end) {
        uint8_t b = *p++;
        if (b == attr_marker) {
            // A marker as the last byte has no attribute behind it: nothing more.
            if (p == end)
                break;
            attr = *p++;
            continue;
        }
        long n = 1;
        uint8_t ch = b;
        if (b == run_marker && end - p >= 3) {
            n = get_word(p);
            ch = p[2];
            p += 3;
        }
        for (; n > 0; n--) {
            if (made >= count)
                return made;  // the first cell that does not fit ends the decoding
            cells[made++] = pc::cell{ch, attr};
        }
    }
    return made;
}

}  // namespace screen
