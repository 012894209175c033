/*
 * Turns a screen into readable text and either compares it with a stored file or, when the
 * environment asks for it, rewrites that file. Both ExpectGolden overloads end in the same
 * comparison; the replay one first rebuilds a TextScreen from its rows. GoldenText serves writing
 * and comparing alike, so a change to its layout makes the stored files differ.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "core/cp866.h"
#include "tests/support/screen_text.h"
#include "tests/support/vterm_screen.h"

namespace {

constexpr const char* kKeyLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string GoldenPath(const std::string& name) {
  return std::string(ZV_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
}

// Pads the number to two places, so row 5 starts with " 5|" and row 12 with "12|". The closing bar
// makes trailing blanks visible.
std::string Numbered(int row, const std::string& text) {
  std::string n = std::to_string(row);
  return (n.size() < 2 ? " " + n : n) + "|" + text + "|";
}

bool Regenerating() {
  const char* v = std::getenv("ZV_REGENERATE_GOLDENS");
  return v && std::string(v) == "1";
}

}  // namespace

std::string GoldenText(const TextScreen& screen) {
  std::string out = "text\n";
  for (int r = 0; r < kScreenRows; ++r) {
    std::string row;
    for (int c = 0; c < kScreenCols; ++c) row += cp866::GlyphUtf8(screen.cells[r][c].ch);
    out += Numbered(r + 1, row) + "\n";
  }
  std::map<int, char> letter;
  std::string key;
  for (const auto& row : screen.cells)
    for (const Cell& cell : row)
      if (!letter.count(cell.attr)) {
        // The size is taken before the insertion, so the first attribute met gets a, the second b
        // and the 27th A. If the first cell holds 0x1f, the key begins with a=1f.
        const size_t n = letter.size();
        // More distinct attributes than letters never occur on the game's screens.
        const char l = n < std::char_traits<char>::length(kKeyLetters) ? kKeyLetters[n] : '?';
        letter[cell.attr] = l;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x", cell.attr);
        key += std::string(key.empty() ? "" : " ") + l + "=" + hex;
      }
  out += "attributes " + key + "\n";
  for (int r = 0; r < kScreenRows; ++r) {
    std::string row;
    for (int c = 0; c < kScreenCols; ++c) row += letter[screen.cells[r][c].attr];
    out += Numbered(r + 1, row) + "\n";
  }
  return out;
}

void ExpectGolden(const std::string& name, const TextScreen& screen) {
  const std::string path = GoldenPath(name), now = GoldenText(screen);
  // Regenerating returns before any comparison, so such a run cannot fail on a difference.
  if (Regenerating()) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, now);
    std::printf("golden screen %s written; review it before committing\n", path.c_str());
    return;
  }
  if (!FileExists(path)) {
    ADD_FAILURE() << "no golden screen " << path << " (tools/goldens makes it from the program)\n"
                  << now;
    return;
  }
  const std::string golden = ReadFile(path);
  if (golden == now) return;
  const std::vector<std::string> want = Lines(golden), got = Lines(now);
  std::string diff;
  // Runs to the longer of the two, with a missing line counted as empty. Index 0 is the heading, 1
  // to 25 are the text rows, 26 is the attribute key and 27 to 51 are the letter rows.
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "", g = i < got.size() ? got[i] : "";
    // The attribute rows are told apart from the text rows by the section they are in.
    const std::string section = i <= kScreenRows ? "text" : "attributes";
    if (w != g) diff += section + " golden " + w + "\n" + section + " screen " + g + "\n";
  }
  ADD_FAILURE() << "screen differs from its golden " << path << ":\n" << diff;
}

void ExpectGolden(const std::string& name, const ReplayScreen& screen) {
  ASSERT_EQ(screen.rows.size(), 25u);
  ASSERT_EQ(screen.attrs.size(), 25u) << "a golden screen needs the replay's attributes";
  ExpectGolden(name, ScreenFromReplay(screen.rows, screen.attrs));
}
