// The course loop: the week menu between the players' capital panels, the week
// changes, and the turn of each player.
#pragma once

// Which parts of the week-menu screen the next display clears and draws again.
struct RedrawFlags {
  bool column[2] = {true, true};  // the capital panel of slot 0 (left) and slot 1 (right)
  bool middle = true;             // the menu box between them
};

// The items of the week menu, in their order on screen, and the hidden key.
enum class WeekItem : int {
  kNextWeek = 0,  // "Переход": the week change with the weekly displays
  kQuickWeek,     // "Быстро": the week change without them
  kDescriptions,
  kCharts,
  kNews,
  kPrices,
  kPortfolio,
  kBuy,
  kSell,
  kCapital,
  kQuit,
  kDebug = 97,  // the hidden key, which opens the adjustment screen
};

// Runs the course whose players, market and parameters are ready; returns when the
// course is over for every player.
void PlayCourse();
// Shows the week menu and returns the chosen item or the hidden key.
WeekItem WeekMenu(const RedrawFlags& redraw);
// True to change the week, false to stay in it.
bool ConfirmWeekChange();
// The week change with the weekly displays; industry (1..5) is the industry whose
// chart comes next, moved on when that chart is switched on.
void FullWeekChange(int& industry);
