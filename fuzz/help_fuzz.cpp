// A help file's text in the help frame.
#include "fuzz/fuzz_support.h"
#include "widgets/help_screens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstall();
  if (setjmp(fuzzEnd) == 0) ShowHelpText(data, static_cast<int>(size > 100000 ? 100000 : size));
  return 0;
}
