// Names of the game's data files.
#pragma once
#include <string>

// The name to open a data file under. SETUP.DAT names a drive for the data, but every
// file lives in the current directory, so this is the bare name.
std::string DataFileName(const char* bareName);

// The twelve data files the game reads and the build compiles; the player may replace
// them (the parameter editor rewrites SESSION.VAR).
inline constexpr const char* kDataFiles[12] = {
    "SETUP.DAT",   "SESSION.VAR", "COMMON",   "INDUST",      "STOCKS",    "MESDATA.RND",
    "DESCRIP.RND", "PLAYER.HLP",  "MAIN.HLP", "ZOP_DEM.PIC", "ZPOOR.PIC", "ZRICH.PIC"};
// The files the game alone writes: the catalogue, the seed file and the saved courses.
inline constexpr const char* kPlayerFiles[11] = {
    "PLAYER.DAT", "rnd.rnd",   "ZLAT1.SAV", "ZLAT2.SAV", "ZLAT3.SAV", "ZLAT4.SAV",
    "ZLAT5.SAV",  "ZLAT6.SAV", "ZLAT7.SAV", "ZLAT8.SAV", "ZLAT9.SAV"};
