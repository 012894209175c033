/*
 * Splits terminal input into answers to the probe and typed keys. FeedRepeatProbe adds each read
 * to `pending` and has Classify judge what starts at an Esc; a partial sequence stays there and is
 * scanned again from its Esc on the next call. EndRepeatProbe must come last, or those bytes are
 * lost.
 */
#include "frontends/terminal/repeat_probe.h"

namespace {

// The probe's cursor after the glyph and its three repeats, 1-based.
constexpr int kRowRepeated = 1, kColRepeated = 5;

enum class Seq { kIncomplete, kCursor, kAttributes, kOther };

// The escape sequence at the start of s (s[0] is Esc): its kind and length.
Seq Classify(std::string_view s, std::size_t& length, int& row, int& col) {
  if (s.size() < 2) return Seq::kIncomplete;
  // Only the Esc is used up, so a second Esc right behind it can still start an answer.
  if (s[1] != '[') {
    length = 1;
    return Seq::kOther;
  }
  std::size_t i = 2;
  bool query = i < s.size() && s[i] == '?';
  if (query) ++i;
  int numbers[2] = {0, 0}, count = 0;
  bool digits = false;
  for (; i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F; ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      // Stops growing at five digits, so long input cannot overflow the int.
      if (count < 2 && numbers[count] < 10000) numbers[count] = numbers[count] * 10 + (s[i] - '0');
      digits = true;
    } else if (s[i] == ';') {
      ++count;
    } else {
      query = false;  // another private marker: no answer of ours
    }
  }
  // Past 32 bytes without a final byte, the Esc alone is passed on and the rest follows as plain
  // keys.
  if (i == s.size()) return s.size() > 32 ? (length = 1, Seq::kOther) : Seq::kIncomplete;
  length = i + 1;
  if (s[i] == 'c' && query) return Seq::kAttributes;
  if (s[i] == 'R' && !query && digits && count == 1) {
    row = numbers[0];
    col = numbers[1];
    return Seq::kCursor;
  }
  return Seq::kOther;
}

}  // namespace

std::string RepeatProbeQuery() { return "\x1b[H\u2550\x1b[3b\x1b[6n\x1b[c"; }

void FeedRepeatProbe(RepeatProbe& p, std::string_view bytes) {
  p.pending.append(bytes);
  std::size_t at = 0;
  while (at < p.pending.size()) {
    // Once answered, even escape sequences later in the same read are keys.
    if (p.answered || p.pending[at] != '\x1b') {
      p.keys += p.pending[at++];
      continue;
    }
    std::size_t length = 0;
    int row = 0, col = 0;
    Seq kind = Classify(std::string_view(p.pending).substr(at), length, row, col);
    if (kind == Seq::kIncomplete) break;
    if (kind == Seq::kCursor) p.repeats = row == kRowRepeated && col == kColRepeated;
    if (kind == Seq::kAttributes) p.answered = true;
    if (kind == Seq::kOther) p.keys.append(p.pending, at, length);
    at += length;
  }
  p.pending.erase(0, at);
}

void EndRepeatProbe(RepeatProbe& p) {
  // A lone Esc keypress, for one, waits here as incomplete.
  p.keys += p.pending;
  p.pending.clear();
}
