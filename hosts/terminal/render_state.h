// What the renderer keeps of the terminal and what it is given: the cells
// the terminal shows, the SGR state in force, the options, one frame to
// present; and the memory the cells live in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "pc/palette.h"
#include "pc/video.h"

namespace terminal {

// What one cell of the terminal shows, as far as the host knows.
enum class shown : uint8_t {
    unknown,  // never drawn: the terminal's own text (pc::never_drawn in the cells)
    known,    // drawn with ch and attr
    stale,    // drawn once, but the terminal may have lost it: drawn again
};

// All zero bytes: never drawn (so that cells nobody draws cost no memory, see
// untouched_allocator).
struct shown_cell {
    shown state = shown::unknown;
    uint8_t ch = 0;
    uint8_t attr = 0;
};

// An allocator whose memory starts as the system hands it over, zero bytes
// not yet touched (large blocks are mapped pages of their own), and whose
// elements made without a value are left so: a large screen costs memory
// only for the cells that are drawn.
void* untouched_memory(size_t bytes);
void release_untouched(void* p, size_t bytes) noexcept;

template <class T>
struct untouched_allocator {
    using value_type = T;
    untouched_allocator() = default;
    template <class U>
    untouched_allocator(const untouched_allocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(untouched_memory(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { release_untouched(p, n * sizeof(T)); }
    template <class U>
    void construct(U*) noexcept
    {
    }
    template <class U, class... A>
    void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
    template <class U>
    bool operator==(const untouched_allocator<U>&) const noexcept
    {
        return true;
    }
};

// The SGR state a terminal is in: colours (-1 the terminal's own) and the
// attributes set (a bit per SGR number below 16). A state the renderer
// cannot take apart (parameters it does not know) has opaque set and is
// always selected in full.
struct sgr_state {
    int16_t fg = -1, bg = -1;
    uint16_t flags = 0;
    int16_t opaque = -1;  // the attribute whose sequence it is, when opaque
    friend bool operator==(const sgr_state&, const sgr_state&) = default;
};

struct render_options {
    bool utf8 = true;  // glyphs as UTF-8, else plain ASCII stand-ins
    bool mono = false; // the monochrome adapter: no colours, bold/underline/reverse
    bool cursor_styles = true;  // the terminal takes cursor styles (not the Linux console)
};

struct render_state {
    int rows = 0, cols = 0;  // the terminal's size
    std::vector<shown_cell, untouched_allocator<shown_cell>> cells;
    // The cells of the last frame, and per row whether the terminal shows that
    // row of it in full (row_done 1; 2: a row of never_drawn cells, as in
    // never_row, which `last` does not hold): an unchanged row is passed
    // over with one compare. Rows start undone (0), their `last` untouched.
    std::vector<pc::cell, untouched_allocator<pc::cell>> last;
    std::vector<pc::cell> never_row;
    std::vector<uint8_t> row_done;
    int rows_undone = 0;  // rows whose row_done is 0
    // Per row, the columns the renderer drew in since its owner last took
    // them (from < 0: none), and the rows that have any; and a number that is
    // new at every render_init.
    struct span {
        int16_t from = -1, to = 0;
    };
    std::vector<span> touched;
    int touched_first = 0, touched_last = -1;
    unsigned generation = 0;
    int lowest_drawn = -1;    // the lowest row with a drawn cell (-1: none)
    int row = -1, col = -1;   // where the terminal's cursor stands (-1: not known)
    bool style_known = false; // the SGR state in force is `style`
    sgr_state style;
    // Per attribute, the state it is drawn in and its full sequence, for the
    // options of look_mono, each made when first needed.
    struct attr_look {
        sgr_state state;
        uint32_t blank = 0;  // what a blank shows in it
        bool ready = false;
    };
    mutable std::vector<attr_look> looks;
    int look_mono = -1;
    // The changes of a frame held back to be drawn in the cheapest order:
    // runs of changed cells in one row that take one style.
    struct run {
        int row, from, to;
        int attr;          // the style of its glyphs (-1: blanks only)
        uint8_t blank_attr; // for blanks only: the attribute of the first
    };
    run held[4];
    int held_count = 0;
    int cursor_visible = -1;  // -1 not known, 0 hidden, 1 shown
    int cursor_shape = 0;     // 0 the terminal's own, 1 block; -1 not known
};

// One picture to present.
struct frame {
    const pc::cell* cells = nullptr;  // rows x cols
    int rows = 0, cols = 0;
    int cursor_row = 0, cursor_col = 0;
    bool cursor_visible = true;
    int cursor_shape = 0;  // 0 the terminal's own (the normal cursor), 1 a block
    int scroll = 0;        // whole-screen scroll-ups since the last frame
    // Per row: 1 when it may differ from the last frame, else 0 (null: any row may).
    const uint8_t* written_rows = nullptr;
};

}  // namespace terminal
