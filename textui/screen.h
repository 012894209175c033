// Drawing on the BIOS text screen in the game's 1-based coordinates (a row past the
// last one hides the cursor). Writing text sets only the foreground, so it lands on
// whatever background a cell has; a background of -1 stands for the one at the
// top-left corner. Strings are code page 866.
#pragma once
#include <cstdint>

void curset(int row, int col);
// The cursor out of sight on row 26, where the program leaves it while it waits.
void ParkCursor();
void putca(char c, int colour);
void putsa(const char* s, int colour);
void prtat(int row, int col, const char* s, int colour);
void prtctr(int row, int left, int width, const char* s, int colour);
void zclr(int top, int left, int bottom, int right, int background);
void clrrows(int first, int last, int background);
void clrscr(int background);
// What modscreen changes in every cell of its rectangle, keeping the character and the
// other half of the attribute. A background colour of -1 is the top-left corner's.
enum class CellPart : int { kBackground = 0, kForeground = 1 };
void modscreen(CellPart part, int top, int left, int bottom, int right, int colour);
void setfg(int colour);
void setbg(int colour);
int getfg(int row, int col);

// Lines of a frame.
enum BoxStyle : int { kBoxDouble = 0, kBoxSingle = 1 };
// Lines of a separator across a frame, and the ends that join it to the frame.
enum LineStyle : int {
  kLineDouble = 0,          // a double line ending on a double frame
  kLineSingle = 1,          // a single line ending on a single frame
  kLineSingleOnDouble = 2,  // a single line ending on a double frame
};
// columns: n positions of column lines (up to eight; further ones reuse the eighth),
// under a heading of two rows between a double and a single rule.
void box(BoxStyle style, int colour, int top, int left, int bottom, int right, int n = 0,
         const int* columns = nullptr);
void hsep(LineStyle style, int row, int left, int right, int colour);
void vsep(LineStyle style, int col, int top, int bottom, int colour);
// Which way scrrect copies the cells of a rectangle (RectBytes of them): from the screen
// into buffer, or from buffer back onto the screen.
enum class RectCopy : int { kSave = 0, kRestore = 1 };
void scrrect(int top, int left, int bottom, int right, RectCopy copy, uint8_t* buffer);
// popwin kOpen saves the rectangle into buffer, clears it and frames it with a double
// box in colour; kClose (the same rectangle and buffer) puts back what it covered. The
// input focus learns of either.
enum class WindowStep : int { kOpen = 0, kClose = 1 };
void popwin(WindowStep step, int top, int left, int bottom, int right, uint8_t* buffer, int colour);

// Bytes a saved rectangle needs.
constexpr int RectBytes(int top, int left, int bottom, int right) {
  return 2 * (bottom - top + 1) * (right - left + 1);
}

// Line characters of the boxes and separators.
namespace line {
inline constexpr char kDoubleV = '\xBA', kDoubleH = '\xCD', kSingleV = '\xB3', kSingleH = '\xC4';
inline constexpr char kCross = '\xC5';  // a table's header rule crossing a column line
}  // namespace line
