// Colour codes: the SGR sequence that makes the terminal's pen show a cell, on
// 16, 8 or no colours and in 24-bit colour, and how a terminal without colours
// shows the PC's attributes.
#include "frontends/terminal/output.h"
#include "frontends/terminal/writer_parts.h"

using namespace termout;

namespace {

int Luma(uint32_t colour) {
  uint32_t rgb = colour & kRgb ? colour & 0xFFFFFF : kPcRgb[colour & 15];
  return static_cast<int>((299 * (rgb >> 16) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF)) /
                          1000);
}

// SGR colour numbers run red, green, yellow, blue... where the PC's run blue, green,
// cyan, red...
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
int Ansi(uint32_t pc) { return kAnsi[pc & 7]; }

// The parameters of a code being appended to `out`, from `begin` on.
struct Params {
  std::string& out;
  std::size_t begin;
  bool Empty() const { return out.size() == begin; }
  void Add(int n) {
    if (!Empty()) out += ';';
    AppendNumber(n, out);
  }
  void Rgb(int selector, uint32_t rgb) {
    Add(selector);
    Add(2);
    Add(static_cast<int>((rgb >> 16) & 0xFF));
    Add(static_cast<int>((rgb >> 8) & 0xFF));
    Add(static_cast<int>(rgb & 0xFF));
  }
};

}  // namespace

namespace termout {

// Appends the colour code that makes the pen show the cell; nothing when it already
// does. Where a code is sent anyway for a cell that shows only one of its colours, it
// also sets the other for the cell written after it (`ahead`, on the same background
// or in the same foreground), which then needs no code of its own.
void AppendSgr(Pen& st, const TermCell& cell, const TermCaps& caps, std::string& out,
               const TermCell* ahead) {
  bool needFg = !Blank(cell.glyph);
  bool needBg = !Solid(cell.glyph);
  const std::size_t start = out.size();
  out += "\x1b[";
  Params p{out, start + 2};
  if (st.fg == kColourUnknown || st.bg == kColourUnknown) {
    out += '0';
    st.fg = st.bg = kColourDefault;
    st.bold = st.reverse = false;
  }
  if (caps.colours < 8) {
    // Intensity lives in fg (15 bold, 8 dim, 7 plain), reverse video in bg (7).
    // Reverse video turns even a blank light, so it is set for every cell.
    uint32_t was = st.fg == kColourDefault ? 7 : st.fg;
    if (needFg && cell.fg != was) {
      if (was != 7) p.Add(22);
      if (cell.fg == 15) p.Add(1);
      if (cell.fg == 8) p.Add(2);
      st.fg = cell.fg;
      st.bold = cell.fg == 15;
    }
    bool reverse = cell.bg == 7;
    if (reverse != st.reverse) p.Add(reverse ? 7 : 27);
    st.bg = cell.bg;
    st.reverse = reverse;
  } else {
    if (needFg && cell.fg != st.fg) {
      if (cell.fg & kRgb) {
        p.Rgb(38, cell.fg);
      } else if (caps.colours >= 16) {
        p.Add((cell.fg < 8 ? 30 : 90) + Ansi(cell.fg));
      } else {
        bool bold = cell.fg >= 8;
        if (bold != st.bold) p.Add(bold ? 1 : 22);
        st.bold = bold;
        bool sameBase = !(st.fg & kRgb) && st.fg < 16 && (st.fg & 7) == (cell.fg & 7);
        if (!sameBase) p.Add(30 + Ansi(cell.fg));
      }
      st.fg = cell.fg;
    }
    if (needBg && cell.bg != st.bg) {
      if (cell.bg & kRgb) p.Rgb(48, cell.bg);
      else p.Add((cell.bg < 8 ? 40 : 100) + Ansi(cell.bg));
      st.bg = cell.bg;
    }
    if (!p.Empty() && ahead && caps.colours >= 16) {
      if (!needFg && !Blank(ahead->glyph) && ahead->bg == cell.bg && ahead->fg != st.fg &&
          !(ahead->fg & kRgb)) {
        p.Add((ahead->fg < 8 ? 30 : 90) + Ansi(ahead->fg));
        st.fg = ahead->fg;
      }
      if (!needBg && !Solid(ahead->glyph) && ahead->fg == cell.fg && ahead->bg != st.bg &&
          !(ahead->bg & kRgb)) {
        p.Add((ahead->bg < 8 ? 40 : 100) + Ansi(ahead->bg));
        st.bg = ahead->bg;
      }
    }
  }
  if (p.Empty()) out.resize(start);
  else out += 'm';
}

void AppendSgr(TermState& st, const TermCell& cell, const TermCaps& caps, std::string& out,
               const TermCell* ahead) {
  Pen p = PenOf(st);
  AppendSgr(p, cell, caps, out, ahead);
  SetPen(st, p);
}

}  // namespace termout

TermCell MonoCell(TermCell c, bool dim) {
  // A full block shows its foreground over the whole cell: a blank of that colour.
  if (Solid(c.glyph)) c = TermCell{U' ', 7, c.fg};
  // A blank has no text to compare with: a light ground (cyan, grey and brighter)
  // stands out as reverse video, as bars and windows of dark text do. Text in its
  // ground's colour cannot be seen and stays a blank.
  constexpr int kLightGround = 110;
  int text = Luma(c.fg), ground = Luma(c.bg);
  if (Blank(c.glyph) || c.fg == c.bg) return TermCell{U' ', 7, ground > kLightGround ? 7u : 0u};
  if (ground > text) return TermCell{c.glyph, 7, 7};
  constexpr int kBrightText = 180;  // yellow, white, light cyan, light green
  constexpr int kDarkText = 90;     // dark grey, blue, red, magenta, black
  uint32_t fg = text > kBrightText ? 15 : dim && text < kDarkText ? 8 : 7;
  return TermCell{c.glyph, fg, 0};
}
