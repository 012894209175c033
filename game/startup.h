// The program entry: configuration, display scheme, opening picture, main menu.
#pragma once

// Runs the program; returns its exit code (fatal ends leave through DosExit).
int ZlatovratMain();
