/*
 * Draws the benchmark's frames and sets their order. DrawBenchFrame turns a kind into one drawing
 * step, and the steps share the layout, the bar's item, the typed count and the saved rectangle,
 * so what a frame draws depends on those before it. A full redraw has to come before bar moves,
 * and a pop-up has to be opened before typing or closing.
 */
#include "bench/bench_frames.h"

#include <cstdint>

#include "core/cp866.h"
#include "textui/screen.h"

// Indexed by BenchFrameKind, so the order must follow the enum.
const char* const kBenchFrameNames[kBenchFrameKinds] = {"full redraw", "menu move", "pop-up open",
                                                        "pop-up close", "typed character"};

namespace {

constexpr int kItems = 7;
constexpr int kItemWidth = 27;
int layout = 0;  // which of the two full screens is up
int item = 0;    // highlighted menu item
int typed = 0;   // characters in the entry field
// Sized for the rectangle that OpenPopup and ClosePopup both pass to popwin; the corners must
// agree in all three places.
uint8_t saved[RectBytes(8, 20, 14, 62)];

void DrawMenuScreen() {
  const int background = layout ? 0 : 1;
  clrscr(background);
  box(kBoxDouble, 14, 1, 6, 21, 38);
  hsep(kLineDouble, 3, 6, 38, 14);
  prtat(2, 16, "Меню игрока"_cp, 15);
  const char* items[kItems] = {"Начало новой игры"_cp,  "Вызов сохраненной игры"_cp,
                               "Ввод нового игрока"_cp, "Удаление игрока"_cp,
                               "История игрока"_cp,     "Модификация игры"_cp,
                               "Окончание игры"_cp};
  for (int i = 0; i < kItems; ++i) prtat(5 + 2 * i, 11, items[i], layout ? 7 : 11);
  box(kBoxDouble, 14, 4, 51, 18, 76);
  prtat(5, 56, "Каталог  игроков"_cp, 15);
  for (int r = 8; r <= 17; ++r)
    prtat(r, 53, layout ? "Игрок №  ...     "_cp : "                "_cp, 10);
  clrrows(25, 25, 3);
  prtat(25, 2, "\x19\x1a\x18\x1b <Enter>  - Выбор "_cp, 0);
  prtat(25, 33, "<Esc> - Выход"_cp, 0);
  prtat(25, 55, "F1-Помощь"_cp, 0);
  prtat(25, 66, "F2-Сокращения "_cp, 0);
  modscreen(CellPart::kBackground, 5 + 2 * item, 10, 5 + 2 * item, 10 + kItemWidth - 1, 7);
  modscreen(CellPart::kForeground, 5 + 2 * item, 10, 5 + 2 * item, 10 + kItemWidth - 1, 0);
  curset(26, 79);
  // Flipped after drawing, so two full redraws in a row draw different screens: background 1, then
  // 0, then 1 again.
  layout ^= 1;
}

void MoveBar() {
  int row = 5 + 2 * item;
  modscreen(CellPart::kForeground, row, 10, row, 10 + kItemWidth - 1, 11);
  modscreen(CellPart::kBackground, row, 10, row, 10 + kItemWidth - 1, -1);
  // From item 6 on row 17 the bar wraps to item 0 on row 5.
  item = (item + 1) % kItems;
  row = 5 + 2 * item;
  modscreen(CellPart::kBackground, row, 10, row, 10 + kItemWidth - 1, 7);
  modscreen(CellPart::kForeground, row, 10, row, 10 + kItemWidth - 1, 0);
  curset(26, 79);
}

void OpenPopup() {
  popwin(WindowStep::kOpen, 8, 20, 14, 62, saved, 14);
  prtat(10, 24, "Введите Ваше имя? "_cp, 15);
  modscreen(CellPart::kBackground, 10, 42, 10, 57, 4);
  curset(10, 42);
  typed = 0;
}

void ClosePopup() {
  popwin(WindowStep::kClose, 8, 20, 14, 62, saved, 14);
  curset(26, 79);
}

void TypeCharacter() {
  // Checked before the string is indexed: the index stays within 0 to 14, for fifteen letters in
  // columns 42 to 56.
  if (typed == 15) {  // a full field starts again
    modscreen(CellPart::kBackground, 10, 42, 10, 57, 4);
    for (int c = 42; c < 57; ++c) prtat(10, c, " ", 15);
    typed = 0;
  }
  curset(10, 42 + typed);
  putca("абвгдежзийклмно"_cp[typed], 15);
  ++typed;
}

}  // namespace

void DrawBenchFrame(BenchFrameKind k) {
  switch (k) {
    case kFullRedraw: DrawMenuScreen(); break;
    case kMenuMove: MoveBar(); break;
    case kPopupOpen: OpenPopup(); break;
    case kPopupClose: ClosePopup(); break;
    case kTyped: TypeCharacter(); break;
    case kBenchFrameKinds: break;
  }
}

std::vector<BenchFrameKind> BenchScript() {
  std::vector<BenchFrameKind> s;
  // A round is 1 + 8 + 1 + 6 + 1 + 3 = 20 frames, so ten rounds make exactly 200 and the resize
  // cuts nothing unless a count is changed.
  while (s.size() < 200) {
    s.push_back(kFullRedraw);
    for (int i = 0; i < 8; ++i) s.push_back(kMenuMove);
    s.push_back(kPopupOpen);
    for (int i = 0; i < 6; ++i) s.push_back(kTyped);
    s.push_back(kPopupClose);
    for (int i = 0; i < 3; ++i) s.push_back(kMenuMove);
  }
  s.resize(200);
  return s;
}
