// The terminal writer against a real terminal emulator: whatever the frames and the
// terminal's capabilities, after every flush the emulator shows exactly the frame.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bench/bench_frames.h"
#include "core/cp866.h"
#include "frontends/terminal/output.h"
#include "frontends/terminal/repeat_probe.h"
#include "tests/support/vterm_screen.h"
#include "textui/pc.h"
#include "textui/screen.h"

namespace {

// Frames shaped like the game's: a background, boxes, menus whose bar moves, pop-up
// windows opened and closed, columns of figures that change, rows that scroll, and
// full redraws in another background.
class GameShapedFrames {
 public:
  explicit GameShapedFrames(unsigned seed) : rng_(seed) { Redraw(); }

  const TextScreen& Next() {
    switch (rng_() % 8) {
      case 0: Redraw(); break;
      case 1:
      case 2: MoveBar(); break;
      case 3: TogglePopup(); break;
      case 4:
      case 5: ChangeFigures(); break;
      case 6: Scroll(); break;
      default: Type(); break;
    }
    s_.cursorRow = rng_() % 4 == 0 ? static_cast<int>(rng_() % kScreenRows) : kScreenRows;
    s_.cursorCol = static_cast<int>(rng_() % kScreenCols);
    return s_;
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  uint8_t Attr(int fg, int bg) { return static_cast<uint8_t>(bg << 4 | fg); }

  void Put(int r, int c, const std::string& cp, uint8_t attr) {
    for (std::size_t i = 0; i < cp.size() && c + static_cast<int>(i) < kScreenCols; ++i)
      s_.cells[r][c + i] = Cell{static_cast<uint8_t>(cp[i]), attr};
  }
  void Fill(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr) {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) s_.cells[r][c] = Cell{ch, attr};
  }
  void Box(int top, int left, int bottom, int right, uint8_t attr) {
    Fill(top, left, bottom, right, ' ', static_cast<uint8_t>(attr & 0xF0));
    Fill(top, left, top, right, 0xCD, attr);
    Fill(bottom, left, bottom, right, 0xCD, attr);
    Fill(top, left, bottom, left, 0xBA, attr);
    Fill(top, right, bottom, right, 0xBA, attr);
    s_.cells[top][left].ch = 0xC9, s_.cells[top][right].ch = 0xBB;
    s_.cells[bottom][left].ch = 0xC8, s_.cells[bottom][right].ch = 0xBC;
  }

  void Redraw() {
    base_ = Pick(8);
    Fill(0, 0, kScreenRows - 1, kScreenCols - 1, ' ', Attr(0, base_));
    Box(0, 5, 20, 37, Attr(11, base_));
    const char* items[] = {"Начало новой игры"_cp, "Вызов сохраненной игры"_cp,
                           "Ввод нового игрока"_cp, "Удаление игрока"_cp, "История игрока"_cp};
    for (int i = 0; i < 5; ++i) Put(3 + 2 * i, 10, items[i], Attr(i % 2 ? 15 : 7, base_));
    Box(3, 48, 17, 73, Attr(11, base_));
    for (int r = 4; r < 17; ++r) Put(r, 50, "Игрок  ...  $1,234"_cp, Attr(14, base_));
    Fill(24, 0, 24, kScreenCols - 1, ' ', Attr(0, 7));
    Put(24, 1, "\x19\x1a\x18\x1b <Enter>  - Выбор      <Esc> - Выход     F1-Помощь"_cp, Attr(0, 7));
    bar_ = 0;
    Highlight(true);
  }
  void Highlight(bool on) {
    for (int c = 9; c < 33; ++c) {
      Cell& x = s_.cells[3 + 2 * bar_][c];
      x.attr = on ? Attr(0, 3) : Attr(bar_ % 2 ? 15 : 7, base_);
    }
  }
  void MoveBar() {
    Highlight(false);
    bar_ = (bar_ + 1 + Pick(3)) % 5;
    Highlight(true);
  }
  void TogglePopup() {
    if (popup_) {
      for (int r = 8; r <= 14; ++r)
        for (int c = 20; c <= 62; ++c) s_.cells[r][c] = saved_[r - 8][c - 20];
    } else {
      for (int r = 8; r <= 14; ++r)
        for (int c = 20; c <= 62; ++c) saved_[r - 8][c - 20] = s_.cells[r][c];
      Box(8, 20, 14, 62, Attr(14, Pick(8)));
      Put(10, 24, "Введите Ваше имя? "_cp, Attr(15, s_.cells[9][21].attr >> 4));
      Fill(10, 42, 10, 57, ' ', Attr(14, 0));
      typed_ = 0;
    }
    popup_ = !popup_;
  }
  void Type() {
    if (!popup_) return TogglePopup();
    if (typed_ == 15) Fill(10, 42, 10, 57, ' ', Attr(14, 0)), typed_ = 0;
    s_.cells[10][42 + typed_++] =
        Cell{static_cast<uint8_t>("абвгдежзийклмно"_cp[Pick(15)]), Attr(14, 0)};
  }
  void ChangeFigures() {
    static const char* const pictures[] = {"$%5d.%02d", "%3d.%d%%", "-$%4d.%02d", "  %6d  "};
    for (int n = 0; n < 1 + Pick(12); ++n) {
      char text[16];
      std::snprintf(text, sizeof text, pictures[Pick(4)], Pick(100000), Pick(100));
      Put(Pick(24), Pick(70), text, Attr(Pick(16), Pick(8)));
    }
  }
  void Scroll() {
    int top = Pick(12), bottom = top + 2 + Pick(10);
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < kScreenCols; ++c) s_.cells[r][c] = s_.cells[r + 1][c];
    Fill(bottom, 0, bottom, kScreenCols - 1, ' ', Attr(0, Pick(8)));
    Put(bottom, Pick(40), "Акции: Лонг 100  Шорт 20  Колл 3"_cp, Attr(Pick(16), Pick(8)));
  }

