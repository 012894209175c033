/*
 * Runs one course from its opening week change to its end. A loop shows the week menu, carries out
 * the item it returns, and works out how much of the screen the next display must draw again. The
 * menu only reports a choice; the loop acts on it and passes the result back as RedrawFlags, which
 * start as "draw everything" and are cut down when a screen has left parts intact. Both sides
 * share the global game: the current player, the remembered menu item, who has acted this week and
 * whether the course is over. The message files are opened before the first week change, and each
 * return closes them.
 */
#include "game/game_loop.h"

#include "accounting/week_processing.h"
#include "core/cp866.h"
#include "core/game.h"
#include "market/price_update.h"
#include "players/cheat_screen.h"
#include "players/hangup_save.h"
#include "players/saved_games.h"
#include "screens/charts_menu.h"
#include "screens/course_files.h"
#include "screens/descriptions.h"
#include "screens/graph.h"
#include "screens/journal.h"
#include "screens/player_panel.h"
#include "screens/price_summary.h"
#include "screens/prices.h"
#include "textui/focus.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"
#include "trading/buying.h"
#include "trading/portfolio.h"
#include "trading/selling.h"
#include "widgets/dialogs.h"

namespace {

constexpr int kItems = 11;
constexpr int kQuitItem = static_cast<int>(WeekItem::kQuit);
constexpr int kMenuWidth = 14;

// The order must match WeekItem, because WeekMenu casts the index straight to it. The first byte
// of each name also serves as its hotkey.
constexpr const char* kItemNames[kItems] = {"Переход"_cp, "Быстро"_cp,  "Описания"_cp, "Графики"_cp,
                                            "Новости"_cp, "Цены"_cp,    "Портфель"_cp, "Покупка"_cp,
                                            "Продажа"_cp, "Капитал"_cp, "Выход"_cp};

// Indexed like kItemNames. A text must fit the 31 columns that ShowItemLine clears (26 to 56, up
// to the frame at 57), or its tail would stay behind under the next one.
constexpr const char* kItemLines[kItems] = {
    "Следующая неделя с обзорами"_cp, "Следующая неделя без обзоров"_cp, "Описания компаний"_cp,
    "Графическая информация"_cp,      "Журнал/Изменение цен"_cp,         "Цены акций и опционов"_cp,
    "Содержимое портфеля"_cp,         "Решение о покупке "_cp,           "Решение о продаже "_cp,
    "График изменения капитала"_cp,   "Выход из текущего курса игры"_cp};

// The line under the items that describes the highlighted one.
constexpr int kItemLineRow = 20, kItemLineCol = 26, kItemLineWidth = 31;

void ShowItemLine(int item) {
  zclr(kItemLineRow, kItemLineCol, kItemLineRow, kItemLineCol + kItemLineWidth - 1, BackColour());
  if (item >= 0 && item < kItems)
    prtat(kItemLineRow, kItemLineCol, kItemLines[item], game.emphasisColour);
}

// Nothing of the week-menu screen is drawn again: what stands on it stays as it is.
void ClearAll(RedrawFlags& f) { f.column[0] = f.column[1] = f.middle = false; }

// Columns of a player's name field on row 2.
int NameLeft(int player) { return player == 1 ? 65 : 2; }

// Recolours the 15 cells of the name field in place, without printing the name again.
void PaintName(int player, int fg, int bg) {
  modscreen(CellPart::kForeground, 2, NameLeft(player), 2, NameLeft(player) + 14, fg);
  modscreen(CellPart::kBackground, 2, NameLeft(player), 2, NameLeft(player) + 14, bg);
}

void DrawMenuBox() {
  const int frame = RoleColour(kRoleFrame), text = game.textColour;
  box(kBoxDouble, frame, 1, 24, 21, 57);
  hsep(kLineDouble, 3, 24, 57, frame);
  hsep(kLineSingleOnDouble, 5, 24, 57, frame);
  hsep(kLineSingleOnDouble, 19, 24, 57, frame);
  WeekHeading(2, 36, text, 2);
  prtat(4, 35, "Главное меню"_cp, text);
  // Items take rows 7 to 17, between the separators on rows 5 and 19. WeekMenu builds its bar
  // entries from the same i + 7, one column further left, so the two must change together.
  for (int i = 0; i < kItems; ++i) prtat(i + 7, 34, kItemNames[i], text);
  prtat(23, 31, "Выберите действие "_cp, text);
  helpbar(kHelpBarChoose, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
}

// A triangle beside the menu box on the side of a player whose option expires in the
// coming week.
void ShowExpiryMark(int player) {
  const PlayerRecord& p = game.players[player];
  for (const Position& pos : p.positions) {
    // In week 20 an option with expiry week 21 matches; one with 20 or 22 does not. Several
    // matches just print the same mark again.
    if ((pos.kind == kCall || pos.kind == kPut) && pos.expiryWeek == game.gameState.week + 1) {
      if (player == 0) prtat(2, 19, "\x11", game.textColour);
      else prtat(2, 62, "\x10", game.textColour);
    }
  }
}

// The information screens of the week menu.
void ShowInformation(WeekItem item) {
  switch (item) {
    case WeekItem::kDescriptions: DescriptionMenu(); break;
    case WeekItem::kCharts: ChartsMenu(); break;
    case WeekItem::kNews:
      ShowJournal();
      ShowPriceSummary();
      break;
    case WeekItem::kPrices: ShowPrices(); break;
    case WeekItem::kCapital: ShowCapitalChart(); break;
    default: break;
  }
}

// The course ends however it ends with the message files closed once.
void EndTheCourse() { CloseCourseFiles(); }

}  // namespace

WeekItem WeekMenu(const RedrawFlags& redraw) {
  NoteResumePoint();  // what a hang-up from here until the next week menu saves
  // menu() is given no count, so the zeroed entry after the last item has to end the list.
  MenuEntry items[kItems + 1] = {};
  char hotkeys[kItems + 1] = {};
  for (int i = 0; i < kItems; ++i) {
    items[i] = MenuEntry{static_cast<int16_t>(i + 7), 33, 1};
    hotkeys[i] = kItemNames[i][0];
  }

  // The three strips, columns 1-17, 18-63 and 64-80, do not overlap, so each can be cleared alone.
  // The expiry marks at columns 19 and 62 belong to the middle one, hence they are drawn after the
  // clearing.
  if (redraw.middle) zclr(1, 18, 24, 63, BackColour());
  if (redraw.column[0]) zclr(1, 1, 24, 17, BackColour());
  if (redraw.column[1]) zclr(1, 64, 24, 80, BackColour());
  if (redraw.middle) DrawMenuBox();
  for (int p = 0; p < 2; ++p) {
    if (!game.active[p]) continue;
    if (redraw.column[p]) {
      DrawPlayerPanel(p);
      ShowPlayerFigures(p);
    }
    ShowExpiryMark(p);
  }
  if (game.menuItem < 0 || game.menuItem >= kItems) game.menuItem = 0;
  ShowItemLine(game.menuItem);

  const int text = game.textColour, barText = RoleColour(kRoleMenuBarText);
  const int barBack = RoleColour(kRoleMenuBarBack);
  SetMenuHint(kItemLineRow, kItemLineCol, kItemLineWidth);
  for (;;) {
    const MenuChoice m = DecodeMenu(menu(kMenuWidth, items, game.menuItem, MenuMode::kMovesAndDebug,
                                         {text, RoleColour(kRoleMenuDisabled), barText, barBack},
                                         hotkeys, SideKeys::kExit));
    if (m.item < 0 || m.item >= kItems) continue;
    switch (m.end) {
      case MenuEnd::kLeft:
      case MenuEnd::kRight: {
        // Left and Right hand the menu to the player on that side.
        const int chosen = m.end == MenuEnd::kLeft ? 0 : 1;
        // A lone player, or a key towards the side already in play, changes nothing. Otherwise
        // only the two name fields are recoloured and the menu carries on, without returning to
        // PlayCourse.
        if (game.bothPlaying != 0 && chosen != game.currentPlayer) {
          PaintName(game.currentPlayer, text, -1);
          PaintName(chosen, barText, barBack);
          game.currentPlayer = static_cast<int16_t>(chosen);
        }
        break;
      }
      // game.menuItem is not touched, so the bar later returns to the item it stood on.
      case MenuEnd::kDebug: return WeekItem::kDebug;
      case MenuEnd::kEsc:
        // Esc means leaving: the bar goes to "Выход", which is taken as chosen.
        menuitem(items, m.item, kMenuWidth, text, -1);
        menuitem(items, kQuitItem, kMenuWidth, barText, barBack);
        // Remembering the quit item keeps the bar where the screen shows it if the player then
        // declines to leave, since nothing is redrawn in that case.
        game.menuItem = kQuitItem;
        ShowItemLine(kQuitItem);
        return WeekItem::kQuit;
      case MenuEnd::kEnter:
        game.menuItem = static_cast<int16_t>(m.item);
        ShowItemLine(m.item);
        return static_cast<WeekItem>(m.item);
      case MenuEnd::kMove:
        game.menuItem = static_cast<int16_t>(m.item);
        ShowItemLine(m.item);
        break;
    }
  }
}

// Asks only when exactly one of two players has acted this week; if both or neither have, the week
// changes without a question.
bool ConfirmWeekChange() {
  if (game.bothPlaying == 0) return true;
  if (game.actedThisWeek[0] == game.actedThisWeek[1]) return true;
  const int idle = game.actedThisWeek[0] ? 1 : 0;
  // Holds what the window covers. Its size and both popwin calls must name the same rectangle;
  // closing restores the screen, which lets the caller skip the redraw after a refusal.
  uint8_t saved[RectBytes(8, 31, 17, 49)];
  const int window = RoleColour(kRoleWindow);
  popwin(WindowStep::kOpen, 8, 31, 17, 49, saved, window);
  PlayerRecord& p = game.players[idle];
  p.name[sizeof p.name - 1] = 0;
  prtctr(9, 1, 80, p.name, game.textColour);
  prtat(10, 35, " эту неделю   "_cp, game.emphasisColour);
  prtat(11, 36, " не играл."_cp, game.emphasisColour);
  prtat(13, 33, "Переход к новой"_cp, game.emphasisColour);
  prtat(14, 37, "неделе?"_cp, game.emphasisColour);
  prtat(16, 38, "Да  Нет"_cp, game.textColour);
  // Only 0, "Да", changes the week. "Нет" gives 1 and a cancelled question a negative number, and
  // both stay in it.
  int answer = TwoItemMenu(16, 37, 42, kYesNoKeys, BarColours());
  popwin(WindowStep::kClose, 8, 31, 17, 49, saved, window);
  return answer == 0;
}

// Prices move first so that the charts, journal and summary show the new week; ProcessWeek comes
// last.
void FullWeekChange(int& industry) {
  UpdatePrices();
  if (SwitchOn(game.params.showMarketChart)) ShowChart(0, 0);
  if (SwitchOn(game.params.showIndustryChart)) {
    if (industry < 1 || industry > kIndustries) industry = 1;
    ShowChart(industry, industry);
    // Steps 1, 2, 3, 4, 5 and back to 1: with five industries, 5 % 5 + 1 is 1.
    industry = industry % kIndustries + 1;
  }
  if (SwitchOn(game.params.showJournal)) ShowJournal();
  if (SwitchOn(game.params.showPriceSummary)) ShowPriceSummary();
  ProcessWeek(WeekChange::kFull);
}

void PlayCourse() {
  game.saveCounter = 0;
  game.helpContext = 0;
  game.menuItem = 0;
  game.courseOver = 0;
  game.playerCount = game.bothPlaying != 0 ? 2 : 1;
  game.active[0] = game.active[1] = 0;
  // With one player slot 1 stays inactive, and WeekMenu leaves his column blank.
  for (int p = 0; p < game.playerCount; ++p) game.active[p] = 1;
  game.historyWritten[0] = game.historyWritten[1] = false;
  NoteResumePoint();  // a restored course is deleted from the disk: a hang-up saves it again
  OpenCourseFiles();
  game.currentPlayer = 0;
  int industry = 1;

  // Every course, new or restored, opens by moving one week on.
  FullWeekChange(industry);
  if (game.courseOver) return EndTheCourse();

  RedrawFlags redraw;
  for (;;) {
    const WeekItem item = WeekMenu(redraw);
    redraw = RedrawFlags{};
    // Read after the menu returns, because Left and Right may have changed the current player
    // there.
    const int current = CurrentSlot();
    switch (item) {
      case WeekItem::kNextWeek:
        if (ConfirmWeekChange()) {
          FullWeekChange(industry);
          if (game.courseOver) return EndTheCourse();
        } else {
          ClearAll(redraw);
        }
        break;
      case WeekItem::kQuickWeek:
        if (!ConfirmWeekChange()) {
          ClearAll(redraw);
          break;
        }
        // Cleared beforehand, so a nonzero value after ProcessWeek means that a report covered the
        // menu and the full redraw must stand.
        game.reportShown = 0;
        UpdatePrices();
        ProcessWeek(WeekChange::kQuick);
        if (game.courseOver) return EndTheCourse();
        if (game.reportShown == 0) {
          // Nothing covered the menu: only the week and the figures change.
          ClearAll(redraw);
          curset(2, 44);
          picfmt("##", game.gameState.week, nullptr, game.textColour);
          for (int p = 0; p < game.playerCount && p < 2; ++p)
            if (game.active[p]) ShowPlayerFigures(p);
        }
        break;
      case WeekItem::kDescriptions:
      case WeekItem::kCharts:
      case WeekItem::kNews:
      case WeekItem::kPrices:
      case WeekItem::kCapital:
        ShowInformation(item);
        // Looking at information counts as having acted, which ConfirmWeekChange relies on.
        game.actedThisWeek[current] = 1;
        break;
      case WeekItem::kPortfolio:
        // The trading screens keep the current player's panel up to date themselves.
        redraw.column[current] = false;
        if (PortfolioList(ListPurpose::kShow, false).end == ListEnd::kEmpty) ClearAll(redraw);
        game.actedThisWeek[current] = 1;
        break;
      case WeekItem::kBuy:
        BuyAction();
        redraw.column[current] = false;
        game.actedThisWeek[current] = 1;
        break;
      case WeekItem::kSell:
        redraw.column[current] = false;
        // With nothing to sell the menu screen still stands, so the other column and the middle
        // are spared too.
        if (SellAction() == SellOutcome::kNothingToSell) ClearAll(redraw);
        game.actedThisWeek[current] = 1;
        break;
      case WeekItem::kQuit:
        switch (QuitCourse()) {
          case QuitOutcome::kDeclined: ClearAll(redraw); break;
          case QuitOutcome::kSaveFailed: break;
          case QuitOutcome::kLeft:
            // Leaving need not finish the course: while courseOver is 0 the loop goes on with a
            // full redraw.
            if (game.courseOver) return EndTheCourse();
            break;
        }
        break;
      case WeekItem::kDebug: CheatScreen(); break;
    }
  }
}
