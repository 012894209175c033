/*
 * Turns a source file into numbered lines and lines into words for the compile steps, and prints
 * their refusals with those numbers.
 */
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/datac/datac.h"

namespace datac {

bool ReadLines(const std::string& path, std::vector<SourceLine>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string s;
  int n = 0;
  while (std::getline(in, s)) {
    // Binary mode can leave the CR of a CR LF ending in place, so it is cut here.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    lines.push_back({++n, s});
  }
  return true;
}

bool Refuse(const std::string& file, int line, const std::string& reason) {
  if (line > 0) std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, reason.c_str());
  else std::fprintf(stderr, "%s: %s\n", file.c_str(), reason.c_str());
  return false;
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> w;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      // Only non-empty words are kept, so a blank line gives an empty vector.
      if (!cur.empty()) w.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) w.push_back(cur);
  return w;
}

}  // namespace datac
