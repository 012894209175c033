// Names of the game's data files.
#pragma once

// The name to open a data file under. SETUP.DAT names a drive for the data, but every
// file lives in the current directory, so this is the bare name; it is copied into one
// buffer shared by all callers and stays valid until the next call.
const char* DataFileName(const char* bareName);
