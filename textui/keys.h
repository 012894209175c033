// Key codes of the PC keyboard. The BIOS gives a key as scan code * 256 + character;
// an extended key (function and cursor keys) has the character 0, and the DOS console
// input delivers it as a 0 byte followed by its scan code.
#pragma once
#include <cstdint>

// Scan codes of the extended keys the game knows.
inline constexpr int kScanF1 = 0x3B, kScanF2 = 0x3C, kScanHome = 0x47, kScanUp = 0x48,
                     kScanPgUp = 0x49, kScanLeft = 0x4B, kScanRight = 0x4D, kScanEnd = 0x4F,
                     kScanDown = 0x50, kScanPgDn = 0x51, kScanDel = 0x53;

// The BIOS code of an extended key.
constexpr uint16_t ExtendedKey(int scan) { return static_cast<uint16_t>(scan << 8); }

// BIOS codes of the other keys the front ends deliver.
inline constexpr uint16_t kKeyEnter = 0x1C0D, kKeyEsc = 0x011B, kKeyBackspace = 0x0E08,
                          kKeyDelete = 0x0E7F, kKeyTab = 0x0F09, kKeySpace = 0x3920,
                          kKeyCtrlC = 0x2E03, kKeyCtrlZ = 0x2C1A;

// Console characters: of those keys as the game reads them, and the bell and the
// backspace it writes.
inline constexpr int kCharBell = 7, kCharBackspace = 8, kCharTab = 9, kCharEnter = 13,
                     kCharEsc = 27, kCharDelete = 127;
