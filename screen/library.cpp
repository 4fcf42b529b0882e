// The help screen library: the directory of a library file as a list kept
// per machine, loading one screen record, the packed-image decoder,
// and the help view (a kit window moved over the image by the cursor keys).
// Files go through the machine; memory comes from its allocator.
#include "screen/library.h"

#include <cstdio>
#include <cstring>

#include "pc/dos.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/kit_state.h"
#include "screen/strings.h"
#include "screen/window.h"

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

bool library_view_fits(const screen_description& d, int rows, int cols)
{
    int view_rows = d.bottom - d.top + 1;
    int view_cols = d.right - d.left + 1;
    if (view_rows < 1 || view_cols < 1)
        return false;
    if (d.top < 0 || d.left < 0 || d.bottom >= rows || d.right >= cols)
        return false;
    if (view_rows > d.image_rows || view_cols > d.image_cols)
        return false;
    return d.first_row >= 0 && d.first_row <= d.image_rows - view_rows && d.first_col >= 0 &&
           d.first_col <= d.image_cols - view_cols;
}

bool library_view_on_screen(screen_description& d, int rows, int cols)
{
    constexpr int pc_rows = 25, pc_cols = 80;
    if (!library_view_fits(d, rows > pc_rows ? rows : pc_rows, cols > pc_cols ? cols : pc_cols))
        return false;
    // A view made for the PC's screen moves with the pictures made for it,
    // which a larger screen shows in its middle.
    if (library_view_fits(d, pc_rows, pc_cols)) {
        const int down = rows > pc_rows ? (rows - pc_rows) / 2 : 0;
        const int across = cols > pc_cols ? (cols - pc_cols) / 2 : 0;
        d.top = int16_t(d.top + down);
        d.bottom = int16_t(d.bottom + down);
        d.left = int16_t(d.left + across);
        d.right = int16_t(d.right + across);
    }
    // A view on the screen is shown as it was made, its border wherever it lies.
    if (library_view_fits(d, rows, cols))
        return true;
    const int edge = d.border == lib_border_none ? 0 : 1;
    // One axis at a time: the view shrinks to what fits inside its border
    // (or, on a screen with no room for one, to the whole screen, the border
    // off it), then moves back until its far border line is on the screen.
    auto fit = [edge](auto& first, auto& last, int screen) {
        if (screen < 1)
            return false;
        const int side = screen - 2 * edge >= 1 ? edge : 0;
        const int room = screen - 2 * side;
        if (last - first + 1 > room)
            last = first + room - 1;
        int over = last + side - (screen - 1);
        if (over > 0) {
            first -= over;
            last -= over;
        }
        return true;
    };
    return fit(d.top, d.bottom, rows) && fit(d.left, d.right, cols);
}

// --- the help view -------------------------------------------------------------

