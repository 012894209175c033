// What a frame must cost at the least, worked out apart from the terminal writer: the
// floor no stream can go below that brings a terminal from what it shows to the next
// frame by writing cells in place (UTF-8 in the terminal's own character set; cursor
// moves absolute and relative, CR, LF, BS, tabs at the default stops, IND, RI and
// NEL; erases and the repeat code where the terminal has them). Streams that shift
// what is shown (scrolling, inserting or deleting cells or lines, scroll margins) or
// that set up state first (saved cursor positions, tab stops, other character sets)
// are outside it. Also: the minimum of colour codes for writing the changed cells in
// row-major order, and a sorter that tells what the bytes of a stream do.
#pragma once
#include <cstddef>
#include <string>

#include "frontends/terminal/output.h"

// Bytes of a frame by what they do.
struct StreamBytes {
  std::size_t glyphs = 0;   // printed characters of changed cells with text
  std::size_t blanks = 0;   // what makes changed blanks: spaces, erases, repeats of blanks
  std::size_t colours = 0;  // colour and attribute codes (and character set choices)
  std::size_t moves = 0;    // cursor moves, and unchanged cells written to get past them
  std::size_t other = 0;    // the cursor shown or hidden, modes, bells, anything else
  std::size_t Total() const { return glyphs + blanks + colours + moves + other; }
  StreamBytes& operator+=(const StreamBytes& o);
};

// The floor of the change from `before` (what the terminal shows, with its cursor and
// colours; shownValid false: nothing is known) to `next` on a terminal with `caps`,
// by kind of byte:
//   glyphs: the UTF-8 bytes of every changed cell with text, where a run of one glyph
//     may be a repeat code instead;
//   colours: a code for each foreground and background the changed cells need that
//     the terminal's colours are not already, at their shortest (CSI, a parameter of
//     two digits for each colour, one code carrying at most one of each);
//   blanks: for each background, either every changed blank written (a byte each, or
//     a repeat code for a stretch) or at least one erase (3 bytes);
//   moves: for each changed cell with text, the cheapest way to it from where the
//     cursor can be at the least (the start, or just after any changed cell written),
//     over the shortest move codes and the bytes of cells written on the way; and to
//     the visible cursor at the end;
//   other: showing or hiding the cursor, and clearing around a centred screen.
// Each kind counts bytes no other kind counts, so their sum is a floor too.
StreamBytes ByteFloor(const TermState& before, const TermFrame& next, const TermCaps& caps);

// The fewest bytes of colour codes for writing the changed cells in row-major order
// from the terminal's colours in `before`: each cell with text needs its foreground,
// each cell but a full block its background, and a code may set what a later cell
// needs.
std::size_t RowMajorColourBytes(const TermState& before, const TermFrame& next,
                                const TermCaps& caps);

// Follows one terminal's cursor through its stream, frame after frame, and sorts each
// frame's bytes by what they do (a printed character by the cell it lands on).
class StreamSorter {
 public:
  explicit StreamSorter(const TermCaps& caps) : caps_(caps) {}
  // The frame's bytes; `before` says what the terminal showed, `next` what it shows now.
  StreamBytes Sort(const std::string& bytes, const TermState& before, const TermFrame& next);

 private:
  TermCaps caps_;
  int row_ = -1, col_ = -1;  // terminal cursor, 0-based; -1 unknown
  bool pending_ = false;     // just wrote the last column
  int savedRow_ = -1, savedCol_ = -1;
};
