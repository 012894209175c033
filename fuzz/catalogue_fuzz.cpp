// PLAYER.DAT through the catalogue: the slot table, the list, choosing a player (for a
// course and for a restore) and his history, then every record shown as a history.
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "fuzz/fuzz_support.h"
#include "players/catalogue.h"
#include "textui/keys.h"
#include "textui/rfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t pick = size ? data[0] : 0;
  const uint16_t down = ExtendedKey(kScanDown);
  std::vector<uint16_t> keys;
  for (int i = 0; i < (pick & 7); ++i) keys.push_back(down);
  keys.push_back(kKeyEnter);
  keys.push_back('x');
  for (int i = 0; i < (pick >> 4); ++i) keys.push_back(down);
  keys.push_back(kKeyEnter);
  const uint8_t* file = size ? data + 1 : data;
  const size_t fileSize = size ? size - 1 : 0;
  FuzzInstall(keys, {{"PLAYER.DAT", file, fileSize}});
  if (setjmp(fuzzEnd) == 0) {
    rfile('o', 1, game.catalogueImage, kCatalogueEntryBytes, "PLAYER.DAT");
    ReadSlotTable();
    ShowCatalogueList();
    PlayerChoice chosen = ChoosePlayer(ChooseFor::kAny, Seat::kOnly);
    if (chosen.slot != 0) ShowHistory(chosen.record);
    ChoosePlayer(ChooseFor::kSavedCourse, Seat::kOnly);
  }
  const uint8_t* at = file;
  const uint8_t* end = file + fileSize;
  for (int slot = 1; slot <= 9 && at < end; ++slot) {
    std::vector<uint8_t> image = FuzzTake(at, end, kCatalogueEntryBytes);
    CatalogueEntry e;
    DecodeCatalogueRecord(image.data(), e);
    if (setjmp(fuzzEnd) == 0) ShowHistory(e);
  }
  rfile('c', 1);
  return 0;
}
