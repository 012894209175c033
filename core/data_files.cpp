#include "core/data_files.h"

#include <cstdio>

#include "core/game.h"

const char* DataFileName(const char* bareName) {
  static char buffer[80];
  char drive = static_cast<char>(game.setup.dataPathChar & 0xFF);
  std::snprintf(buffer, sizeof buffer, "%c%s", drive, bareName);
  return buffer + 1;  // the drive letter stays unused: no drive but the current one
}
