#include "textui/menus.h"

#include <cstdlib>
#include <cstring>

#include "core/cp866.h"
#include "textui/focus.h"
#include "textui/pc.h"
#include "textui/screen.h"
#include "textui/text_machine.h"

namespace {

int& timerStart = textMachine.timerStart;
void (*&helpScreen)() = textMachine.helpScreen;
void (*&legendScreen)() = textMachine.legendScreen;

InputFocus& focus = textMachine.focus;

// The focus a menu or an entry field takes while it reads keys, given back when it
// returns: to none, or to the menu a help screen was opened from.
class FocusTaken {
 public:
  FocusTaken() : saved_(focus) {}
  ~FocusTaken() {
    focus.item = saved_.item;
    focus.hint = saved_.hint;
    focus.field = saved_.field;
    focus.promptCol = saved_.promptCol;
    focus.fieldCursor = saved_.fieldCursor;
  }
  FocusTaken(const FocusTaken&) = delete;
  FocusTaken& operator=(const FocusTaken&) = delete;

 private:
  const InputFocus saved_;
};

// A screen opened from a key (help, the legend) has the player's attention until it
// returns, not the item or field under it.
void Aside(void (*screen)()) {
  FocusTaken taken;
  focus.item = focus.hint = focus.field = FocusSpan{};
  screen();
}

// The field starts at the cursor, which then stands where the next character goes
// while the field reads keys (PcFocus follows it).
void StartField(int promptCol, int maxLength) {
  focus.field = FocusSpan{Screen().cursorRow + 1, Screen().cursorCol + 1, maxLength};
  focus.promptCol = promptCol;
  focus.fieldCursor = focus.field.col;
}

bool IsDigit(int k) { return k >= '0' && k <= '9'; }
int Upper(int k) { return (k >= 'a' && k <= 'z') ? k - 'a' + 'A' : k; }

// A player on a Russian layout answers "(Да или Нет)" with Д or Н: in a menu whose hot
// keys hold Y or N they are taken as those letters. Elsewhere they ring as the other
// letters of the layout do.
int YesNoLetter(int ch) {
  if (ch == cp866::FromCodePoint(U'Д') || ch == cp866::FromCodePoint(U'д')) return 'Y';
  if (ch == cp866::FromCodePoint(U'Н') || ch == cp866::FromCodePoint(U'н')) return 'N';
  return ch;
}

// Moving back one column is a backspace on the console output.
void Back(int n = 1) {
  for (int i = 0; i < n; ++i) DosPutChar(kCharBackspace);
}

// Blanks the cell left of the cursor and leaves the cursor on it.
void RubOut(int colour) {
  Back();
  putca(' ', colour);
  Back();
}

// Writes the prompt, then paints the field's cells in its colours and goes back to the
// field's first cell.
void OpenField(const char* prompt, bool question, int maxLength, int promptColour, int fieldColour,
               int fieldBack) {
  putsa(prompt, promptColour);
  if (question && prompt[0] != 0) putsa("? ", promptColour);
  if (fieldBack != -1) {
    for (int i = 0; i < maxLength; ++i) {
      setbg(fieldBack);
      Back();
      setfg(fieldColour);
    }
    Back(maxLength);
  }
  kbflush();
}

// Recolours the foreground of an item's span when its first cell after the column
// shows another colour; saves a repaint of items that are already right.
void Settle(const MenuEntry& e, int width, int colour) {
  if (getfg(e.row, e.col + 1) != colour)
    modscreen(CellPart::kForeground, e.row, e.col, e.row, e.col + width - 1, colour);
}

// Left (dir -1) or Right (+1) across the columns of a multi-column menu. An enabled
// item on the same row is taken first; else the next column's closest enabled item
// that is not below the bar's row going left, not above it going right. Without one
// the bar stays on c.
int SideMove(const MenuEntry* e, int c, int last, int dir) {
  int row = e[c].row;
  for (int j = c + dir; j >= 0 && j <= last; j += dir)
    if (e[j].enabled && e[j].row == row) return j;
  int j = c + dir;
  while (j >= 0 && j <= last && (e[j].col == e[c].col || !e[j].enabled)) j += dir;
  if (j < 0 || j > last) return c;
  int target = e[j].col;
  for (; j >= 0 && j <= last && e[j].col == target; j += dir) {
    int d = dir < 0 ? row - e[j].row : e[j].row - row;
    if (e[j].enabled && d >= 0) return j;
  }
  return c;
}

// What an entry field reads for a key without a character (the cursor and function
// keys): no character at all.
constexpr int kNoCharacter = -0x100;

// getkey for the entry fields: an extended key is refused as a whole. The console
// input gives it as a 0 and its scan code, which would otherwise be typed as a
// character (Left as "K", Home as "G").
int FieldKey() {
  while (!DosKeyWaiting()) PcWait(false);
  const int k = keypoll();
  if (k != 0) return k;
  keypoll();  // the scan code, which follows its 0 at once
  return kNoCharacter;
}

}  // namespace

