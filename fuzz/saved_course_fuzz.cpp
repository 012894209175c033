// A saved course as restoring takes it, then valued, shown in its capital panel and
// played on a week (quick and full changes alternately, by the byte after the course).
#include <vector>

#include "accounting/week_processing.h"
#include "core/game.h"
#include "fuzz/fuzz_support.h"
#include "market/price_update.h"
#include "market/valuation.h"
#include "players/saved_games.h"
#include "screens/player_panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstall();
  const uint8_t* at = data;
  std::vector<uint8_t> bytes = FuzzTake(at, data + size, kSaveFileBytes);
  if (setjmp(fuzzEnd) == 0) {
    DecodeSavedCourse(bytes.data(), 0);
    game.currentPlayer = 0;
    game.active[0] = 1;
    ValuePlayer(0);
    DrawPlayerPanel(0);
    ShowPlayerFigures(0);
    UpdatePrices();
    ProcessWeek(size > kSaveFileBytes && (data[kSaveFileBytes] & 1) ? WeekChange::kFull
                                                                    : WeekChange::kQuick);
    ValuePlayer(0);
    ShowPlayerFigures(0);
  }
  return 0;
}
