// The hang-up image a browser page keeps between visits, as its next start saves it:
// the image (its tag put right, so that the rest is what varies) and the catalogue it
// saves into, from the input, in a scratch directory of the fuzzer's own.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/records.h"
#include "fuzz/fuzz_support.h"
#include "players/hangup_save.h"

namespace {

char scratch[] = "/tmp/zv-hangup-fuzz-XXXXXX";
char home[4096];  // the fuzzer's own directory, where it finds its corpus

void RemoveSaves() {
  for (int slot = 0; slot <= 9; ++slot) {
    std::remove(("ZLAT" + std::to_string(slot) + ".SAV").c_str());
    std::remove(("ZLAT" + std::to_string(slot) + ".NEW").c_str());
  }
}

void RemoveScratch() {
  for (const char* name : {"PLAYER.DAT", "PLAYER.NEW"})
    std::remove((std::string(scratch) + "/" + name).c_str());
  ::rmdir(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!::mkdtemp(scratch) || !::getcwd(home, sizeof home)) std::abort();
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (::chdir(scratch) != 0) std::abort();
  FuzzInstall();
  const uint8_t* at = data;
  std::vector<uint8_t> image = FuzzTake(at, data + size, kHangupImageBytes);
  std::memcpy(image.data(), "ZVH1", 4);
  std::vector<uint8_t> catalogue = FuzzTake(at, data + size, 9 * kCatalogueEntryBytes);
  if (FILE* f = std::fopen("PLAYER.DAT", "wb")) {
    std::fwrite(catalogue.data(), 1, catalogue.size(), f);
    std::fclose(f);
  }
  if (setjmp(fuzzEnd) == 0) SaveCourseFromHangupImage(image.data(), image.size());
  RemoveSaves();
  if (::chdir(home) != 0) std::abort();
  return 0;
}