  std::mt19937 rng_;
  TextScreen s_;
  Cell saved_[7][43];
  int base_ = 1, bar_ = 0, typed_ = 0;
  bool popup_ = false;
};

// Sends the frame through the writer to the emulator; "" when it shows it right.
std::string Show(Vterm& term, TermState& st, const TermFrame& f, const TermCaps& caps,
                 bool picture = false) {
  std::string out = picture ? DiffPicture(st, f, caps) : DiffFrame(st, f, caps);
  term.Feed(out);
  std::string bad = term.Mismatch(f, caps);
  if (bad.empty() && !caps.bce) bad = EraseWithoutBce(out);
  return bad;
}

}  // namespace

TEST(TerminalOnEmulator, GameShapedFramesShowExactlyOnEveryCapabilitySet) {
  for (const NamedCaps& set : WriterCapabilitySets()) {
    GameShapedFrames frames(7);
    Vterm term(set.caps.rows, set.caps.cols);
    TermState st;
    for (int i = 0; i < 250; ++i) {
      TermFrame f = FrameFromText(frames.Next());
      if (i % 97 == 96) st.shownValid = false;  // a resize draws everything anew
      ASSERT_EQ(Show(term, st, f, set.caps), "") << set.name << ", frame " << i;
    }
  }
}

// Flushing the text screen looks only at the rows and cells that changed, and sends
// what the writer sends for the whole frame.
TEST(TerminalOnEmulator, FlushingTheTextScreenSendsWhatTheWholeFrameWould) {
  for (const NamedCaps& set : WriterCapabilitySets()) {
    GameShapedFrames frames(11);
    static TextWriter w;
    w = TextWriter{};
    TermState whole;
    for (int i = 0; i < 150; ++i) {
      const TextScreen& s = frames.Next();
      if (i % 61 == 60) w.term.shownValid = whole.shownValid = false;  // a resize
      ASSERT_EQ(FlushText(w, s, set.caps), DiffFrame(whole, FrameFromText(s), set.caps))
          << set.name << ", frame " << i;
    }
  }
}

// Random cells of every colour, also in the last column and the corner, and pictures
// in half blocks with 24-bit colours.
TEST(TerminalOnEmulator, RandomCellsAndPicturesShowExactly) {
  const char32_t glyphs[] = {U' ', U'a', U'Ж', U'═', U'║', U'█', U'▀', U'·', U'5', U'\u00A0'};
  std::vector<NamedCaps> sets = WriterCapabilitySets();
  TermCaps rgb;
  rgb.trueColour = true;
  sets.push_back({"24-bit", rgb});
  for (const NamedCaps& set : sets) {
    std::mt19937 rng(99);
    Vterm term(set.caps.rows, set.caps.cols);
    TermState st;
    TermFrame f;
    for (int i = 0; i < 200; ++i) {
      int n = 1 + static_cast<int>(rng() % 60);
      bool run = rng() % 2;
      TermCell fill{glyphs[rng() % 10], static_cast<uint32_t>(rng() % 16),
                    static_cast<uint32_t>(rng() % 8)};
      if (set.caps.trueColour && rng() % 3 == 0) fill.fg = kRgb | (rng() & 0xFFFFFF);
      int r = static_cast<int>(rng() % kScreenRows), c = static_cast<int>(rng() % kScreenCols);
      for (int k = 0; k < n; ++k) {
        if (!run)
          fill = TermCell{glyphs[rng() % 10], static_cast<uint32_t>(rng() % 16),
                          static_cast<uint32_t>(rng() % 8)};
        f.cells[r][c] = fill;
        if (++c == kScreenCols) c = 0, r = (r + 1) % kScreenRows;
      }
      if (i % 9 == 0) f.cells[kScreenRows - 1][kScreenCols - 1] = fill;
      f.cursorRow = rng() % 3 == 0 ? static_cast<int>(rng() % kScreenRows) : -1;
      f.cursorCol = static_cast<int>(rng() % kScreenCols);
      ASSERT_EQ(Show(term, st, f, set.caps), "") << set.name << ", frame " << i;
    }
  }
}

