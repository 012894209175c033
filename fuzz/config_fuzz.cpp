// SETUP.DAT and SESSION.VAR as start-up takes them (a record the input does not hold
// whole counts as unreadable), then the main screen and the parameter editor drawn
// with what they hold.
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "fuzz/fuzz_support.h"
#include "game/main_menu.h"
#include "game/startup.h"
#include "players/game_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstall();
  const uint8_t* at = data;
  const uint8_t* end = data + size;
  const bool haveSetup = size >= kSetupRecordBytes;
  const bool haveSession = size >= kSetupRecordBytes + kSessionParamsBytes;
  std::vector<uint8_t> setup = FuzzTake(at, end, kSetupRecordBytes);
  std::vector<uint8_t> session = FuzzTake(at, end, kSessionParamsBytes);
  if (setjmp(fuzzEnd) == 0) {
    TakeConfiguration(haveSetup ? setup.data() : nullptr, haveSession ? session.data() : nullptr);
    ShowMainScreen();
    ShowMainMenu(false);
    EditGameParameters();
  }
  return 0;
}
