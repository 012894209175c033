// The pictures' pixel font: glyphs of 5x7 pixels in cells of 6x8.
#pragma once
#include <cstdint>

namespace datac {

inline constexpr int kGlyphCellWidth = 6;
inline constexpr int kGlyphHeight = 7;

// The glyph of a character: seven rows of five bits, the leftmost pixel in bit 4.
// False when the font has no glyph for it.
bool GlyphRows(char32_t cp, uint8_t rows[7]);

}  // namespace datac
