// Saved courses: one file per catalogue slot, leaving a course and taking it up again.
#pragma once
#include <cstdint>
#include <string>

// Size of a saved course: the player's record, the market and the parameters.
inline constexpr int kSaveFileBytes = 846 + 6117 + 32;
// Free space the save needs: the player and market blocks (kept as the game counts).
inline constexpr unsigned kSaveSpaceNeeded = 846 + 6117;

// "ZLATn.SAV" for catalogue slot n (1..9), as DataFileName gives it. A slot outside
// 1..9 gives "ZLAT0.SAV", which no player owns.
std::string SaveFileName(int slot);
// A saved course's bytes (kSaveFileBytes) into player slot p, the market and the
// parameters, as restoring takes them.
void DecodeSavedCourse(const uint8_t* bytes, int p);

enum class QuitOutcome { kDeclined, kSaveFailed, kLeft };

// "Выход" of the week menu: end the course for the current player, saving it or not.
QuitOutcome QuitCourse();
bool AskEndCourse();
bool AskSaveGame();
// Writes the current player's saved course; false when it could not be written (no
// room, or the file could not be created: the player is told and stays in the course).
bool SaveGame();
enum class SaveWrite { kWritten, kDiskFull, kCannotCreate };
// The saved course of player slot p written to his file, without a word on the screen
// and without the free-space test: the new file replaces the old one only once it is
// whole. The catalogue is not touched; UpdateHistory gives the course its flag.
SaveWrite WriteSavedCourse(int p);
// The end of the current player's part in the course; saved says whether he saved.
void LeaveCourse(bool saved);

enum class PartnerAnswer { kYes, kNo, kCancelled };

enum class RestoreOutcome { kNothing, kCancelled, kLoaded };

// The restore item of the main menu up to the course itself: the choice of the player
// (and partner) and the reading of the files into the game. kNothing when nobody was
// chosen, a file was missing or short (its flag is then 'N') or could not be read (it
// is named in a window and keeps its flag).
RestoreOutcome ReadBackSavedCourse();
PartnerAnswer AskPlayAgainst(int slot);

// The player of catalogue slot `slot` gives up his saved course (he starts a new course,
// or has taken it up): his flag becomes 'N' first and the file goes after, so that a
// program stopped in between leaves a course the next start gives back, never a flag
// without its file. Record file 1 holds the catalogue.
void ForgetSavedCourse(int slot);
// With the catalogue open at the start of the main menu: puts right what a program
// stopped while saving or restoring left. Half-written ZLATn.NEW files go; a flag whose
// file is missing becomes 'N'; a whole saved course of the slot's own player whose flag
// is 'N' gets 'Y' back, with its history entry (as a one-player course).
void ReconcileSavedCourses();
