/*
 * Compares the cells captured from a tmux pane with a replayed screen, first as text and then
 * colour by colour. WaitForScreen repeats the capture until both agree, and runs the caller's cell
 * check only once the text matches.
 */
#include "tests/support/pane_compare.h"

namespace {

// PC attributes keep blue in bit 0 and red in bit 2, ANSI the other way round: blue 1 becomes 4
// and red 4 becomes 1, while green 2 stays.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The UTF-8 characters of a replay row.
std::vector<std::string> Chars(const std::string& row) {
  std::vector<std::string> out;
  for (size_t i = 0; i < row.size();) {
    // Bytes of the form 10xxxxxx continue a character, so the three bytes of a full block make one
    // entry.
    size_t n = 1;
    while (i + n < row.size() && (static_cast<unsigned char>(row[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(row.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string PaneText(const std::vector<std::vector<PaneCell>>& cells, int top, int left) {
  std::string text;
  // A pane smaller than the area gives shorter text, which then simply fails to match.
  for (int r = top; r < top + 25 && r < static_cast<int>(cells.size()); ++r) {
    for (int c = left; c < left + 80 && c < static_cast<int>(cells[r].size()); ++c)
      text += cells[r][c].glyph;
    text += '\n';
  }
  return text;
}

std::string ReplayText(const ReplayScreen& s) {
  std::string text;
  for (const std::string& row : s.rows) text += row + '\n';
  return text;
}

std::string ColourMismatch(const std::vector<std::vector<PaneCell>>& cells,
                           const ReplayScreen& want, bool sixteen) {
  for (int r = 1; r <= 25; ++r) {
    std::vector<std::string> glyphs = Chars(want.rows[r - 1]);
    for (int c = 1; c <= 80; ++c) {
      const PaneCell& got = cells[r - 1][c - 1];
      if (!got.known) continue;
      // Attribute 0x1e splits into foreground 14 and background 1. The wanted background is 4; the
      // foreground is 11 with sixteen colours, or 3 in bold with eight.
      int attr = want.Attr(r, c), fg = attr & 15, bg = (attr >> 4) & 7;
      int wantFg = kAnsi[fg & 7] + (sixteen && fg >= 8 ? 8 : 0), wantBg = kAnsi[bg];
      const std::string& g = glyphs[c - 1];
      // A blank shows no foreground and a full block no background, so a difference there cannot
      // be seen and is not reported.
      bool blank = g == " " || g == "\u00A0", solid = g == "█";
      std::string at = "row " + std::to_string(r) + " col " + std::to_string(c) + " '" + g + "': ";
      if (!blank && got.fg != wantFg)
        return at + "foreground " + std::to_string(got.fg) + " instead of " +
               std::to_string(wantFg);
      if (!blank && !sixteen && got.bold != (fg >= 8))
        return at + "bold " + std::to_string(got.bold);
      if (!solid && got.bg != wantBg)
        return at + "background " + std::to_string(got.bg) + " instead of " +
               std::to_string(wantBg);
      if (got.reverse) return at + "reverse video";
    }
  }
  return "";
}

std::string WaitForScreen(const TmuxPane& p, const ReplayScreen& want,
                          std::vector<std::vector<PaneCell>>& cells, const CellCheck& check,
                          int top, int left) {
  const std::string text = ReplayText(want);
  std::string wrong;
  TmuxWaitUntil(p, [&](const std::string&) {
    cells = TmuxCaptureCells(p);
    wrong = PaneText(cells, top, left) == text ? check(cells) : "the text differs";
    return wrong.empty();
  });
  return wrong;
}
