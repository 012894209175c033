// The main menu: the shell between start-up and leaving the program.
#pragma once

void MainMenu();
void ShowMainScreen();
int ShowMainMenu(bool interactive);
void ShowItemDescription(const char* text);
bool AskYesNo(int row, int col);
bool AskPlayerCount();  // true when cancelled
void RunCourse();
