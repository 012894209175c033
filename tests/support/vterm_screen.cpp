/*
 * Checks the terminal output for a screen by playing it into libvterm and comparing the result
 * cell by cell with the frame it was made from. CheckScreensOnEmulator ties the parts together:
 * for each capability set it feeds the bytes of DiffFrame to one Vterm and asks Mismatch for the
 * first difference. Results are strings, where an empty one means agreement. The expected cells
 * are first reduced to what the capabilities can show, so one frame serves every kind of terminal.
 */
#include "tests/support/vterm_screen.h"

#include <vterm.h>

#include <algorithm>
#include <cstdio>

#include "core/cp866.h"

namespace {

// PC colours keep blue in bit 0 and red in bit 2, ANSI colours the other way round: blue 1 becomes
// 4, red 4 becomes 1, and green 2 stays.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Where(int r, int c) {
  return "row " + std::to_string(r + 1) + " col " + std::to_string(c + 1);
}

std::string Colour(const VTermColor& c) {
  // The default test comes first because libvterm sets its default flags beside the indexed or RGB
  // type.
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default";
  if (VTERM_COLOR_IS_INDEXED(&c)) return "index " + std::to_string(c.indexed.idx);
  char b[16];
  std::snprintf(b, sizeof b, "#%02X%02X%02X", c.rgb.red, c.rgb.green, c.rgb.blue);
  return b;
}

// The colour a PC colour (or 24-bit colour) shows as, as the emulator reports it.
std::string Expected(uint32_t colour, int colours) {
  if (colour & kRgb) {
    char b[16];
    std::snprintf(b, sizeof b, "#%06X", colour & 0xFFFFFF);
    return b;
  }
  // With 16 colours, PC colour 12 gives 1 + 8 = 9. With 8 it gives 1, and Mismatch looks for bold
  // instead.
  int index = kAnsi[colour & 7] + (colours >= 16 && colour >= 8 ? 8 : 0);
  return "index " + std::to_string(index);
}

bool IsBlank(char32_t g) { return g == U' ' || g == U'\u00A0'; }

int OnTermProp(VTermProp prop, VTermValue* val, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Vterm*>(user)->cursorVisible = val->boolean;
  return 1;
}

}  // namespace

Vterm::Vterm(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps a pointer to this table, not a copy.
  static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, OnTermProp,
                                                 nullptr, nullptr, nullptr, nullptr};
  // Registered before the reset, so that the properties the reset reports reach OnTermProp. The
  // emulator holds `this` as the callback's user pointer, so the object must stay at its address.
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
}

Vterm::~Vterm() { vterm_free(vt_); }