int kbdread() { return BiosReadKey(); }

int keypoll() {
  if (!DosKeyWaiting()) return 0;
  return static_cast<int8_t>(static_cast<uint8_t>(DosReadByte()));
}

int getkey() {
  for (;;) {
    if (!DosKeyWaiting()) {
      PcWait(false);
      continue;
    }
    int k = keypoll();
    if (k != 0) return k;  // a 0 announces an extended key: its scan code follows
  }
}

int getkeyup() { return Upper(getkey()); }

// Reads every waiting byte, the scan code behind an extended key's 0 included, so that
// no half key is left for the next reader.
void kbflush() {
  KeyTaking was = PcSetKeyTaking(KeyTaking::kDiscarded);
  while (DosKeyWaiting()) DosReadByte();
  PcSetKeyTaking(was);
}

namespace {

int MenuKey(bool yesNo) {
  for (;;) {
    int k = kbdread();
    int ch = k & 0xFF;
    if (ch == 0) {
      switch (k >> 8) {
        case kScanF1:
          if (helpScreen) Aside(helpScreen);
          break;
        case kScanF2:
          if (legendScreen) Aside(legendScreen);
          break;
        case kScanHome: return kMenuHome;
        case kScanUp: return kMenuUp;
        case kScanPgUp: return kMenuPgUp;
        case kScanLeft: return kMenuLeft;
        case kScanRight: return kMenuRight;
        case kScanEnd: return kMenuEnd;
        case kScanDown: return kMenuDown;
        case kScanPgDn: return kMenuPgDn;
        default: break;  // other extended keys mean nothing here
      }
      continue;
    }
    if (ch == kCharEnter) return kMenuEnter;
    if (ch == kCharEsc) return kMenuEsc;
    if (ch == static_cast<unsigned char>(kDebugKey)) {
      bell();
      return kMenuDebug;
    }
    ch = Upper(yesNo ? YesNoLetter(ch) : ch);
    if ((ch >= 'A' && ch <= 'Z') || IsDigit(ch) || ch == ' ') return ch;
    bell();
    kbflush();
  }
}

}  // namespace

int menukey() { return MenuKey(false); }

void SetHelpKeys(void (*help)(), void (*legend)()) {
  helpScreen = help;
  legendScreen = legend;
}

void helpbar(HelpBar kind, int colour, int background) {
  clrrows(25, 25, background);
  if (kind == kHelpBarChoose) {
    prtat(25, 2, "↓→↑← <Enter>  - Выбор "_cp, colour);
    prtat(25, 33, "<Esc> - Выход"_cp, colour);
  } else if (kind == kHelpBarPaging) {
    prtat(25, 2, "PgUp PgDn"_cp, colour);
    prtat(25, 33, "<Esc> - Выход"_cp, colour);
  } else {
    prtctr(25, 1, 80, "Выход - любая клавиша"_cp, colour);
  }
  prtat(25, 55, "F1-Помощь"_cp, colour);
  prtat(25, 66, "F2-Сокращения "_cp, colour);
}

void menuitem(const MenuEntry* entries, int item, int width, int colour, int background) {
  const MenuEntry& e = entries[item];
  modscreen(CellPart::kForeground, e.row, e.col, e.row, e.col + width - 1, colour);
  modscreen(CellPart::kBackground, e.row, e.col, e.row, e.col + width - 1, background);
  curset(25, 80);
}

