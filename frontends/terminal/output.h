// The terminal writer: turns the PC text screen (or a CGA picture) into terminal
// cells and sends only what changed since the last flush, with the shortest cursor
// moves and the fewest colour codes. Pure functions over plain records: no terminal
// is touched here, so every byte the writer produces can be checked in tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "textui/pc.h"

// What the terminal can show, as far as the writer needs it.
struct TermCaps {
  int colours = 16;         // >= 16: bright colours as SGR 90-97/100-107; 8: bright
                            // foreground as bold; < 8: monochrome (see MonoCell)
  bool trueColour = false;  // 24-bit SGR colours (used for pictures only)
  bool bce = true;          // erasing fills with the current background
  bool ech = false;         // CSI n X erases n cells (used only with bce)
  bool repeat = false;      // CSI n b writes the glyph just written n times more
  bool dim = false;         // SGR 2 shows dim text (monochrome only)
  bool tabs = false;        // tab stops every eight columns (HT moves to the next)
  // The terminal's size; the 80x25 screen stands centred in it, the rest of the
  // terminal in its default colours.
  int rows = kScreenRows;
  int cols = kScreenCols;
  // Writing the last column: with automatic margins the cursor moves on, at once
  // unless the terminal defers the wrap to the next character. Where it moves on at
  // once, the bottom-right cell would scroll the screen, so it is written with the
  // margins off, or one column early and pushed into place by an insert, or not at all.
  bool autoMargin = true;
  bool lateWrap = true;
  std::string marginsOff, marginsOn;  // both or neither
  std::string insertChar;             // inserts one blank at the cursor
  std::string insertOn, insertOff;    // insert mode, both or neither
  std::string hideCursor = "\x1b[?25l";
  std::string showCursor = "\x1b[?25h";
};

// A colour of a terminal cell: 0..15 a PC colour, or kRgb | 0xRRGGBB.
inline constexpr uint32_t kRgb = 0x1000000;

struct TermCell {
  char32_t glyph = U' ';
  uint32_t fg = 7;
  uint32_t bg = 0;
};

// One picture of the whole 80x25 area, with the place of the visible cursor
// (row -1: the cursor is hidden).
struct TermFrame {
  TermCell cells[kScreenRows][kScreenCols];
  int cursorRow = -1;
  int cursorCol = 0;
};

// Colours of the writer's state that are not PC colours.
inline constexpr uint32_t kColourUnknown = 0xFFFFFFFF;  // nothing known: reset first
inline constexpr uint32_t kColourDefault = 0xFFFFFFFE;  // the terminal's own, after a reset

// The writer's memory of the terminal between flushes.
struct TermState {
  TermCell shown[kScreenRows][kScreenCols];
  bool shownValid = false;  // false: the next flush clears and redraws everything
  int row = -1;             // terminal cursor, -1 unknown
  int col = -1;             // kScreenCols: just wrote the last column (wrap pending)
  uint32_t fg = kColourUnknown;
  uint32_t bg = kColourUnknown;
  bool bold = false;     // bold on (bright foreground on 8 colours, or no colours)
  bool reverse = false;  // reverse video on (no colours)
  int cursorShown = -1;  // -1 unknown, 0 hidden, 1 shown
};

// The text screen as the PC showed it: code page 866 glyphs, foreground 0..15,
// background 0..7 (the blink bit is ignored). The cursor is hidden below row 25.
TermFrame FrameFromText(const TextScreen& s);

// The 320x200 mode-4 image (two banks of 8192 bytes: even lines, then odd lines; 80
// bytes a line, leftmost pixel in the top bits) as 80x25 half-block cells: upper half
// in the foreground, lower half in the background, each the most frequent pixel of
// its 4x4 block in the default palette (black, light cyan, light magenta, white), or
// the block's mean colour on a 24-bit terminal.
TermFrame FrameFromCga(const uint8_t* image, const TermCaps& caps);

// Rows as bits, row 0 the lowest.
inline constexpr uint32_t kAllRows = (1u << kScreenRows) - 1;

// The bytes that bring the terminal from `st` to `next`; updates `st`. Only the rows
// in `rows` are looked at: the caller knows the others have not changed since the
// last flush (all are, when nothing is known of the terminal).
std::string DiffFrame(TermState& st, const TermFrame& next, const TermCaps& caps,
                      uint32_t rows = kAllRows);

// The same for a picture: what is drawn anew is drawn colour by colour, as a
// picture's few colours in many small patches need far fewer codes so than row by
// row (on a terminal with too many of them for that, row by row).
std::string DiffPicture(TermState& st, const TermFrame& next, const TermCaps& caps);

// The buffers a flush tries its ways in (writer_scratch.h). DiffFrame and DiffPicture
// on a bare TermState take fresh ones for each call; a TextWriter keeps its own.
struct WriterScratch;
struct ScratchFree {
  void operator()(WriterScratch* s) const;
};

// The writer fed from the text screen: it keeps the screen it last sent, so that a
// flush compares the code page rows byte for byte and turns into terminal cells, and
// compares with what the terminal shows, only the rows that changed. An unchanged
// screen costs a comparison of 4000 bytes.
struct TextWriter {
  TermState term;
  TextScreen sent;  // the screen of the last flush, where term.shownValid
  TermFrame frame;  // its cells as the terminal's
  std::string out;  // the bytes of the last flush, kept for its storage
  std::unique_ptr<WriterScratch, ScratchFree> scratch;  // made at the first flush
};
// The bytes of the flush, valid until the next flush with `w`.
const std::string& FlushText(TextWriter& w, const TextScreen& s, const TermCaps& caps);
// A picture sent by the writer, in its own buffers (see DiffPicture).
std::string DiffPicture(TextWriter& w, const TermFrame& next, const TermCaps& caps);

// The shortest cursor movement from (row0, col0) to (row1, col1) of the 80x25 screen
// (placed in the terminal as `caps` says); row0 -1 when the position is unknown.
std::string CursorMove(int row0, int col0, int row1, int col1, const TermCaps& caps = TermCaps{});

// Where the 80x25 screen stands in the terminal: its first row and column (0-based).
int ScreenTop(const TermCaps& caps);
int ScreenLeft(const TermCaps& caps);

// A cell as a terminal without colours shows it: each PC attribute judged by the
// brightness of its text against its background. Text darker than its background is
// reverse video (foreground 7, background 7); otherwise the brightest texts are bold
// (foreground 15), the darkest dim (foreground 8, where the terminal has dim) and
// the rest plain (foreground 7), on background 0. Text in its background's colour
// stays invisible.
TermCell MonoCell(TermCell c, bool dim);
