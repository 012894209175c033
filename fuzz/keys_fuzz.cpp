// Terminal bytes decoded whole and in chunks whose sizes the input chooses: the same
// keys must come out however the bytes were split.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frontends/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t split = data[0] % 16 + 1;  // bytes of chunk sizes at the front
  if (split >= size) return 0;
  std::string_view sizes(reinterpret_cast<const char*>(data) + 1, split - 1);
  std::string_view bytes(reinterpret_cast<const char*>(data) + split, size - split);
  KeyDecoder whole, chunked;
  whole.strings = chunked.strings = {{"\x1b[Z", 0x3B00}, {"\x1b[24;9~", 0x3C00}};
  std::vector<uint16_t> a, b;
  DecodeKeys(whole, bytes, false, a);
  DecodeKeys(whole, "", true, a);
  size_t at = 0, k = 0;
  while (at < bytes.size()) {
    size_t n = sizes.empty() ? 1 : static_cast<unsigned char>(sizes[k++ % sizes.size()]) % 40 + 1;
    n = std::min(n, bytes.size() - at);
    DecodeKeys(chunked, bytes.substr(at, n), false, b);
    if (chunked.pending.size() > kLongestKeySequence + 4) std::abort();
    at += n;
  }
  DecodeKeys(chunked, "", true, b);
  if (a != b || !whole.pending.empty() || !chunked.pending.empty()) std::abort();
  return 0;
}