int menu(int width, MenuEntry* e, int start, MenuMode mode, const MenuColours& colours,
         const char* hotkeys, SideKeys sides) {
  const int normal = colours.normal, disabled = colours.disabled;
  const int highlight = colours.highlight, highlightBack = colours.highlightBack;
  const bool debugEnds = mode == MenuMode::kMovesAndDebug;
  // A list that is only its end mark has no item to look at beyond it.
  if (e[0].row == 0) return 100;
  int last = 0;
  while (e[last + 1].row != 0) ++last;
  int c = (start >= 0 && start <= last) ? start : 0;
  // Every caller enables at least one item; a menu without one would never return,
  // so it is left at once as if with Esc.
  bool anyEnabled = false;
  for (int i = 0; i <= last; ++i) anyEnabled = anyEnabled || e[i].enabled != 0;
  if (!anyEnabled) return c + 100;

  // A start on a disabled item shows it disabled and opens on the next enabled one.
  if (!e[c].enabled) {
    menuitem(e, c, width, disabled, -1);
    do c = (c == last) ? 0 : c + 1;
    while (!e[c].enabled);
  }

  bool multiColumn = false;
  for (int i = 0; i <= last; ++i) {
    if (i > 0 && e[i].col != e[i - 1].col) multiColumn = true;
    if (i != c) Settle(e[i], width, e[i].enabled ? normal : disabled);
  }
  menuitem(e, c, width, highlight, highlightBack);

  int hotCount = hotkeys ? static_cast<int>(std::strlen(hotkeys)) : 0;
  const bool yesNo = hotCount > 0 && (std::strchr(hotkeys, 'Y') || std::strchr(hotkeys, 'N'));
  int k = kMenuEnter;
  FocusTaken taken;
  for (;;) {
    int old = c;
    focus.item = FocusSpan{e[c].row, e[c].col, width};
    focus.hint = textMachine.menuHint;
    ParkCursor();
    k = MenuKey(yesNo);
    if (k >= 10 && k <= 90) {
      int j = 0;
      auto chooses = [&](int i) {
        return static_cast<unsigned char>(hotkeys[i]) == k && e[i].enabled;
      };
      while (j < hotCount && j <= last && !chooses(j)) ++j;
      if (j < hotCount && j <= last) {
        menuitem(e, c, width, normal, -1);
        c = j;
        menuitem(e, c, width, highlight, highlightBack);
        k = kMenuEnter;
        break;
      }
      bell();
      kbflush();
      continue;
    }
    if (sides == SideKeys::kExit && (k == kMenuLeft || k == kMenuRight))
      return c + (k == kMenuLeft ? 200 : 300);
    if (k == kMenuEnter || k == kMenuEsc || (k == kMenuDebug && debugEnds)) break;

    switch (k) {
      case kMenuUp:
        do c = (c == 0) ? last : c - 1;
        while (!e[c].enabled);
        break;
      case kMenuDown:
        do c = (c == last) ? 0 : c + 1;
        while (!e[c].enabled);
        break;
      case kMenuHome:
        c = 0;
        while (!e[c].enabled) ++c;
        break;
      case kMenuEnd:
        c = last;
        while (!e[c].enabled) --c;
        break;
      case kMenuPgUp:
        for (int j = c - 1; j >= 0 && e[j].col == e[c].col; --j)
          if (e[j].enabled) c = j;
        break;
      case kMenuPgDn:
        for (int j = c + 1; j <= last && e[j].col == e[c].col; ++j)
          if (e[j].enabled) c = j;
        break;
      case kMenuLeft:
        if (multiColumn && c > 0 && e[c].col != e[0].col) c = SideMove(e, c, last, -1);
        break;
      case kMenuRight:
        if (multiColumn && c < last && e[c].col != e[last].col) c = SideMove(e, c, last, +1);
        break;
      default: break;
    }
    if (c != old) {
      menuitem(e, old, width, normal, -1);
      menuitem(e, c, width, highlight, highlightBack);
    }
    if (mode != MenuMode::kChoose) break;
  }

  if (k == kMenuEsc || k == kMenuEnter || (k == kMenuDebug && debugEnds))
    textMachine.menuHint = FocusSpan{};
  if (k == kMenuEsc) return c + 100;
  if (k == kMenuEnter) return c;
  if (k == kMenuDebug && debugEnds) return kMenuDebug;
  return -(c + 1);
}

MenuChoice DecodeMenu(int result) {
  if (result == kMenuDebug) return {MenuEnd::kDebug, 0};
  if (result < 0) return {MenuEnd::kMove, -result - 1};
  if (result >= 300) return {MenuEnd::kRight, result - 300};
  if (result >= 200) return {MenuEnd::kLeft, result - 200};
  if (result >= 100) return {MenuEnd::kEsc, result - 100};
  return {MenuEnd::kEnter, result};
}