// Drains what the emulator wants to send back; text read once is gone, so a later call returns
// only newer answers.
std::string Vterm::Answers() {
  std::string out;
  char buf[256];
  for (std::size_t n; (n = vterm_output_read(vt_, buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

// libvterm 0.1.4 crashes when a stream of some megabytes comes in one call: it is fed
// in pieces. An escape sequence cut between two pieces is completed by the next, but a
// UTF-8 character cut in two shows as U+FFFD, so a piece never ends inside one.
void Vterm::Feed(const std::string& bytes) {
  constexpr std::size_t kPiece = 4096;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = std::min(at + kPiece, bytes.size());
    // bytes[end] would open the next piece, so the cut moves back while that is a continuation
    // byte: a two-byte character at 4095 and 4096 moves the cut to 4095. The end > at + 1 test
    // keeps each piece non-empty, so the loop advances even on malformed text.
    while (end < bytes.size() && end > at + 1 &&
           (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
      --end;
    vterm_input_write(vt_, bytes.data() + at, end - at);
    at = end;
  }
}

std::string Vterm::Mismatch(const TermFrame& frame, const TermCaps& caps) const {
  const int top = ScreenTop(caps), left = ScreenLeft(caps);
  const bool mono = caps.colours < 8;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < cols_; ++c) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
      // A cell that was never written holds 0 and counts as a blank.
      char32_t glyph = cell.chars[0] ? cell.chars[0] : U' ';
      int sr = r - top, sc = c - left;
      bool inside = sr >= 0 && sr < kScreenRows && sc >= 0 && sc < kScreenCols;
      if (!inside) {
        if (glyph != U' ' || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || cell.attrs.reverse)
          return Where(r, c) + " outside the screen is not a default blank";
        continue;
      }
      // What the writer had to show here (after the cuts of the terminal's colours).
      TermCell want = frame.cells[sr][sc];
      // The eight-colour case has no bright backgrounds, so a wanted background of 12 is compared
      // as 4.
      if (mono) want = MonoCell(want, caps.dim);
      else if (caps.colours < 16 && !(want.bg & kRgb)) want.bg &= 7;
      if (!mono && !caps.trueColour) {
        if (want.fg & kRgb) want.fg = 15;
        if (want.bg & kRgb) want.bg = 7;
      }
      std::string at = Where(sr, sc) + " (terminal " + Where(r, c) + ")";
      // A blank shows no foreground and a full block no background. The writer may leave the
      // unseen colour as it was, so only visible ones are compared.
      bool blank = IsBlank(want.glyph), solid = want.glyph == U'\u2588';
      char32_t shown = glyph == U'\u00A0' ? U' ' : glyph;
      if (shown != (want.glyph == U'\u00A0' ? U' ' : want.glyph)) {
        std::string a, b;
        cp866::AppendUtf8(glyph, a);
        cp866::AppendUtf8(want.glyph, b);
        return at + ": glyph '" + a + "' instead of '" + b + "'";
      }
      if (mono) {
        if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg))
          return at + ": a colour on a terminal without colours";
        // In the reduced monochrome cell a background of 7 calls for reverse video and, below, a
        // foreground of 15 for bold.
        if (cell.attrs.reverse != (want.bg == 7))
          return at + ": reverse video " + std::to_string(cell.attrs.reverse);
        if (!blank && cell.attrs.bold != (want.fg == 15))
          return at + ": bold " + std::to_string(cell.attrs.bold);
        continue;
      }
      if (!blank) {
        std::string fg = Colour(cell.fg), wantFg = Expected(want.fg, caps.colours);
        if (fg != wantFg) return at + ": foreground " + fg + " instead of " + wantFg;
        if (caps.colours < 16 && !(want.fg & kRgb) && cell.attrs.bold != (want.fg >= 8))
          return at + ": bold " + std::to_string(cell.attrs.bold) + " for colour " +
                 std::to_string(want.fg);
      }
      if (!solid) {
        std::string bg = Colour(cell.bg), wantBg = Expected(want.bg, caps.colours);
        if (bg != wantBg) return at + ": background " + bg + " instead of " + wantBg;
      }
      if (cell.attrs.reverse) return at + ": reverse video on a colour terminal";
    }
  }
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  // A negative cursorRow means that the cursor must be hidden; its position is then not compared.
  if (frame.cursorRow >= 0) {
    if (!cursorVisible) return "cursor hidden";
    if (pos.row != frame.cursorRow + top || pos.col != frame.cursorCol + left)
      return "cursor at " + Where(pos.row, pos.col) + " instead of " +
             Where(frame.cursorRow + top, frame.cursorCol + left);
  } else if (cursorVisible) {
    return "cursor shown";
  }
  return "";
}

// Looks for erases that would leave the wrong background on a terminal that does not erase in the
// current colour. K and X are reported whatever the colours are.
std::string EraseWithoutBce(const std::string& bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    std::size_t j = i + 2;
    while (j < bytes.size() &&
           ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == '?'))
      ++j;
    if (j >= bytes.size()) break;
    char f = bytes[j];
    if (f == 'K' || f == 'X') return "an erase at byte " + std::to_string(i);
    // A clear passes only right after a colour reset and a cursor home, 4 + 3 = 7 bytes. The i < 7
    // test keeps the subtraction from wrapping.
    if (f == 'J' && (i < 7 || bytes.compare(i - 7, 7, "\x1b[0m\x1b[H") != 0))
      return "a clear in colours at byte " + std::to_string(i);
  }
  return "";
}

