// The help library writer: source parsing, run-length packing with markers
// that stay clear of the content, and the file layout (header, the chain of
// directory entries, the screen records), zeros in every field nobody reads.
#include "tools/hlp_writer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "pc/cp437.h"
#include "screen/library.h"

namespace hlp {

namespace {

// Turns the text of a screen source into cells and window settings, and writes a list of such
// screens as one library file. parse_source passes lines to the parser, where head_line fills in
// settings until the body starts and body_line then adds one image row per line. write_library
// lays down the header, the directory entries and the records with their packed images, and fills
// in the links last, when the offsets are known. The put helpers store low bytes first and
// overwrite bytes that must already exist, so the buffer is resized before they are called.
void put_word(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// The low word goes first, so 0x12345678 is stored as 78 56 34 12.
void put_long(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    put_word(b, at, v & 0xFFFF);
    put_word(b, at + 2, v >> 16);
}

// A length byte, then the characters with no terminator. Nothing is checked here: the caller makes
// sure that the name fits its field.
void put_name(std::vector<uint8_t>& b, size_t at, const std::string& name)
{
    b[at] = uint8_t(name.size());
    std::memcpy(b.data() + at + 1, name.data(), name.size());
}

// Marker candidates: bytes no cell shows first, then the least used.
void choose_markers(const std::vector<pc::cell>& cells, uint8_t& attr_marker, uint8_t& run_marker)
{
    // Only characters are counted, not attributes, because just the characters stand bare in the
    // token stream.
    std::array<size_t, 256> uses{};
    for (const pc::cell& c : cells)
        uses[c.ch]++;
    std::array<int, 256> order{};
    for (int i = 0; i < 256; i++)
        order[size_t(i)] = i;
    // The stable sort keeps equal counts in byte order, so the same image gives the same markers
    // each time. An image that shows neither byte 0 nor byte 1 gets 0 and 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return uses[size_t(a)] < uses[size_t(b)]; });
    attr_marker = uint8_t(order[0]);
    run_marker = uint8_t(order[1]);
}

}  // namespace

std::vector<uint8_t> pack_image(const std::vector<pc::cell>& cells, pc::cell blank)
{
    uint8_t attr_marker = 0, run_marker = 0;
    choose_markers(cells, attr_marker, run_marker);
    std::vector<uint8_t> out(screen::lib_packed_header);
    out[0] = attr_marker;
    out[1] = run_marker;
    // The size is in bytes, two per cell, and includes the trailing blanks dropped below. It must
    // fit a word, which write_library checks before it calls this.
    put_word(out, 2, uint32_t(cells.size() * 2));

    // An image of nothing but blanks ends with last at 0 and an empty token stream.
    size_t last = cells.size();
    while (last > 0 && cells[last - 1] == blank)
        last--;
    uint8_t attr = 0;  // the reader's current attribute starts at 0
    for (size_t i = 0; i < last;) {
        const pc::cell c = cells[i];
        // The attribute is written only when it changes, and ahead of the characters it applies
        // to. A run compares whole cells, so it cannot reach across such a change.
        if (c.attr != attr) {
            out.push_back(attr_marker);
            out.push_back(c.attr);
            attr = c.attr;
        }
        // The run length is capped at 0xFFFF because the count is stored in two bytes.
        size_t n = 1;
        while (i + n < last && n < 0xFFFF && cells[i + n] == c)
            n++;
        // A run costs four bytes; a character equal to a marker must be one.
        if (n >= 5 || c.ch == attr_marker || c.ch == run_marker) {
            // Six cells of 'A' become the run marker, 06 00 and 'A'. A single cell that shows a
            // marker byte becomes the marker, 01 00 and that byte.
            out.push_back(run_marker);
            out.push_back(uint8_t(n));
            out.push_back(uint8_t(n >> 8));
            out.push_back(c.ch);
        } else {
            // Up to four equal cells are cheaper or no dearer as plain characters.
            out.insert(out.end(), n, c.ch);
        }
        i += n;
    }
    return out;
}

bool write_library(const std::vector<screen_source>& screens, std::vector<uint8_t>& out,
                   std::string& error)
{
    using namespace screen;
    out.assign(library_header_size, 0);
    std::memcpy(out.data(), library_signature, library_signature_length);
    put_word(out, lib_header_version, library_version);
    // The first entry follows the header directly; 0 stands for an empty directory.
    put_long(out, lib_header_first_entry, screens.empty() ? 0 : uint32_t(library_header_size));

    // Offsets are kept rather than pointers, since the buffer moves as it grows. Both lists run
    // parallel to screens.
    std::vector<size_t> entry_at, record_at;
    for (const screen_source& s : screens) {
        // One byte of the field is taken by the length that put_name writes.
        if (s.name.size() > library_name_field - 1) {
            error = s.name + ": the name is longer than " +
                    std::to_string(library_name_field - 1) + " characters";
            return false;
        }
        if (s.description.size() > 0xFFFF) {
            error = s.name + ": the description is too long";
            return false;
        }
        entry_at.push_back(out.size());
        // The new bytes are zero, so the links and the unused end of the name field stay zero
        // until something is written there.
        out.resize(out.size() + library_entry_size);
        put_name(out, entry_at.back() + lib_entry_name, s.name);
        put_word(out, entry_at.back() + lib_entry_text_length, uint32_t(s.description.size()));
        out.insert(out.end(), s.description.begin(), s.description.end());
    }
    for (size_t i = 0; i < screens.size(); i++) {
        const screen_source& s = screens[i];
        // Rows and columns are tested first, so no negative value reaches the casts. The image
        // size must fit a word: 32767 cells make 65534 bytes, one more cell makes 65536.
        if (s.rows < 1 || s.cols < 1 || s.cells.size() != size_t(s.rows) * size_t(s.cols) ||
            s.cells.size() * 2 > 0xFFFF) {
            error = s.name + ": the image must have 1 to 32767 cells";
            return false;
        }
        // The same two colours go into the record below, so the cells left out by pack_image can
        // be restored from them.
        pc::cell blank{' ', pc::make_attr(s.fg, s.bg)};
        std::vector<uint8_t> packed = pack_image(s.cells, blank);
        // Packing can make an image larger. When the attribute changes at each cell, a cell costs
        // three bytes, so 30000 cells take about 90000 bytes although their unpacked 60000 would
        // fit.
        if (packed.size() > 0xFFFF || s.title.size() > 0xFFFF) {
            error = s.name + ": the packed image or the title is too long";
            return false;
        }
        size_t at = out.size();
        record_at.push_back(at);
        out.resize(at + library_record_size);
        put_word(out, at + lib_rec_header_length, library_record_size);
        put_name(out, at + lib_rec_name, s.name);
        const std::pair<size_t, int> words[] = {
            {lib_rec_top, s.top},
            {lib_rec_left, s.left},
            {lib_rec_bottom, s.bottom},
            {lib_rec_right, s.right},
            {lib_rec_first_row, s.first_row},
            {lib_rec_first_col, s.first_col},
            {lib_rec_blank_fg, s.fg},
            {lib_rec_blank_bg, s.bg},
            {lib_rec_border, s.border},
            {lib_rec_border_fg, s.border_fg},
            {lib_rec_border_bg, s.border_bg},
            {lib_rec_title_position, s.title_position},
            {lib_rec_title_fg, s.title_fg},
            {lib_rec_title_bg, s.title_bg},
            {lib_rec_image_rows, s.rows},
            {lib_rec_image_cols, s.cols},
            {lib_rec_title_length, int(s.title.size())},
            {lib_rec_packed_length, int(packed.size())},
        };
        // Each value is cut to its low 16 bits, so the fields must hold values that a word can
        // take.
        for (auto [field, value] : words)
            put_word(out, at + field, uint32_t(value) & 0xFFFF);
        // The packed image and then the title follow the record without a gap; their lengths in
        // the record tell where each ends.
        out.insert(out.end(), packed.begin(), packed.end());
        out.insert(out.end(), s.title.begin(), s.title.end());
    }
    // The links wait until now because the records come after all the entries. With two screens
    // the first entry points to the second, and the second has 0 as its next link.
    for (size_t i = 0; i < screens.size(); i++) {
        put_long(out, entry_at[i] + lib_entry_record, uint32_t(record_at[i]));
        put_long(out, entry_at[i] + lib_entry_next,
                 i + 1 < screens.size() ? uint32_t(entry_at[i + 1]) : 0);
    }
    return true;
}

// --- sources -----------------------------------------------------------------

namespace {

// Works directly on the caller's screen and error string, so after a failure the screen holds what
// was read up to that line. The styles collected from the head serve the whole body.
struct parser {
    screen_source& s;
    std::string& error;
    int line_no = 0;
    std::map<char, uint8_t> styles{};

