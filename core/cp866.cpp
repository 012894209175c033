#include "core/cp866.h"

namespace cp866 {

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool ToCp866(std::string_view utf8, std::string& out) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    int b = FromCodePoint(DecodeUtf8(utf8, i));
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
  for (char c : bytes) AppendUtf8(kGlyph[static_cast<unsigned char>(c)], s);
  return s;
}

}  // namespace cp866
