// The program entry: configuration, display scheme, opening picture, main menu.
#pragma once

// Runs the program; returns its exit code (fatal ends leave through DosExit).
int ZlatovratMain();

// Everything back as at program start: the game state and the text machine (screen,
// keyboard, clock, record files, menus); open record files are closed and no front
// end is installed, so a test or tool installs its own afterwards.
void ResetProcessState();