    // Returns false in every case, so a caller can report and leave in one statement.
    bool fail(const std::string& why)
    {
        error = "line " + std::to_string(line_no) + ": " + why;
        return false;
    }

    // UTF-8 text to code page 437.
    bool to_cp437(const std::string& text, std::string& out)
    {
        // Clearing first lets body_line reuse one string for each stretch of text.
        out.clear();
        const auto* p = reinterpret_cast<const uint8_t*>(text.data());
        size_t n = text.size();
        for (size_t i = 0; i < n;) {
            char32_t cp = 0;
            int len = pc::utf8_decode(p + i, n - i, cp);
            uint8_t byte = 0;
            if (len <= 0)
                return fail("text that is not UTF-8");
            if (!pc::unicode_to_cp437(cp, byte))
                return fail("a character that code page 437 does not have");
            out.push_back(char(byte));
            i += size_t(len);
        }
        return true;
    }

    // The whole word must be a decimal number in the range: "12x" fails because strtol stops at
    // the x. A number too large for long is clamped by strtol and then fails the range check. out
    // is left alone on failure.
    static bool number(const std::string& word, int low, int high, int& out)
    {
        if (word.empty())
            return false;
        char* end = nullptr;
        long v = std::strtol(word.c_str(), &end, 10);
        if (*end || v < low || v > high)
            return false;
        out = int(v);
        return true;
    }

