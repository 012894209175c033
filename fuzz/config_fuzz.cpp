// SETUP.DAT and SESSION.VAR as start-up takes them, then the main screen and the
// parameter editor drawn with what they hold.
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "fuzz/fuzz_support.h"
#include "game/main_menu.h"
#include "players/game_parameters.h"
#include "textui/menus.h"
#include "textui/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstall();
  const uint8_t* at = data;
  const uint8_t* end = data + size;
  std::vector<uint8_t> setup = FuzzTake(at, end, kSetupRecordBytes);
  std::vector<uint8_t> session = FuzzTake(at, end, kSessionParamsBytes);
  Decode(setup.data(), game.setup);
  game.gameState.dataDrive = static_cast<int16_t>((game.setup.dataPathChar & 0xFF) - 64);
  Decode(session.data(), game.params);
  game.displayKind = game.setup.displayKind;
  if (setjmp(fuzzEnd) == 0) {
    game.textColour = RoleColour(kRoleText);
    game.emphasisColour = RoleColour(kRoleEmphasis);
    ShowMainScreen();
    ShowMainMenu(false);
    EditGameParameters();
  }
  return 0;
}
