// PLAYER.DAT's records as the catalogue reads them, each shown as a history.
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "fuzz/fuzz_support.h"
#include "players/catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstall();
  const uint8_t* at = data;
  const uint8_t* end = data + size;
  for (int slot = 1; slot <= 9 && at < end; ++slot) {
    std::vector<uint8_t> image = FuzzTake(at, end, kCatalogueEntryBytes);
    CatalogueEntry e;
    DecodeCatalogueRecord(image.data(), e);
    if (setjmp(fuzzEnd) == 0) ShowHistory(e);
  }
  return 0;
}
