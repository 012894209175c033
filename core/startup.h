// The program entry: configuration, display scheme, opening picture, main menu.
#pragma once

// Runs the program; returns its exit code (fatal ends leave through DosExit).
int ZlatovratMain();

// Name under which a data file is opened: the bare name, in a buffer shared by all
// callers, valid until the next call.
const char* DataFileName(const char* bareName);
