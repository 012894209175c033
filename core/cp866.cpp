/*
 * Converts text between UTF-8 and single-byte code page 866. Towards UTF-8, a byte indexes kGlyph
 * and AppendUtf8 writes the code point found there; the other way, each decoded character goes
 * through FromCodePoint.
 */
#include "core/cp866.h"

namespace cp866 {

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    const char b[2] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(b, 2);
  } else {
    const char b[3] = {static_cast<char>(0xE0 | (cp >> 12)),
                       static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(b, 3);
  }
}

bool ToCp866(std::string_view utf8, std::string& out) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    int b = FromCodePoint(DecodeUtf8(utf8, i));
    // The bytes converted before the failing character stay in out.
    if (b < 0) return false;
    out += static_cast<char>(b);
  }
  return true;
}

std::string GlyphUtf8(unsigned char b) {
  std::string s;
  AppendUtf8(kGlyph[b], s);
  return s;
}

std::string ToUtf8(std::string_view bytes) {
  std::string s;
  // Where char is signed, byte 0x80 would index as -128 without the cast.
  for (char c : bytes) AppendUtf8(kGlyph[static_cast<unsigned char>(c)], s);
  return s;
}

}  // namespace cp866
