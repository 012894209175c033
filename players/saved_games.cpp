#include "players/saved_games.h"

#include "core/data_files.h"

const char* SaveFileName(int slot) {
  char bare[] = "ZLAT0.SAV";
  bare[4] = static_cast<char>('0' + ((slot >= 1 && slot <= 9) ? slot : 0));
  return DataFileName(bare);
}
