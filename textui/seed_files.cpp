/*
 * Runs look, then copy where needed, name by name; a failed copy ends the loop without undoing
 * earlier ones.
 */
#include "textui/seed_files.h"

bool SeedDataFiles(const std::vector<std::string>& names, const SeedFileOps& ops,
                   std::string& error) {
  for (const std::string& name : names) {
    const SeedLook there = ops.look(name);
    if (there != SeedLook::kMissing && there != SeedLook::kEmpty) continue;
    if (!ops.copy(name, error)) return false;
  }
  return true;
}
