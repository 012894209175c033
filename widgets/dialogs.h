// Pop-ups of the game in its own colours: the one-line message window of the trading
// screens, of saving and of file errors (a text, an empty highlighted bar, the bell and
// one key), and the colours every bar menu of the game uses.
#pragma once
#include "textui/menus.h"

// Items in the text colour, the bar in the menu bar's colours.
MenuColours BarColours();

// The window stands at (row, col) and is as wide as the text plus five columns.
void ShowMessageBox(int row, int col, const char* text);
// A file the game could not read or write, in the message window in the middle of the
// screen: the label (one of the game's "ОШИБКА" texts) followed by the file name.
void ShowFileError(const char* label, const char* name);

// The heading "Неделя NN" of the trading and information screens: the label at (row,
// col) and the current week after it, in one colour; blanks is the gap after the word.
void WeekHeading(int row, int col, int colour, int blanks = 1);
