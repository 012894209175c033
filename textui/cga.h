// The PC's colours and the CGA's mode-4 memory, as every front end shows them.
#pragma once
#include <cstdint>

inline constexpr int kCgaWidth = 320, kCgaHeight = 200;

// The 16 colours of the text attributes, as 0xRRGGBB.
inline constexpr uint32_t kPcRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The BIOS default palette of mode 4: each pixel value's colour of the 16.
inline constexpr int kCgaPalette[4] = {0, 11, 13, 15};

// Pixel value 0..3 of the mode-4 image at x 0..319, y 0..199: even lines in the first
// 8 KB bank and odd ones in the second, 80 bytes a line, the leftmost pixel in the top bits.
inline int CgaPixelValue(const uint8_t* image, int x, int y) {
  const uint8_t b = image[(y & 1) * 8192 + (y >> 1) * 80 + x / 4];
  return (b >> (6 - 2 * (x % 4))) & 3;
}