    // A missing word reads as empty and is refused by number, so "view 3 4" fails at its third
    // value.
    bool numbers(std::istringstream& in, std::initializer_list<int*> outs, int low, int high)
    {
        for (int* o : outs) {
            std::string w;
            in >> w;
            if (!number(w, low, high, *o))
                return fail("expected a number from " + std::to_string(low) + " to " +
                            std::to_string(high));
        }
        return true;
    }

    bool colours(std::istringstream& in, int& fg, int& bg) { return numbers(in, {&fg, &bg}, 0, 15); }

    // Takes what the earlier reads left on the line. Only leading blanks go; trailing ones stay
    // and count as part of the text.
    static std::string rest_of(std::istringstream& in)
    {
        std::string r;
        std::getline(in, r);
        size_t a = r.find_first_not_of(" \t");
        return a == std::string::npos ? "" : r.substr(a);
    }

    // Handles one line of the head and sets body when the image rows start. Blank lines and
    // comments succeed without effect, and a repeated keyword overwrites the earlier values.
    bool head_line(const std::string& line, bool& body)
    {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key.empty() || key[0] == '#')
            return true;
        if (key == "body") {
            body = true;
            return true;
        }
        // The name is one word and is kept byte for byte, without the code page conversion that
        // the description gets.
        if (key == "name") {
            in >> s.name;
            return !s.name.empty() || fail("name needs a value");
        }
        if (key == "description")
            return to_cp437(rest_of(in), s.description);
        if (key == "view")
            return numbers(in, {&s.top, &s.left, &s.bottom, &s.right}, 1, 255);
        if (key == "start")
            return numbers(in, {&s.first_row, &s.first_col}, 1, 32767);
        if (key == "width")
            return numbers(in, {&s.cols}, 1, 255);
        if (key == "colour")
            return colours(in, s.fg, s.bg);
        // The two colours are read after any kind of border, so they must be given after "none"
        // too.
        if (key == "border") {
            std::string kind;
            in >> kind;
            if (kind == "none") {
                s.border = screen::lib_border_none;
            } else if (kind == "char") {
                std::string typed, c;
                in >> typed;
                if (!to_cp437(typed, c))
                    return false;
                if (c.size() != 1)
                    return fail("border char takes one character");
                // Values 0-15 and 255 mean box styles and no border: the
                // character goes in the low byte of a larger value then.
                uint8_t b = uint8_t(c[0]);
                // Byte 4 would read as box style 4, so it is stored as 0x104; 'X' is clear of the
                // special values and stays 0x58.
                s.border = b <= 15 || b == 255 ? 0x100 | b : b;
            } else if (!number(kind, 0, 15, s.border)) {
                return fail("border is a box style 0-15, none or char X");
            }
            return colours(in, s.border_fg, s.border_bg);
        }
        if (key == "title") {
            static constexpr const char* positions[] = {"top-centre",    "top-right",
                                                        "top-left",      "bottom-centre",
                                                        "bottom-right",  "bottom-left"};
            std::string where;
            in >> where;
            // No colours or text are needed after "none".
            if (where == "none") {
                s.title_position = 255;
                s.title.clear();
                return true;
            }
            // The index in the table is the value stored in the file: top-centre gives 0,
            // bottom-centre 3. Reordering the names would change what gets written.
            auto* p = std::find_if(std::begin(positions), std::end(positions),
                                   [&](const char* n) { return where == n; });
            if (p == std::end(positions))
                return fail("unknown title position " + where);
            s.title_position = int(p - std::begin(positions));
            if (!colours(in, s.title_fg, s.title_bg))
                return false;
            std::string text = rest_of(in);
            // The length check keeps a lone quote from counting as both the opening and the
            // closing one. Only the outer pair is cut off, so quotes inside the text stay.
            if (text.size() < 2 || text.front() != '"' || text.back() != '"')
                return fail("the title text goes in double quotes");
            return to_cp437(text.substr(1, text.size() - 2), s.title);
        }
        if (key == "style") {
            std::string letter;
            in >> letter;
            // The test counts bytes, so a letter outside ASCII is refused too. The braces are
            // excluded because "{{" is already the escape and "}" ends a mark.
            if (letter.size() != 1 || letter[0] == '{' || letter[0] == '}')
                return fail("a style is named by one letter");
            int fg = 0, bg = 0;
            if (!colours(in, fg, bg))
                return false;
            styles[letter[0]] = pc::make_attr(fg, bg);
            return true;
        }
        return fail("unknown keyword " + key);
    }

