// Full-screen CGA pictures (.PIC files: 7-byte header, 16384-byte mode-4 image).
#pragma once
#include <cstdint>

inline constexpr int kPictureBytes = 16391;

// Shows the picture file for 15 seconds or until a key; a lack of memory for it ends
// the program with a message in messageColour.
void showpic(const char* name, int messageColour);
void cgablit(const uint8_t* image);
