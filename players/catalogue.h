// The player catalogue PLAYER.DAT: nine 98-byte records, one per slot.
#pragma once
#include "core/records.h"

// The catalogue record buffer used by the main menu's operations; after ChoosePlayer
// it holds the chosen player's record.
extern CatalogueEntry catalogueRecord;
// The chooser's delete mode: turned on by the main menu, off again on every return.
extern bool deleteMode;

void OpenCatalogue();
void ShowCatalogueList();
int ChoosePlayer();         // slot 1..9, or 0 for none
bool AddPlayer();           // true when the name reported the debug switch
void DeletePlayer(int slot);
bool ShowHistory();         // true when the player has never played
void UpdateHistory(bool saving);
void ClearHistory();
// Record file 1 and the catalogue record buffer: read or write record `slot`.
void ReadCatalogueRecord(int slot);
void WriteCatalogueRecord(int slot);
