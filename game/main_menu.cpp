#include "game/main_menu.h"

#include <cstring>

#include "core/cp866.h"
#include "core/game.h"
#include "game/game_loop.h"
#include "market/market_init.h"
#include "market/random.h"
#include "players/catalogue.h"
#include "players/game_parameters.h"
#include "players/saved_games.h"
#include "players/starting_status.h"
#include "players/title_screen.h"
#include "textui/focus.h"
#include "textui/menus.h"
#include "textui/rfile.h"
#include "textui/screen.h"
#include "widgets/dialogs.h"

namespace {

constexpr int kItems = 7;
constexpr int kLeaveItem = 6;
constexpr int kBarWidth = 24;

constexpr const char* kItemTexts[kItems] = {"Начало новой игры"_cp,  "Вызов сохраненной игры"_cp,
                                            "Ввод нового игрока"_cp, "Удаление игрока"_cp,
                                            "История игрока "_cp,    "Модификация игры "_cp,
                                            "Окончание игры   "_cp};

constexpr const char* kItemDescriptions[kItems] = {
    "Создание новой игры "_cp,       "Вызов сохраненной игры      "_cp,
    "Добавление нового игрока "_cp,  "Удаление игрока из каталога "_cp,
    "Просмотр истории игрока   "_cp, "Изменение игровых параметров"_cp,
    " Выход из игры ЗЛАТОВРАТ  "_cp};

constexpr int ItemRow(int item) { return 5 + 2 * item; }
// The line under the items that describes the highlighted one.
constexpr int kDescriptionRow = 20, kDescriptionCol = 8, kDescriptionWidth = 29;

int Text() { return RoleColour(kRoleText); }
int Emphasis() { return RoleColour(kRoleEmphasis); }

void ResetRememberedPositions() {
  for (int16_t& p : game.rememberedItem) p = 0;
  game.descriptionItem = 0;
  game.chartItem = 0;
}

// The new-course procedure up to the course itself. Returns true when the menu is to
// be shown again without a redraw (the player-count question was cancelled).
bool NewCourse() {
  if (AskPlayerCount()) return true;
  int slots[2] = {0, 0};
  for (int p = 0; p <= game.bothPlaying; ++p) {
    game.currentPlayer = static_cast<int16_t>(p);
    if (p == 1) {
      // A fresh list with the first player marked, and no menu prompt.
      ShowMainScreen();
      ShowMainMenu(false);
    }
    const Seat seat = p == 1                  ? Seat::kSecondOfTwo
                      : game.bothPlaying != 0 ? Seat::kFirstOfTwo
                                              : Seat::kOnly;
    const PlayerChoice chosen = ChoosePlayer(ChooseFor::kAny, seat, game.players[0].catalogueSlot);
    const int slot = chosen.slot;
    if (slot == 0) return false;  // the whole set-up is abandoned
    PlayerRecord& player = game.players[p];
    std::memcpy(player.name, chosen.record.name, sizeof player.name);
    player.name[sizeof player.name - 1] = 0;  // a damaged record still gives a string
    player.catalogueSlot = static_cast<uint8_t>(slot);
    slots[p] = slot;
    if (ChooseStartingStatus()) return false;
  }

  clrscr(BackColour());
  box(kBoxDouble, RoleColour(kRoleFrame), 11, 26, 13, 56);
  prtat(12, 28, "Создание новой игры    "_cp, Text());
  // The market comes first: a damaged scenario file ends the program there, and must
  // not have cost anybody his saved course. It reads through record file 1, which the
  // catalogue then takes back for the discarding.
  rfile('c', 1);
  InitMarket();
  // Debug mode keeps the saved courses so that they can be played again. Both players
  // give up theirs, so that no stale file outlives its catalogue flag.
  if (!game.debugMode) {
    OpenCatalogue();
    for (int p = 0; p <= game.bothPlaying; ++p) ForgetSavedCourse(slots[p]);
    rfile('c', 1);  // the course needs record file 1 for its message file
  }
  RunCourse();
  return false;
}

}  // namespace

void ShowItemDescription(const char* text) {
  zclr(kDescriptionRow, kDescriptionCol, kDescriptionRow, kDescriptionCol + kDescriptionWidth - 1,
       BackColour());
  prtat(kDescriptionRow, kDescriptionCol, text, Emphasis());
}

