#include "players/saved_games.h"

#include "core/startup.h"

const char* SaveFileName(int slot) {
  static char bare[] = "ZLAT0.SAV";
  bare[4] = static_cast<char>('0' + ((slot >= 1 && slot <= 9) ? slot : 0));
  return DataFileName(bare);
}
