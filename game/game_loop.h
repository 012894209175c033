// The course loop: the week menu between the players' capital panels, the week
// changes, and the turn of each player.
#pragma once

// Which parts of the week-menu screen the next display clears and draws again.
struct RedrawFlags {
  bool column[2] = {true, true};  // the capital panel of slot 0 (left) and slot 1 (right)
  bool middle = true;             // the menu box between them
};

// Runs the course whose players, market and parameters are ready; returns when the
// course is over for every player.
void PlayCourse();
// Shows the week menu and returns the chosen item 0..10, or 97 for the hidden key.
int WeekMenu(const RedrawFlags& redraw);
// 1 to change the week, 0 to stay in it.
int ConfirmWeekChange();
// The week change with the weekly displays; industry (1..5) is the industry whose
// chart comes next, moved on when that chart is switched on.
void FullWeekChange(int& industry);