void ShowMainScreen() {
  int frame = RoleColour(kRoleFrame);
  clrscr(BackColour());
  // Menu panel.
  box(kBoxDouble, frame, 1, 6, 21, 38);
  hsep(kLineDouble, 3, 6, 38, frame);
  hsep(kLineSingleOnDouble, 19, 6, 38, frame);
  prtat(2, 16, "Меню игрока"_cp, Text());
  for (int i = 0; i < kItems; ++i) prtat(ItemRow(i), 11, kItemTexts[i], Text());
  // Catalogue panel: a table with a name column and a saved-course column.
  const int columns[1] = {68};
  box(kBoxDouble, frame, 4, 51, 18, 76, 1, columns);
  prtctr(5, 51, 26, "Каталог  игроков"_cp, Text());
  prtctr(7, 51, 18, "Имя игрока "_cp, Text());
  prtat(7, 70, "Сохр."_cp, Text());
  helpbar(kHelpBarChoose, RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
}

int ShowMainMenu(bool interactive) {
  MenuEntry items[kItems + 1];
  for (int i = 0; i < kItems; ++i) items[i] = {static_cast<int16_t>(ItemRow(i)), 10, 1};
  items[kItems] = {};

  zclr(9, 52, 17, 67, BackColour());
  zclr(9, 69, 17, 75, BackColour());

  int players = 0;
  bool anySaved = false;
  for (int slot = 1; slot <= 9; ++slot) {
    if (game.slotSaved[slot] != ' ') ++players;
    if (game.slotSaved[slot] == 'Y') anySaved = true;
  }
  items[0].enabled = players > 0;
  items[1].enabled = anySaved;
  items[2].enabled = players < 9;
  items[3].enabled = players > 0;
  items[4].enabled = players > 0;

  ShowCatalogueList();
  if (!interactive) return game.mainMenuItem;

  zclr(19, 50, 22, 78, BackColour());
  prtat(23, 10, "Выберите нужное действие.."_cp, Text());
  if (game.mainMenuItem < 0 || game.mainMenuItem >= kItems) game.mainMenuItem = 0;
  // When the remembered item is disabled the menu opens on the next enabled one, but
  // the description stays that of the remembered item until the bar first moves; kept
  // as the game does it.
  ShowItemDescription(kItemDescriptions[game.mainMenuItem]);

  int normal = Text(), disabled = RoleColour(kRoleMenuDisabled);
  int barText = RoleColour(kRoleMenuBarText), barBack = RoleColour(kRoleMenuBarBack);
  SetMenuHint(kDescriptionRow, kDescriptionCol, kDescriptionWidth);
  for (;;) {
    const MenuChoice m = DecodeMenu(menu(kBarWidth, items, game.mainMenuItem, MenuMode::kMoves,
                                         {normal, disabled, barText, barBack}, ""));
    if (m.end == MenuEnd::kEsc) {
      // Esc leads to the leave item.
      menuitem(items, m.item, kBarWidth, normal, -1);
      menuitem(items, kLeaveItem, kBarWidth, barText, barBack);
      game.mainMenuItem = kLeaveItem;
      ShowItemDescription(kItemDescriptions[kLeaveItem]);
      return kLeaveItem;
    }
    if (m.item < 0 || m.item >= kItems) continue;  // no other report is expected here
    if (m.end == MenuEnd::kMove) {
      game.mainMenuItem = static_cast<int16_t>(m.item);
      ShowItemDescription(kItemDescriptions[m.item]);
      continue;
    }
    if (m.end == MenuEnd::kEnter) {
      game.mainMenuItem = static_cast<int16_t>(m.item);
      ShowItemDescription(kItemDescriptions[m.item]);
      return m.item;
    }
  }
}

bool AskPlayerCount() {
  int players = 0;
  for (int slot = 1; slot <= 9; ++slot)
    if (game.slotSaved[slot] == 'N' || game.slotSaved[slot] == 'Y') ++players;
  if (players < 2) {
    game.bothPlaying = 0;
    return false;
  }
  uint8_t saved[RectBytes(16, 11, 23, 31)];
  int window = RoleColour(kRoleWindow);
  popwin(WindowStep::kOpen, 16, 11, 23, 31, saved, window);
  prtat(18, 13, " Выберите число  "_cp, Emphasis());
  prtat(19, 16, " игроков  "_cp, Emphasis());
  prtat(21, 18, "1    2", Text());
  int answer = TwoItemMenu(21, 17, 22, "12", BarColours());
  popwin(WindowStep::kClose, 16, 11, 23, 31, saved, window);
  if (answer < 0) return true;
  game.bothPlaying = static_cast<int16_t>(answer);
  return false;
}

void RunCourse() {
  PlayCourse();
  game.mainMenuItem = kLeaveItem;
  // The course may have run with a restored game's parameters or with edits that were
  // not saved: the file's values are in force again.
  ReadGameParameters();
  OpenCatalogue();
  ResetRememberedPositions();
}

bool RestoreGame() {
  RestoreOutcome outcome = ReadBackSavedCourse();
  if (outcome == RestoreOutcome::kLoaded) RunCourse();
  return outcome == RestoreOutcome::kCancelled;
}

void MainMenu() {
  game.savedDrive = game.gameState.dataDrive;
  ShowTitle();
  clrscr(BackColour());
  SeedRandom();
  OpenCatalogue();
  // A program stopped while saving or restoring may have left a course half way.
  ReconcileSavedCourses();
  ResetRememberedPositions();

  bool redraw = true;
  for (;;) {
    if (redraw) ShowMainScreen();
    redraw = true;
    game.helpContext = 1;
    game.bothPlaying = 0;
    game.mainMenuItem = static_cast<int16_t>(ShowMainMenu(true));
    game.currentPlayer = 0;

    switch (game.mainMenuItem) {
      case 0: redraw = !NewCourse(); break;
      case 1:
        if (RestoreGame()) redraw = false;  // cancelled at the partner question
        break;
      case 2:
        if (AddPlayer()) {
          game.debugMode = true;
          prtctr(24, 1, 80, "*** DEBUG ON ***", Emphasis());
        }
        break;
      case 3: {
        const PlayerChoice chosen = ChoosePlayer(ChooseFor::kDeletion, Seat::kOnly);
        if (chosen.slot != 0) DeletePlayer(chosen);
        break;
      }
      case 4: {
        const PlayerChoice chosen = ChoosePlayer(ChooseFor::kAny, Seat::kOnly);
        // The never-played pop-up restores what it covered: no redraw is needed.
        if (chosen.slot != 0 && ShowHistory(chosen.record)) redraw = false;
        break;
      }
      case 5: EditGameParameters(); break;
      case 6:
        if (AskYesNo(22, 9, RoleColour(kRoleWindow), BarColours())) {
          rfile('c', 1);
          return;
        }
        redraw = false;  // the bar stays on the leave item
        break;
      default: break;
    }
  }
}
