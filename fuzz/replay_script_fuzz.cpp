// The replay script parser on any text: it accepts or names the fault, never more.
#include <cstdlib>
#include <string>
#include <vector>

#include "frontends/replay/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<ReplayStep> steps;
  std::string error;
  bool ok = ParseReplayScript(std::string(reinterpret_cast<const char*>(data), size), steps, error);
  if (ok != error.empty()) std::abort();
  for (const ReplayStep& s : steps)
    if (!s.printScreen && s.key > 0xFFFF) std::abort();
  return 0;
}