    bool body_line(const std::string& line)
    {
        // Worked out for each body line, when the head is complete, so "colour" may come before or
        // after the styles in the head.
        const uint8_t plain = pc::make_attr(s.fg, s.bg);
        uint8_t attr = plain;
        std::vector<pc::cell> row;
        std::string text;
        for (size_t i = 0; i < line.size();) {
            // The doubled brace must be tested first, or it would be taken for the start of a
            // mark.
            if (line[i] == '{' && i + 1 < line.size() && line[i + 1] == '{') {
                row.push_back({'{', attr});
                i += 2;
                continue;
            }
            if (line[i] == '{') {
                size_t close = line.find('}', i);
                if (close == std::string::npos)
                    return fail("a { without its }");
                std::string mark = line.substr(i + 1, close - i - 1);
                if (mark.empty()) {
                    attr = plain;
                } else {
                    // A mark longer than one character cannot match a style and is reported as
                    // unknown.
                    auto st = mark.size() == 1 ? styles.find(mark[0]) : styles.end();
                    if (st == styles.end())
                        return fail("unknown style {" + mark + "}");
                    attr = st->second;
                }
                i = close + 1;
                continue;
            }
            // Cutting at the next brace cannot split a character, because the bytes of a
            // multi-byte UTF-8 sequence are all above 0x7F.
            size_t next = line.find('{', i);
            if (next == std::string::npos)
                next = line.size();
            if (!to_cp437(line.substr(i, next - i), text))
                return false;
            for (char c : text)
                row.push_back({uint8_t(c), attr});
            i = next;
        }
        // The row counts cells, not bytes, and marks add none: "{h}Hi{} x" is four columns wide.
        if (int(row.size()) > s.cols)
            return fail("the line has " + std::to_string(row.size()) +
                        " columns, the image " + std::to_string(s.cols));
        // The padding takes the text colour whatever style the line ended in, so it equals the
        // blank cell, and pack_image can drop it at the end of the image.
        row.resize(size_t(s.cols), pc::cell{' ', plain});
        // Adding exactly cols cells with each row keeps the cell count at rows times cols, which
        // write_library insists on.
        s.cells.insert(s.cells.end(), row.begin(), row.end());
        s.rows++;
        return true;
    }
};

}  // namespace

bool parse_source(const std::string& text, screen_source& out, std::string& error)
{
    out = screen_source{};
    parser p{out, error};
    std::istringstream in(text);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        p.line_no++;
        // A line from a file with CR LF endings still carries its CR here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!body) {
            if (!p.head_line(line, body))
                return false;
            // body_line measures rows against the width, and the errors after the loop start with
            // the name, so both must be known by now.
            if (body && (out.name.empty() || out.cols == 0))
                return p.fail("name and width come before the body");
            continue;
        }
        if (!p.body_line(line))
            return false;
    }
    if (!body)
        return p.fail("no body");
    // Both ends of the view count: 3 4 21 77 is 19 rows by 74 columns. A 30-row image may then
    // start at row 12 at most, as 30 - 19 + 1 = 12. An empty body has no rows and fails here.
    int view_rows = out.bottom - out.top + 1, view_cols = out.right - out.left + 1;
    if (view_rows < 1 || view_cols < 1 || view_rows > out.rows || view_cols > out.cols ||
        out.first_row > out.rows - view_rows + 1 || out.first_col > out.cols - view_cols + 1) {
        error = out.name + ": the view does not fit the image (" + std::to_string(out.rows) +
                " x " + std::to_string(out.cols) + ")";
        return false;
    }
    // The help must open on the smallest screen it runs on; the viewer
    // refuses a view that leaves the screen.
    if (out.bottom > smallest_screen_rows || out.right > smallest_screen_cols) {
        error = out.name + ": the view does not fit a screen of " +
                std::to_string(smallest_screen_rows) + " x " + std::to_string(smallest_screen_cols);
        return false;
    }
    return true;
}

}  // namespace hlp
