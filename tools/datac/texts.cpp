// Texts: the news messages, the company descriptions and the two help files.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/cp866.h"
#include "tools/datac/datac.h"

namespace datac {

namespace {

// Strips blanks and tabs from the end only; leading ones stay part of the text. Trailing tabs are
// thus gone before ToScreenText would refuse them.
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// Converts one source text to code page 866 and checks it for the screen.
bool ToScreenText(const std::string& path, int line, const std::string& utf8, std::string& out) {
  out.clear();
  if (!cp866::ToCp866(utf8, out))
    return Refuse(path, line, "text holds a character code page 866 cannot show");
  // The bytes are read as unsigned: Cyrillic letters in code page 866 lie from 0x80 up and would,
  // as signed chars, be negative and pass for control characters.
  for (unsigned char c : out)
    if (c < 0x20 || c == 0x7F)
      return Refuse(path, line, "text holds a control character (tabs included)");
  return true;
}

// The mark counts only in the first column; "  # x" is not a comment.
bool IsComment(const std::string& s) { return !s.empty() && s[0] == '#'; }
bool IsBlank(const std::string& s) { return TrimRight(s).empty(); }

}  // namespace

// Builds a table of fixed 62-byte records without separators, so message 3 starts at byte 124.
// Most refusals only clear ok and go on, so that one run reports as many bad lines as it can.
bool CompileMessages(const std::string& path, Bytes& out) {
  std::vector<SourceLine> lines;
  if (!ReadLines(path, lines)) return Refuse(path, 0, "cannot read the file");
  constexpr int kCount = 300, kWidth = 62;
  // The blanks laid down here pad each text that is shorter than its record.
  out.assign(static_cast<size_t>(kCount * kWidth), ' ');
  bool ok = true;
  int next = 1;
  for (const SourceLine& ln : lines) {
    if (IsComment(ln.text) || IsBlank(ln.text)) continue;
    size_t d = 0;
    while (d < ln.text.size() && ln.text[d] >= '0' && ln.text[d] <= '9') ++d;
    // The limit of three digits keeps std::stoi in range, and the size test comes before
    // ln.text[d] is read. For "12 Text" d is 2 and the text starts at index 3.
    if (d == 0 || d > 3 || d >= ln.text.size() || ln.text[d] != ' ') {
      ok = Refuse(path, ln.number, "a message line is a number 1..300, one blank, the text");
      continue;
    }
    int n = std::stoi(ln.text.substr(0, d));
    if (n != next) {
      ok = Refuse(path, ln.number,
                  "message " + std::to_string(n) + " where " + std::to_string(next) +
                      " is due (1..300 in order, each once)");
      // Picks up the count after a gap: with 5 due and 7 found, 8 is due next, so the gap is
      // reported once. A repeated or lower number leaves the count alone.
      if (n > next) next = n + 1;
      continue;
    }
    // Counted before the text is checked, so a bad text doesn't make the following number look out
    // of order.
    ++next;
    std::string text;
    if (!ToScreenText(path, ln.number, TrimRight(ln.text.substr(d + 1)), text)) {
      ok = false;
      continue;
    }
    if (text.empty()) {
      ok = Refuse(path, ln.number, "message " + std::to_string(n) + " is empty");
      continue;
    }
    // The text is already in code page 866, one byte a character, so size() counts screen columns;
    // in UTF-8 a Cyrillic letter would count twice.
    if (text.size() > kWidth) {
      ok = Refuse(path, ln.number,
                  "message " + std::to_string(n) + " has " + std::to_string(text.size()) +
                      " characters, at most 62");
      continue;
    }
    // The journal wraps lines at blanks; a long text without one could not be wrapped.
    if (text.size() > 40 && text.find(' ') == std::string::npos) {
      ok = Refuse(path, ln.number, "message " + std::to_string(n) + " has no blank to wrap at");
      continue;
    }
    std::copy(text.begin(), text.end(), out.begin() + (n - 1) * kWidth);
  }
  if (next <= kCount)
    ok = Refuse(path, lines.empty() ? 0 : lines.back().number,
                "messages " + std::to_string(next) + "..300 are missing");
  return ok;
}

bool CompileDescriptions(const std::string& path, Bytes& out) {
  std::vector<SourceLine> lines;
  if (!ReadLines(path, lines)) return Refuse(path, 0, "cannot read the file");
  constexpr int kCompanies = 15, kRows = 15, kWidth = 50;
  out.assign(static_cast<size_t>(kCompanies * kRows * kWidth), ' ');
  bool ok = true;
  int company = 0;  // the block being read
  // A full count means "outside a block", which is why reading starts with it.
  int row = kRows;  // rows read of it
  int headerLine = 0;
  for (const SourceLine& ln : lines) {
    if (row < kRows) {
      // Within a block blank lines and "#" lines are text; only "=" in the first column breaks it
      // off, so no description line can begin with that sign.
      if (!ln.text.empty() && ln.text[0] == '=') {
        ok = Refuse(path, ln.number,
                    "description " + std::to_string(company) + " has " + std::to_string(row) +
                        " lines, not 15");
        row = kRows;  // read the header below
      } else {
        std::string text;
        if (!ToScreenText(path, ln.number, TrimRight(ln.text), text)) {
          ok = false;
        } else if (text.size() > kWidth) {
          ok = Refuse(path, ln.number,
                      "line has " + std::to_string(text.size()) + " characters, at most 50");
        } else {
          std::copy(text.begin(), text.end(), out.begin() + ((company - 1) * kRows + row) * kWidth);
        }
        // A refused line still takes up its row, which keeps the rows after it in place.
        ++row;
        continue;
      }
    }
    if (IsComment(ln.text) || IsBlank(ln.text)) continue;
    std::vector<std::string> w = Words(ln.text);
    if (w.size() != 2 || w[0] != "=") {
      ok = Refuse(path, ln.number, "text outside a description; a block starts with \"= N\"");
      continue;
    }
    int n = std::atoi(w[1].c_str());
    // atoi gives 0 for a word that is no number, and 0 is never due. A wrong number ends the
    // compile at once, without the closing checks.
    if (n != company + 1 || n > kCompanies) {
      Refuse(path, ln.number,
             "description " + w[1] + " where " + std::to_string(company + 1) +
                 " is due (1..15 in order)");
      return false;
    }
    company = n;
    row = 0;
    headerLine = ln.number;
  }
  if (row < kRows && company > 0)
    ok = Refuse(path, headerLine,
                "description " + std::to_string(company) + " has " + std::to_string(row) +
                    " lines, not 15");
  if (company < kCompanies)
    ok = Refuse(path, lines.empty() ? 0 : lines.back().number,
                "descriptions " + std::to_string(company + 1) + "..15 are missing");
  return ok;
}

bool CompileHelp(const std::string& path, Bytes& out) {
  std::vector<SourceLine> lines;
  if (!ReadLines(path, lines)) return Refuse(path, 0, "cannot read the file");
  constexpr int kMaxLines = 19, kMaxColumns = 74, kMaxBytes = 1500;
  bool ok = true;
  out.clear();
  // Index 19 is the twentieth line, the first one too many.
  if (static_cast<int>(lines.size()) > kMaxLines)
    ok = Refuse(path, lines[kMaxLines].number, "more than 19 lines do not fit the help frame");
  for (const SourceLine& ln : lines) {
    std::string text;
    if (!ToScreenText(path, ln.number, TrimRight(ln.text), text)) {
      ok = false;
      continue;
    }
    if (text.size() > kMaxColumns)
      ok = Refuse(
          path, ln.number,
          "line is " + std::to_string(text.size()) + " columns wide, the help frame holds 74");
    out.insert(out.end(), text.begin(), text.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  // Nineteen lines of 74 columns with CR LF make 19 * 76 = 1444 bytes, so a text over 1500 has
  // already been refused for its lines or width. The closing 0x1A isn't counted.
  if (out.size() > kMaxBytes)
    ok = Refuse(path, 0,
                "text is " + std::to_string(out.size()) +
                    " bytes with CR LF; only the first 1500 are shown");
  out.push_back(0x1A);
  return ok;
}

}  // namespace datac
