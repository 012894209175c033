// The main menu: the shell between start-up and leaving the program. It lists the
// catalogue, starts new courses, and leads to the catalogue, parameter and restore
// dialogues.
#pragma once

// Runs the shell; returns once the user has confirmed leaving the program.
void MainMenu();
// The frame of the main screen: both panels, their titles and the help bar.
void ShowMainScreen();
// Draws the catalogue list and the menu enablement; interactive, runs the player menu
// and returns the chosen item 0..6 (Esc gives 6), else returns game.mainMenuItem.
int ShowMainMenu(bool interactive);
// The description line under the player menu (row 20).
void ShowItemDescription(const char* text);
// Asks for one or two players when two can play; sets game.bothPlaying. True when
// cancelled.
bool AskPlayerCount();
// Runs the course set up in game and puts the main-menu state back afterwards.
void RunCourse();
// Reads a saved course back and plays it. True when it was cancelled at the partner
// question (the menu comes back without a redraw).
bool RestoreGame();
