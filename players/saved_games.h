// Saved courses: one file per catalogue slot, leaving a course and taking it up again.
#pragma once
#include <cstdint>

// Size of a saved course: the player's record, the market and the parameters.
inline constexpr int kSaveFileBytes = 846 + 6117 + 32;
// Free space the save needs: the player and market blocks (kept as the game counts).
inline constexpr unsigned kSaveSpaceNeeded = 846 + 6117;

// "ZLATn.SAV" for catalogue slot n (1..9), as DataFileName gives it; valid until the
// next call. A slot outside 1..9 gives "ZLAT0.SAV", which no player owns.
const char* SaveFileName(int slot);
// A saved course's bytes (kSaveFileBytes) into player slot p, the market and the
// parameters, as restoring takes them.
void DecodeSavedCourse(const uint8_t* bytes, int p);

enum class QuitOutcome { kDeclined, kSaveFailed, kLeft };

// "Выход" of the week menu: end the course for the current player, saving it or not.
QuitOutcome QuitCourse();
bool AskEndCourse();
bool AskSaveGame();
// Writes the current player's saved course; false when there was no room for it.
bool SaveGame();
// The end of the current player's part in the course; saved says whether he saved.
void LeaveCourse(bool saved);

enum class PartnerAnswer { kYes, kNo, kCancelled };

enum class RestoreOutcome { kNothing, kCancelled, kLoaded };

// The restore item of the main menu up to the course itself: the choice of the player
// (and partner) and the reading of the files into the game. kNothing when nobody was
// chosen or a file was missing or short (its flag is then 'N').
RestoreOutcome ReadBackSavedCourse();
PartnerAnswer AskPlayAgainst(int slot);