namespace {

// How a key moves the view; the view is then clamped to the image.
enum class view_move : uint8_t { none, left, right, up, down, page_left, page_right, page_up,
                                 page_down, top, bottom, first_col, last_col, close };

struct view_key {
    uint8_t scan;
    view_move move;
};

// Extended keys: character code 0 (numeric keypad, standard services) or E0h
// (the separate cursor block of an enhanced keyboard), told apart by the scan code.
constexpr view_key view_keys[] = {
    {0x4B, view_move::left},      {0x4D, view_move::right},     {0x48, view_move::up},
    {0x50, view_move::down},      {0x73, view_move::page_left}, {0x74, view_move::page_right},
    {0x49, view_move::page_up},   {0x51, view_move::page_down}, {0x47, view_move::top},
    {0x4F, view_move::bottom},    {0x77, view_move::first_col}, {0x75, view_move::last_col},
};

view_move move_of(int ch, int scan)
{
    if (ch == 0x1B && scan == 0x01)
        return view_move::close;                       // Escape
    if (ch == 0x0D && (scan == 0x1C || scan == 0xE0))  // Enter, main or keypad
        return view_move::close;
    if (ch != 0x00 && ch != 0xE0)
        return view_move::none;
    for (const view_key& k : view_keys)
        if (k.scan == scan)
            return k.move;
    return view_move::none;
}

int clamp_to(int v, int high) { return v < 0 ? 0 : v > high ? high : v; }

// Writes the decoded cells into the window, a stretch of one attribute at a time.
void fill_window(pc::machine& m, const pc::cell* cells, int rows, int cols)
{
    char text[256];
    for (int r = 0; r < rows; r++) {
        const pc::cell* row = cells + size_t(r) * size_t(cols);
        for (int c = 0; c < cols;) {
            const uint8_t attr = row[c].attr;
            int n = 0;
            while (c + n < cols && n < int(sizeof text) - 1 && row[c + n].attr == attr) {
                // The window's writes end at a NUL; a NUL shows as a blank anyway.
                text[n] = row[c + n].ch ? char(row[c + n].ch) : ' ';
                n++;
            }
            text[n] = 0;
            window_put(m, r, c, n, text, pc::attr_foreground(attr), pc::attr_background(attr), 0);
            c += n;
        }
    }
}

border_record border_of(const library_screen& s)
{
    const screen_description& d = s.d;
    border_record b;
    if (d.border >= 0 && d.border <= 15)
        b.flags = uint16_t(d.border + 1);
    else if (d.border != lib_border_none)
        b.flags = border_custom;
    b.ch = uint8_t(d.border & 0xFF);
    b.attribute = pc::make_attr(d.border_fg, d.border_bg);
    if (s.title[0] == 0)
        return b;
    const uint8_t attr = pc::make_attr(d.title_fg, d.title_bg);
    switch (static_cast<lib_title>(d.title_position)) {
    case lib_title::top_centre: b.flags |= title_top_centre; break;
    case lib_title::top_right: b.flags |= title_top_right; break;
    case lib_title::top_left: b.flags |= title_top_left; break;
    case lib_title::bottom_centre: b.flags |= title_bottom_centre; break;
    case lib_title::bottom_right: b.flags |= title_bottom_right; break;
    case lib_title::bottom_left: b.flags |= title_bottom_left; break;
    default: return b;
    }
    b.top_title = b.bottom_title = s.title;
    b.top_title_attr = b.bottom_title_attr = attr;
    return b;
}

// Shows the loaded screen and runs its keys; false when it cannot be shown.
bool run_view(pc::machine& m, const library_screen& s, library_result& result)
{
    screen_description d = s.d;
    int mode = 0, columns = 0, page = 0;
    const int colour = get_video_mode(m, mode, columns, page);
    if (!library_view_on_screen(d, screen_rows(m), columns))
        return false;
    const int rows = d.image_rows, cols = d.image_cols;
    const pc::cell blank{' ', pc::make_attr(d.blank_fg, d.blank_bg)};
    const size_t count = size_t(rows) * size_t(cols);
    // The packed image gives its unpacked size in one word: an image of more
    // cells than that can describe is damaged, and would only cost gigabytes.
    if (count * 2 > 0xFFFF)
        return false;
    auto* cells = static_cast<pc::cell*>(m.allocate(count * sizeof(pc::cell)));
    if (!cells)
        return false;
    for (size_t i = 0; i < count; i++)
        cells[i] = blank;
    library_decode(s.packed, s.packed_length, cells, int(count));

    window* w = create_window(m, rows, cols, blank.attr);
    if (!w) {
        m.release(cells);
        return false;
    }
    set_window_option(m, w, 6, 1);
    select_window(m, w);
    fill_window(m, cells, rows, cols);
    m.release(cells);

    const location_record where{colour, page, d.top, d.left};
    const border_record border = border_of(s);
    const int view_rows = d.bottom - d.top + 1, view_cols = d.right - d.left + 1;
    const int last_row = rows - view_rows, last_col = cols - view_cols;
    int row = d.first_row, col = d.first_col;
    if (!show_window(m, w, where, view_rows, view_cols, row, col, border)) {
        destroy_window(m, w);
        return false;
    }
    select_window(m, w);
    for (;;) {
        int scan = 0;
        const int ch = read_key(m, scan);
        int r = row, c = col;
        switch (move_of(ch, scan)) {
        case view_move::none: continue;
        case view_move::left: c--; break;
        case view_move::right: c++; break;
        case view_move::up: r--; break;
        case view_move::down: r++; break;
        case view_move::page_left: c -= view_cols; break;
        case view_move::page_right: c += view_cols; break;
        case view_move::page_up: r -= view_rows; break;
        case view_move::page_down: r += view_rows; break;
        case view_move::top: r = 0; break;
        case view_move::bottom: r = last_row; break;
        case view_move::first_col: c = 0; break;
        case view_move::last_col: c = last_col; break;
        case view_move::close:
            result.ch = ch;
            result.scan = scan;
            hide_window(m, w);
            destroy_window(m, w);
            return true;
        }
        r = clamp_to(r, last_row);
        c = clamp_to(c, last_col);
        if (r == row && c == col)
            continue;
        row = r;
        col = c;
        show_window(m, w, where, view_rows, view_cols, row, col, border);
    }
}

}  // namespace

library_result* show_library_screen(pc::machine& m, const char* library, const char* name,
                                    const void* /*reserved*/, library_result* result,
                                    int /*flags*/)
{
    if (!library || !name || !result)
        return nullptr;
    library_screen s;
    if (!library_load(m, library, name, s))
        return nullptr;
    const bool shown = run_view(m, s, *result);
    library_release(m, s);
    return shown ? result : nullptr;
}

}  // namespace screen