int TwoItemMenu(int row, int col0, int col1, const char* hotkeys, const MenuColours& colours) {
  MenuEntry items[3];
  items[0] = {static_cast<int16_t>(row), static_cast<int16_t>(col0), 1};
  items[1] = {static_cast<int16_t>(row), static_cast<int16_t>(col1), 1};
  const MenuChoice m = DecodeMenu(menu(3, items, 0, MenuMode::kChoose, colours, hotkeys));
  return m.end == MenuEnd::kEnter ? m.item : -1;
}

bool AskYesNo(int row, int col, int windowColour, const MenuColours& colours) {
  uint8_t saved[RectBytes(1, 1, 3, 37)];
  popwin(WindowStep::kOpen, row - 1, col - 5, row + 1, col + 31, saved, windowColour);
  prtat(row, col, "Вы согласны   (Да или Нет)?"_cp, colours.normal);
  const int answer = TwoItemMenu(row, col + 15, col + 22, kYesNoKeys, colours);
  popwin(WindowStep::kClose, row - 1, col - 5, row + 1, col + 31, saved, windowColour);
  return answer == 0;
}

char* infield(const char* prompt, int maxLength, char* buffer, int mode, int promptColour,
              int fieldColour, int fieldBack) {
  FocusTaken taken;
  const int promptCol = Screen().cursorCol + 1;
  OpenField(prompt, true, maxLength, promptColour, fieldColour, fieldBack);
  StartField(promptCol, maxLength);
  int p = 0;
  int k;
  for (;;) {
    k = FieldKey();
    if (k == kCharEnter || k == kCharEsc) break;
    if (k == kNoCharacter) {
      bell();
      continue;
    }
    if (mode == 2) k = Upper(k);
    if (k == kCharDelete) k = kCharBackspace;
    if (mode == 1 && !(k == kCharBackspace || IsDigit(k) || k == '.' || k == '-')) {
      bell();
      continue;
    }
    if (k == kCharBackspace) {
      if (p > 0) {
        --p;
        RubOut(fieldColour);
      }
      continue;
    }
    if (p >= maxLength) {
      bell();
      continue;
    }
    if (k == kCharTab) continue;
    buffer[p++] = static_cast<char>(k);
    putca(static_cast<char>(k), fieldColour);
  }
  buffer[k == kCharEsc ? 0 : p] = 0;
  return buffer;
}

double innum(const char* prompt, int maxLength, int promptColour, int fieldColour, int fieldBack) {
  constexpr int kMaxDigits = 19;
  if (maxLength > kMaxDigits) maxLength = kMaxDigits;  // the text buffer holds 19
  if (maxLength < 0) maxLength = 0;
  char text[kMaxDigits + 1] = {};
  FocusTaken taken;
  const int promptCol = Screen().cursorCol + 1;
  OpenField(prompt, false, maxLength, promptColour, fieldColour, fieldBack);
  StartField(promptCol, maxLength);
  int p = 0;
  bool point = false;
  int k;
  for (;;) {
    k = Upper(FieldKey());
    if (k == kCharEnter || k == kCharEsc) break;
    if (k == kCharDelete) k = kCharBackspace;
    if (k == '.') {
      if (point || p >= maxLength) {
        bell();
        continue;
      }
      point = true;
    } else if (k == kCharBackspace) {
      if (p > 0) {
        --p;
        if (text[p] == '.') point = false;
        RubOut(fieldColour);
      }
      continue;
    } else if (!IsDigit(k)) {
      bell();
      continue;
    } else if (p >= maxLength) {
      bell();
      continue;
    }
    text[p++] = static_cast<char>(k);
    putca(static_cast<char>(k), fieldColour);
  }
  if (k == kCharEsc) return 0.001;
  if (p == 0) return 0.002;
  text[p] = 0;
  return std::strtod(text, nullptr);
}

int secondsTimer(int start) {
  int now = DosSeconds();
  if (start != 0) {
    timerStart = now;
    return 0;
  }
  return now >= timerStart ? now - timerStart : now + 60 - timerStart;
}

void waitsecs(int n) {
  kbflush();
  secondsTimer(1);
  for (;;) {
    // At or past n rather than only at n: a front end whose timed wait oversleeps a
    // second would otherwise stretch the wait by a whole minute. n of 60 or more can
    // never be reached and ends only on a key.
    if (secondsTimer(0) >= n) return;
    if (DosKeyWaiting()) {
      KeyTaking was = PcSetKeyTaking(KeyTaking::kEndedTimedWait);
      if (keypoll() == 0 && DosKeyWaiting()) keypoll();  // an extended key is two bytes
      PcSetKeyTaking(was);
      return;
    }
    PcWait(true);
  }
}

void bell() { DosPutChar(kCharBell); }
