#include "frontends/terminal/key_decoder.h"

#include "core/cp866.h"
#include "textui/keys.h"

namespace {

enum class Step { kKey, kNothing, kIncomplete };

struct Result {
  Step step = Step::kNothing;
  size_t used = 0;
  uint16_t key = 0;
};

// The final byte of a CSI sequence (with its first number) or of an SS3 sequence.
uint16_t FinalKey(char final, int number, bool ss3) {
  switch (final) {
    case 'A': return ExtendedKey(kScanUp);
    case 'B': return ExtendedKey(kScanDown);
    case 'C': return ExtendedKey(kScanRight);
    case 'D': return ExtendedKey(kScanLeft);
    case 'H': return ExtendedKey(kScanHome);
    case 'F': return ExtendedKey(kScanEnd);
    case 'P': return ExtendedKey(kScanF1);
    case 'Q': return ExtendedKey(kScanF2);
    case 'M': return ss3 ? kKeyEnter : 0;  // keypad Enter; after CSI a mouse report
    case '~':
      switch (number) {
        case 1:
        case 7: return ExtendedKey(kScanHome);
        case 4:
        case 8: return ExtendedKey(kScanEnd);
        case 5: return ExtendedKey(kScanPgUp);
        case 6: return ExtendedKey(kScanPgDn);
        case 3: return kKeyDelete;
        case 11: return ExtendedKey(kScanF1);
        case 12: return ExtendedKey(kScanF2);
      }
  }
  return 0;
}

// One escape sequence at the start of s (s[0] is Esc).
Result Escape(const KeyDecoder& d, std::string_view s) {
  // The terminal's own key strings first, the longest that matches.
  Result best;
  bool prefixOfLonger = false;
  for (const KeyString& k : d.strings) {
    if (k.bytes.size() <= s.size() && s.substr(0, k.bytes.size()) == k.bytes) {
      if (k.bytes.size() > best.used) best = Result{Step::kKey, k.bytes.size(), k.key};
    } else if (k.bytes.size() > s.size() && std::string_view(k.bytes).substr(0, s.size()) == s) {
      prefixOfLonger = true;
    }
  }
  if (prefixOfLonger) return Result{Step::kIncomplete};
  if (best.step == Step::kKey) return best;

  if (s.size() < 2) return Result{Step::kIncomplete};
  if (s[1] == 'O') {  // SS3
    if (s.size() < 3) return Result{Step::kIncomplete};
    uint16_t k = FinalKey(s[2], 1, true);
    return Result{k ? Step::kKey : Step::kNothing, 3, k};
  }
  if (s[1] != '[') return Result{Step::kKey, 1, kKeyEsc};  // Esc, then another key
  size_t i = 2;
  if (i < s.size() && s[i] == '[') {  // the Linux console's F1..F5: Esc [ [ A..E
    if (s.size() < 4) return Result{Step::kIncomplete};
    uint16_t k = s[3] == 'A' ? ExtendedKey(kScanF1) : s[3] == 'B' ? ExtendedKey(kScanF2) : 0;
    return Result{k ? Step::kKey : Step::kNothing, 4, k};
  }
  int number = 0;
  bool firstDone = false;
  while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F) {  // parameters
    if (s[i] >= '0' && s[i] <= '9' && !firstDone && number < 1000)
      number = number * 10 + (s[i] - '0');
    else firstDone = true;
    ++i;
  }
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;  // intermediates
  if (i == s.size()) return Result{Step::kIncomplete};
  if (s[i] < 0x40 || s[i] > 0x7E) return Result{Step::kNothing, i};  // broken: drop up to here
  uint16_t k = FinalKey(s[i], number == 0 ? 1 : number, false);
  return Result{k ? Step::kKey : Step::kNothing, i + 1, k};
}

// A single-byte key.
uint16_t ByteKey(unsigned char b) {
  switch (b) {
    case '\r':
    case '\n': return kKeyEnter;
    case '\t': return kKeyTab;
    case 0x7F:
    case 0x08: return kKeyBackspace;
    case ' ': return kKeySpace;
    case 3: return kKeyCtrlC;
    case 0x1A: return kKeyCtrlZ;
    case 0: return 0;  // a NUL would read as an extended key
  }
  return b;
}

// An escape sequence looked at within the longest key's length: one that is still
// unfinished there is no key, and is dropped whatever follows.
Result BoundedEscape(const KeyDecoder& d, std::string_view s, bool& overlong) {
  Result r = Escape(d, s.substr(0, kLongestKeySequence));
  if (r.step != Step::kIncomplete || s.size() < kLongestKeySequence) return r;
  overlong = true;
  return Result{Step::kNothing, kLongestKeySequence};
}

Result Next(const KeyDecoder& d, std::string_view s, bool& overlong) {
  unsigned char b = static_cast<unsigned char>(s[0]);
  if (b == 0x1B) return BoundedEscape(d, s, overlong);
  if (b < 0x80) {
    uint16_t k = ByteKey(b);
    return Result{k ? Step::kKey : Step::kNothing, 1, k};
  }
  size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (need > s.size()) {
    for (size_t i = 1; i < s.size(); ++i)
      if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return Result{Step::kNothing, i};
    return Result{Step::kIncomplete};
  }
  size_t i = 0;
  char32_t cp = cp866::DecodeUtf8(s, i);
  int ch = cp == 0xFFFD ? -1 : cp866::FromCodePoint(cp);
  if (ch <= 0) return Result{Step::kNothing, i ? i : 1};  // not in the code page: ignored
  return Result{Step::kKey, i, static_cast<uint16_t>(ch)};
}

}  // namespace

void DecodeKeys(KeyDecoder& d, std::string_view bytes, bool silence, std::vector<uint16_t>& keys) {
  d.pending.append(bytes);
  size_t at = 0;
  while (at < d.pending.size()) {
    if (d.dropping) {
      // The rest of an overlong sequence: its parameters, and its final byte if any.
      unsigned char b = static_cast<unsigned char>(d.pending[at]);
      if (b >= 0x20 && b <= 0x3F) {
        ++at;
        continue;
      }
      d.dropping = false;
      if (b >= 0x40 && b <= 0x7E) ++at;
      continue;
    }
    std::string_view rest = std::string_view(d.pending).substr(at);
    Result r = Next(d, rest, d.dropping);
    if (r.step == Step::kIncomplete) {
      if (!silence) break;
      // Nothing more came: a lone Esc is the key itself; anything else is dropped.
      if (rest == "\x1b") keys.push_back(kKeyEsc);
      at += rest.size();
      continue;
    }
    if (r.step == Step::kKey) keys.push_back(r.key);
    at += r.used ? r.used : 1;
  }
  d.pending.erase(0, at);
}
