// The program entry: configuration, display scheme, opening picture, main menu.
#pragma once
#include <cstdint>

// Runs the program; returns its exit code (fatal ends leave through DosExit).
int ZlatovratMain();

// Start-up's use of the records of SETUP.DAT (60 bytes) and SESSION.VAR (32 bytes):
// the colours, the data drive, the display scheme and the parameters. A null image is
// a record that could not be read: without SETUP.DAT's the program ends, without
// SESSION.VAR's the parameters stay as they were.
void TakeConfiguration(const uint8_t* setupImage, const uint8_t* sessionImage);

// Everything back as at program start: the game state and the text machine (screen,
// keyboard, clock, record files, menus); open record files are closed and no front
// end is installed, so a test or tool installs its own afterwards.
void ResetProcessState();
