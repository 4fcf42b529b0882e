// The renderer of the terminal host: the cells of video memory in, the bytes
// that make a terminal show them out. Pure: it keeps what the terminal shows
// in a render_state and emits only the difference (cursor moves, colour
// changes, glyphs), so an unchanged screen costs nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/terminal/render_cursor.h"
#include "hosts/terminal/render_state.h"
#include "hosts/terminal/render_style.h"
#include "pc/video.h"

namespace terminal {

void render_init(render_state& st, int rows, int cols);

// The terminal may have lost what was drawn (after a stop and continue, or a
// change of size): drawn cells are drawn again, cursor and colours re-sent.
void render_invalidate(render_state& st);

// Appends to out the bytes that make the terminal show the frame and records
// the result in st. Rows and columns beyond the terminal's size are cut.
// A cell in pc::never_drawn leaves the terminal's own text where the host has
// not drawn and shows a blank in the terminal's colours where it has; every
// other cell shows what it holds. The work done is in proportion to the rows
// that changed since the last frame (those written_rows names, when given).
void render_frame(render_state& st, const frame& f, const render_options& o, std::string& out);

// Scrolls the terminal up n rows with its own scrolling (new lines at the
// bottom, earlier text moving up with its history) and records it in st.
void render_scroll(render_state& st, int n, std::string& out);

// Resets colours to the terminal's default (SGR 0), recording it.
void render_plain(render_state& st, std::string& out);

// Gives the terminal its own cursor style back when a frame asked for
// another, recording it.
void render_own_cursor_style(render_state& st, std::string& out);

// The bytes that show one code page 437 character.
size_t render_glyph(uint8_t ch, bool utf8, char* out);

// True when the cell shows nothing but the terminal's own colours: a blank
// (or the never-drawn value) in 07h.
bool render_is_plain_blank(const pc::cell& c);

}  // namespace terminal
