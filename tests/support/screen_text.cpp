/*
 * Turns screen rows into UTF-8 strings and cuts them down for comparison. Callers give positions
 * as 1-based characters while the strings hold bytes, so Columns converts through Utf8Offset;
 * Trimmed chains Row and TrimFrame.
 */
#include "tests/support/screen_text.h"

#include <sstream>

#include "core/cp866.h"

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string TrimFrame(const std::string& s) {
  const std::string frame = "║";
  std::string r = Trim(s);
  for (;;) {
    // Each pass takes one frame sign and the blanks next to it, so "║ ║ A ║" shrinks to "A" in
    // three passes.
    if (r.compare(0, frame.size(), frame) == 0) r = Trim(r.substr(frame.size()));
    else if (r.size() >= frame.size() &&
             r.compare(r.size() - frame.size(), frame.size(), frame) == 0)
      r = Trim(r.substr(0, r.size() - frame.size()));
    else return r;
  }
}

namespace {

// The byte offset of the character after the first `chars` characters.
size_t Utf8Offset(const std::string& s, int chars) {
  size_t i = 0;
  while (chars > 0 && i < s.size()) {
    // Steps over the lead byte, then over its continuation bytes (10xxxxxx): one character into
    // "Яb" is offset 2.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    --chars;
  }
  return i;
}

}  // namespace

std::string Columns(const std::string& utf8, int col, int n) {
  size_t a = Utf8Offset(utf8, col - 1), b = Utf8Offset(utf8, col - 1 + n);
  return utf8.substr(a, b - a);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Row(const TextScreen& s, int row) {
  std::string text;
  for (const Cell& cell : s.cells[row - 1]) text += cp866::GlyphUtf8(cell.ch);
  return text;
}

std::string Trimmed(const TextScreen& s, int row) { return TrimFrame(Row(s, row)); }
