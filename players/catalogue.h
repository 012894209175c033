// PLAYER.DAT, the catalogue of the nine players who can take part, with the history
// of their courses; catalogue slot n is record n of the file.
#pragma once
#include "core/records.h"

// Creates PLAYER.DAT with nine free records when it is missing (whole, or not at all:
// then record file 1 stays closed and every slot is free), opens it as record file 1
// and loads the slot table (game.slotSaved, game.slotPair). A record that cannot be
// read, or whose saved flag is not 'N' or 'Y', counts as a free slot; a file that is
// there is never written by this.
void OpenCatalogue();
// The slot table loaded from the catalogue open as record file 1.
void ReadSlotTable();
// The list rows 9..17 of the main screen's catalogue panel, with the pair labels.
void ShowCatalogueList();
// What a player is chosen for: anything but the two below, a saved course to restore
// (only players with one can be chosen), or deletion (confirmed with a yes/no window).
enum class ChooseFor { kAny, kSavedCourse, kDeletion };
// The seat of the course the player takes; it decides the prompt. The second seat
// also marks the first player's row and keeps him from being chosen again.
enum class Seat { kOnly, kFirstOfTwo, kSecondOfTwo };
struct PlayerChoice {
  int slot = 0;           // 1..9, or 0 for nobody
  CatalogueEntry record;  // the chosen player's record as read from the catalogue
};
// Lets the user pick a player from the list; firstPlayerSlot is the slot of the first
// seat, for Seat::kSecondOfTwo.
PlayerChoice ChoosePlayer(ChooseFor purpose, Seat seat, int firstPlayerSlot = 0);
// True when the name reported the debug switch. A name the catalogue cannot store is
// reported in a window and added nowhere.
bool AddPlayer();
// Frees the chosen player's slot and removes his saved course.
void DeletePlayer(const PlayerChoice& chosen);
bool ShowHistory(const CatalogueEntry& e);  // true when the player has never played
// Writes the current player's course into his record: saving = the course is being
// saved (entry 0, flag 'Y'), otherwise it has ended (entry 1, flag 'N').
void UpdateHistory(bool saving);
void ClearHistory(CatalogueEntry& e);
// Record file 1, opened by OpenCatalogue: read or write record `slot`. A failed read
// gives a free record and returns false.
bool ReadCatalogueRecord(int slot, CatalogueEntry& e);
// A record's image as the readers take it: the name always ends within its field.
void DecodeCatalogueRecord(const uint8_t* image, CatalogueEntry& e);
bool WriteCatalogueRecord(int slot, const CatalogueEntry& e);  // false when not written
// During a course, when record file 1 holds the messages: reads record `slot` through
// record file 3, opened and closed for it. False when the record is not in the file.
bool ReadCatalogueRecordInCourse(int slot, CatalogueEntry& e);
