// Full-screen CGA pictures (.PIC files: 7-byte header, 16384-byte mode-4 image).
#pragma once
#include <cstdint>

inline constexpr int kPictureBytes = 16391;

void showpic(const char* name);
void cgablit(const uint8_t* image);
