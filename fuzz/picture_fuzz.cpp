// A picture file's image as the terminal shows it, on the capability sets it knows.
#include <vector>

#include "frontends/terminal/output.h"
#include "fuzz/fuzz_support.h"
#include "textui/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* at = data;
  std::vector<uint8_t> file = FuzzTake(at, data + size, kPictureBytes);
  TermCaps caps;
  const uint8_t pick = size ? data[0] : 0;
  caps.colours = pick & 1 ? 256 : pick & 2 ? 8 : pick & 4 ? 2 : 16;
  caps.trueColour = pick & 8;
  FrameFromCga(file.data() + 7, caps);
  return 0;
}
