// The terminal's key bytes turned into PC keys (scan code * 256 + character): the
// cursor and function keys the game knows, Enter, Esc, Backspace, Delete, Tab, and
// typed text in UTF-8 as code page 866 characters.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A key string the terminal description names (terminfo), with its PC key.
struct KeyString {
  std::string bytes;
  uint16_t key = 0;
};

struct KeyDecoder {
  std::vector<KeyString> strings;  // tried before the common CSI and SS3 forms
  std::string pending;             // the start of a sequence still incomplete
};

// PC keys the decoder gives besides characters.
inline constexpr uint16_t kKeyEnter = 0x1C0D, kKeyEsc = 0x011B, kKeyBackspace = 0x0E08,
                          kKeyDelete = 0x0E7F, kKeyTab = 0x0F09, kKeySpace = 0x3920,
                          kKeyCtrlC = 0x2E03;

// Decodes what can be decoded of the pending bytes and `bytes`; keys are appended.
// An incomplete sequence waits for more unless `silence` says that no byte followed
// in time: then a lone Esc is the Esc key and a broken sequence is dropped.
void DecodeKeys(KeyDecoder& d, std::string_view bytes, bool silence, std::vector<uint16_t>& keys);
