#include "core/game.h"

World game;

int16_t RoleColour(Role r) {
  // displayKind indexes the pair directly, as the configuration gives it; a value other
  // than 0 or 1 is taken as scheme 0 rather than reading beyond the pair.
  int k = (game.displayKind == 1) ? 1 : 0;
  return game.setup.roles[r][k];
}

const char* PlayerName(int player) {
  PlayerRecord& p = game.players[player == 1 ? 1 : 0];
  p.name[sizeof p.name - 1] = 0;
  return p.name;
}
