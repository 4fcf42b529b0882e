// The renderer's styles (render_style.cpp): the sequence of an attribute,
// the state each attribute is drawn in, and the style a run is drawn in.
#pragma once
#include <cstddef>
#include <cstdint>

#include "hosts/terminal/render_state.h"

namespace terminal {

// The SGR sequence that selects the attribute's colours from scratch (out
// needs 40 bytes); returns its length. Each present sends only what differs
// from the colours in force, which leaves the terminal in the same state.
size_t render_style_sequence(uint8_t attr, bool mono, char* out);

// What a blank shows in the state: its background (the foreground in
// reverse video) and an underline.
uint32_t blank_look_of(const sgr_state& s);
// Forgets the states of the attributes (the options changed).
void reset_looks(render_state& st, bool mono);
// The state an attribute is drawn in, made when first asked for (make_look).
const render_state::attr_look& make_look(const render_state& st, uint8_t attr);
inline const render_state::attr_look& look(const render_state& st, uint8_t attr)
{
    const render_state::attr_look& l = st.looks[attr];
    return l.ready ? l : make_look(st, attr);
}

// The style a run is drawn in, as the state it leaves and the bytes that
// select it (none when the state in force will do). A run of glyphs takes
// their attribute's state; blanks only need what a blank shows, so the state
// in force does when it shows the same, and a change of background alone
// when that is the difference.
struct style_choice {
    sgr_state state;
    size_t len = 0;
    char seq[40];
};

void choose_style(const render_state& st, bool known, const sgr_state& cur, const render_state::run& run,
                  bool mono, style_choice& c);

}  // namespace terminal
