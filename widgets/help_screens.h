// The help texts and the legend of the firms' abbreviations, and WaitKey: a wait for
// any key during which F1 and F2 still open help and legend. Every screen waits with it.
#pragma once

// The help of the main menu (PLAYER.HLP) or of the course (MAIN.HLP). A help file that
// cannot be read ends the program in the main menu; in a course it is reported in a
// window and the course goes on.
void ShowHelp();
// The text of a help file inside the help frame: its first 1500 bytes, up to a Ctrl-Z.
void ShowHelpText(const unsigned char* text, int size);
void ShowFirmLegend();
void WaitKey();
// The help bar that offers any key to leave, then WaitKey.
void AnyKeyWait();