TextScreen ScreenFromReplay(const std::vector<std::string>& rows,
                            const std::vector<std::string>& attrs) {
  TextScreen s;
  for (int r = 0; r < kScreenRows && r < static_cast<int>(rows.size()); ++r) {
    std::size_t i = 0;
    for (int c = 0; c < kScreenCols && i < rows[r].size(); ++c) {
      int b = cp866::FromCodePoint(cp866::DecodeUtf8(rows[r], i));
      // Two hex digits per column: column 3 reads characters 6 and 7, and "1F" gives 31. A row of
      // attributes must reach as far as its text, since stoi throws on an empty piece; without a
      // row the attribute is 7.
      int attr = r < static_cast<int>(attrs.size())
                     ? std::stoi(attrs[r].substr(2 * c, 2), nullptr, 16)
                     : 7;
      s.cells[r][c] = Cell{static_cast<uint8_t>(b < 0 ? '?' : b), static_cast<uint8_t>(attr)};
    }
  }
  s.cursorRow = kScreenRows;  // the replay does not say; hidden
  return s;
}

std::vector<NamedCaps> WriterCapabilitySets() {
  std::vector<NamedCaps> sets;
  // Four colour depths with eight variants each, and the three sets below, make 35.
  for (int colours : {256, 16, 8, 0})
    for (int variant = 0; variant < 8; ++variant) {
      TermCaps caps;
      caps.colours = colours;
      caps.bce = variant & 1;
      caps.lateWrap = variant & 2;
      if (!caps.lateWrap) caps.marginsOff = "\x1b[?7l", caps.marginsOn = "\x1b[?7h";
      caps.ech = variant & 4;
      caps.repeat = colours >= 16 && (variant & 4);
      caps.dim = colours == 0 && (variant & 4);
      // The three bits of variant are taken, so tabs follow a remainder: off for 0, 3 and 6, which
      // mixes both settings with either value of each bit.
      caps.tabs = variant % 3 != 0;
      std::string name = std::to_string(colours) + " colours" + (caps.bce ? ", bce" : "") +
                         (caps.lateWrap ? ", xenl" : "") + (caps.ech ? ", ech" : "") +
                         (caps.repeat ? ", rep" : "") + (caps.tabs ? ", tabs" : "");
      sets.push_back({name, caps});
    }
  // Centred in a larger terminal, and a one-column margin on one side only.
  TermCaps big;
  big.rows = 40, big.cols = 100, big.ech = true, big.tabs = true;
  sets.push_back({"100x40, 16 colours, bce, ech", big});
  big.bce = false, big.ech = false, big.colours = 8;
  sets.push_back({"100x40, 8 colours", big});
  TermCaps odd;
  odd.rows = 26, odd.cols = 81, odd.lateWrap = false, odd.marginsOff = "\x1b[?7l",
  odd.marginsOn = "\x1b[?7h";
  sets.push_back({"81x26, no xenl", odd});
  return sets;
}

std::string CheckScreensOnEmulator(const std::vector<TextScreen>& screens) {
  for (const NamedCaps& set : WriterCapabilitySets()) {
    Vterm term(set.caps.rows, set.caps.cols);
    // The terminal and this state last for all screens of a set, so anything left over from one
    // screen shows as a mismatch in a later one.
    TermState st;
    for (std::size_t i = 0; i < screens.size(); ++i) {
      TermFrame f = FrameFromText(screens[i]);
      std::string out = DiffFrame(st, f, set.caps);
      term.Feed(out);
      std::string bad = term.Mismatch(f, set.caps);
      // The emulator is built the same whatever the set says about bce, so for sets without it the
      // bytes are checked too.
      if (bad.empty() && !set.caps.bce) bad = EraseWithoutBce(out);
      if (!bad.empty()) return set.name + ", screen " + std::to_string(i + 1) + ": " + bad;
    }
  }
  return "";
}
