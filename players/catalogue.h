// The player catalogue PLAYER.DAT: nine 98-byte records, one per slot.
#pragma once
#include "core/records.h"

// The catalogue record buffer used by the main menu's operations; after ChoosePlayer
// it holds the chosen player's record.
extern CatalogueEntry catalogueRecord;
// The chooser's delete mode: turned on by the main menu, off again on every return.
extern bool deleteMode;

// Creates PLAYER.DAT with nine free records when it is missing, opens it as record
// file 1 and loads the slot table (game.slotSaved, game.slotPair). A record that cannot
// be read, or whose saved flag is not 'N' or 'Y', counts as a free slot; the file is
// never written by this.
void OpenCatalogue();
// The list rows 9..17 of the main screen's catalogue panel, with the pair labels.
void ShowCatalogueList();
// First or second player of a course, the restore choice (game.mainMenuItem == 1) or
// the player to delete (deleteMode, confirmed with AskYesNo). Returns the slot 1..9
// with its record in catalogueRecord, or 0 for none.
int ChoosePlayer();
bool AddPlayer();           // true when the name reported the debug switch
void DeletePlayer(int slot);
bool ShowHistory();         // true when the player has never played
// Writes the current player's course into his record: saving = the course is being
// saved (entry 0, flag 'Y'), otherwise it has ended (entry 1, flag 'N').
void UpdateHistory(bool saving);
void ClearHistory();
// Record file 1 and the catalogue record buffer: read or write record `slot`.
// A failed read leaves a free record in the buffer and returns false.
bool ReadCatalogueRecord(int slot);
void WriteCatalogueRecord(int slot);
