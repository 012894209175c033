// The terminal's key bytes turned into PC keys (scan code * 256 + character): the
// cursor and function keys the game knows, Enter, Esc, Backspace, Delete, Tab, and
// typed text in UTF-8 as code page 866 characters.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textui/keys.h"

// A key string the terminal description names (terminfo), with its PC key.
struct KeyString {
  std::string bytes;
  uint16_t key = 0;
};

// No key's sequence is longer; a sequence that grows past it is dropped up to its end.
inline constexpr size_t kLongestKeySequence = 32;

struct KeyDecoder {
  std::vector<KeyString> strings;  // tried before the common CSI and SS3 forms
  std::string pending;             // the start of a sequence still incomplete
  bool dropping = false;           // inside an overlong sequence, until its final byte
};

// Decodes what can be decoded of the pending bytes and `bytes`; keys are appended.
// An incomplete sequence waits for more unless `silence` says that no byte followed
// in time: then a lone Esc is the Esc key and a broken sequence is dropped.
void DecodeKeys(KeyDecoder& d, std::string_view bytes, bool silence, std::vector<uint16_t>& keys);
