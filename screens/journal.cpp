#include "screens/journal.h"

#include <algorithm>
#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "core/tables.h"
#include "screens/course_files.h"
#include "screens/figures.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/rfile.h"
#include "textui/screen.h"

namespace {

constexpr int kFirstWeek = 14;  // the first week of play; earlier ones are history
constexpr int kTopRow = 5;
constexpr int kLineColumn = 5;
constexpr int kWrapAt = 74;    // a line this long is wrapped at its last blank before it
constexpr int kMarkRows = 19;  // rows 4..22 of the scroll mark

void ClearPage() { zclr(4, 2, 22, 77, BackColour()); }

// The text of message record r, or nothing when it cannot be read: the buffer would
// still hold an earlier message. A NUL ends the text.
std::string MessageText(int r) {
  uint8_t* rec = game.messageRecord;
  if (rfile('g', kMessageFile, r) != 0) std::memset(rec, ' ', sizeof game.messageRecord);
  const char* text = reinterpret_cast<const char*>(rec);
  std::string s(text, strnlen(text, sizeof game.messageRecord));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Prints the line from the row on, wrapping it at blanks; returns the row after it.
int PrintWrapped(std::string line, int row) {
  const int colour = game.emphasisColour;
  while (static_cast<int>(line.size()) >= kWrapAt) {
    size_t cut = line.rfind(' ', kWrapAt - 1);
    size_t rest = cut + 1;
    if (cut == std::string::npos) {
      // No blank to wrap at: the line is cut at the page's width instead.
      cut = kWrapAt - 1;
      rest = cut;
    }
    prtat(row++, kLineColumn, line.substr(0, cut).c_str(), colour);
    line.erase(0, rest);
  }
  prtat(row, kLineColumn, line.c_str(), colour);
  return row + 1;
}

// Returns the row on which the page's closing line stands.
int DrawPage(int w) {
  const int text = game.textColour, week = game.gameState.week;
  ClearPage();
  prtat(2, 11, "    ", game.emphasisColour);
  curset(2, 11);
  picfmt("##", w, nullptr, game.emphasisColour);

  zclr(4, 79, 22, 79, BackColour());
  const int y = ScrollMarkRow(w - 13, week - 13, kMarkRows);
  prtat(y + 3, 79, "\xFE", text);

  int row = kTopRow;
  const int count = std::clamp<int>(game.gameState.newsCount, 0, kMaxNews);
  for (int i = 1; i <= count; ++i) {
    const NewsItem& item = game.gameState.news[i];
    if (item.week != w) continue;
    const std::string line = NewsLine(item, MessageText(item.message));
    if (row >= 20) {
      prtat(22, 24, "***  Нажмите любую клавишу   ***"_cp, text);
      ParkCursor();
      getkeyup();
      row = kTopRow;
      ClearPage();
    }
    row = PrintWrapped(line, row) + 1;
  }
  if (row == kTopRow) {
    prtctr(12, 1, 80, "Нет новостей за эту неделю"_cp, text);
    return 12;
  }
  row = std::min(row, 22);
  prtat(row, 28, "**    Сообщения    **"_cp, text);
  return row;
}

}  // namespace

std::string NewsLine(const NewsItem& item, const std::string& message) {
  const int subject = item.subject;
  const char* prefix = "";
  if (subject >= 1 && subject <= kStocks) prefix = kCompanyNames[subject];
  else if (subject >= 21 && subject <= 20 + kIndustries) prefix = kIndustryNames[subject - 20];
  else if (subject >= 31 && subject <= 30 + kStocks) prefix = kCompanyNames[subject - 30];
  std::string line = prefix;
  if (!line.empty() && (message.empty() || message[0] != '\'')) line += ' ';
  line += message;
  if (subject >= 31 && subject <= 30 + kStocks) {
    const int figure = item.figure + (item.message >= 106 && item.message <= 110 ? 1 : 10);
    line += ' ' + std::to_string(figure) + '%';
  }
  return line;
}

void ShowJournal() {
  const int text = game.textColour, frame = RoleColour(kRoleFrame);
  const int week = game.gameState.week;
  clrscr(BackColour());
  box(kBoxDouble, frame, 1, 1, 23, 80);
  prtat(2, 3, "Неделя "_cp, game.emphasisColour);
  prtat(2, 31, "Финансовый журнал"_cp, text);
  hsep(kLineDouble, 3, 1, 80, frame);
  vsep(kLineDouble, 78, 3, 23, frame);
  helpbar(kHelpBarPaging, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));

  int w = week;
  int row = DrawPage(w);
  for (;;) {
    ParkCursor();
    int next = w;
    switch (menukey()) {
      case kMenuUp:
      case kMenuLeft:
      case kMenuPgUp: --next; break;
      case kMenuDown:
      case kMenuRight:
      case kMenuPgDn: ++next; break;
      case kMenuHome: next = kFirstWeek; break;
      case kMenuEnd: next = week; break;
      default: return;
    }
    next = std::min(std::max(next, kFirstWeek), week);
    if (next == w) {
      bell();
      prtctr(row, 1, 80, "  ** Это - все сообщения  **  "_cp, text);
      continue;
    }
    w = next;
    row = DrawPage(w);
  }
}
