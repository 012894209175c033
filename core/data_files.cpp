#include "core/data_files.h"

std::string DataFileName(const char* bareName) {
  // The drive letter of game.setup.dataPathChar stays unused: no drive but the
  // current one.
  return bareName;
}