// Pictures of small patches in the four colours, drawn from nothing, over another
// picture, after text and changed a little, on every capability set.
TEST(TerminalOnEmulator, PicturesShowExactlyOnEveryCapabilitySet) {
  std::mt19937 rng(5);
  auto picture = [&] {
    std::vector<uint8_t> image(kCgaImageBytes, 0);
    for (int patch = 0; patch < 300; ++patch) {
      const int x0 = static_cast<int>(rng() % 316), y0 = static_cast<int>(rng() % 196);
      const int v = static_cast<int>(rng() % 4);
      for (int y = y0; y < y0 + 4; ++y)
        for (int x = x0; x < x0 + 4; ++x) {
          uint8_t& b = image[static_cast<std::size_t>((y & 1) * 8192 + (y >> 1) * 80 + x / 4)];
          const int shift = 6 - 2 * (x % 4);
          b = static_cast<uint8_t>((b & ~(3 << shift)) | (v << shift));
        }
    }
    return image;
  };
  const std::vector<uint8_t> first = picture(), second = picture();
  for (const NamedCaps& set : WriterCapabilitySets()) {
    Vterm term(set.caps.rows, set.caps.cols);
    TermState st;
    ASSERT_EQ(Show(term, st, FrameFromCga(first.data(), set.caps), set.caps, true), "") << set.name;
    ASSERT_EQ(Show(term, st, FrameFromCga(second.data(), set.caps), set.caps, true), "")
        << set.name;
    TermFrame text;
    ASSERT_EQ(Show(term, st, text, set.caps), "") << set.name;
    TermFrame f = FrameFromCga(first.data(), set.caps);
    ASSERT_EQ(Show(term, st, f, set.caps, true), "") << set.name;
    for (int c = 10; c < 20; ++c) f.cells[12][c] = TermCell{U'\u2580', 13, 11};
    ASSERT_EQ(Show(term, st, f, set.caps, true), "") << set.name;
  }
}

// The benchmark's frames, whose byte counts are reported, show exactly too.
TEST(TerminalOnEmulator, BenchmarkFramesShowExactly) {
  std::vector<TextScreen> screens;
  for (BenchFrameKind k : BenchScript()) {
    DrawBenchFrame(k);
    screens.push_back(Screen());
  }
  EXPECT_EQ(CheckScreensOnEmulator(screens), "");
}

// A session's bytes all at once, some megabytes, as a terminal gets them when it reads
// slower than the game writes: the emulator ends on the last frame.
TEST(TerminalOnEmulator, SessionOfSomeMegabytesAtOnceEndsOnTheLastFrame) {
  const TermCaps caps;
  GameShapedFrames frames(11);
  TermState st;
  TermFrame last;
  std::string session;
  while (session.size() < 6000000) {
    last = FrameFromText(frames.Next());
    session += DiffFrame(st, last, caps);
  }
  Vterm term(caps.rows, caps.cols);
  term.Feed(session);
  EXPECT_EQ(term.Mismatch(last, caps), "");
}

// A terminal that honours the repeat code says so to the probe: its cursor report
// stands after the repeats.
TEST(TerminalOnEmulator, RepeatProbeFindsTheRepeatHonoured) {
  Vterm vt(kScreenRows, kScreenCols);
  vt.Feed(RepeatProbeQuery());
  RepeatProbe p;
  FeedRepeatProbe(p, vt.Answers());
  EndRepeatProbe(p);
  EXPECT_TRUE(p.answered);
  EXPECT_TRUE(p.repeats);
  EXPECT_EQ(p.keys, "");
}
