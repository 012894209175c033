// SETUP.DAT and SESSION.VAR from "name value ..." lines.
#include <cmath>
#include <cstdlib>

#include "core/records.h"
#include "tools/datac/datac.h"

namespace datac {

namespace {

// Indexed by role number: the position of a name found here becomes the row in rec.roles and is
// compared with the kRole constants, so the order must match theirs.
const char* const kRoleNames[kRoleCount] = {
    "background",  "text",        "emphasis",     "frame",       "window",
    "chartBar",    "chartMark",   "menuDisabled", "menuBarBack", "menuBarText",
    "helpBarBack", "helpBarText", "fieldBack",    "fieldText"};

// Roles that CompileSetup limits to colours 0..7; the others may use 0..15.
bool IsBackgroundRole(int r) {
  return r == kRoleBackground || r == kRoleMenuBarBack || r == kRoleHelpBarBack ||
         r == kRoleFieldBack;
}

const char* const kColourNames[16] = {"black",    "blue",         "green",      "cyan",
                                      "red",      "magenta",      "brown",      "lightgray",
                                      "darkgray", "lightblue",    "lightgreen", "lightcyan",
                                      "lightred", "lightmagenta", "yellow",     "white"};

// Tries the sixteen names first, then one or two decimal digits; -1 means neither. "yellow" and
// "14" both give 14, "07" gives 7, "16" gives -1.
int ParseColour(const std::string& s) {
  for (int c = 0; c < 16; ++c)
    if (s == kColourNames[c]) return c;
  if (s.empty() || s.size() > 2) return -1;
  for (char ch : s)
    if (ch < '0' || ch > '9') return -1;
  int v = std::atoi(s.c_str());
  return v <= 15 ? v : -1;
}

// Cuts each line at '#' and drops those left without words, so callers may read w[0] unchecked.
// Line numbers are carried over, so refusals still point into the source file.
std::vector<SourceLine> Content(const std::vector<SourceLine>& lines) {
  std::vector<SourceLine> out;
  for (const SourceLine& ln : lines) {
    std::string t = ln.text.substr(0, ln.text.find('#'));
    if (!Words(t).empty()) out.push_back({ln.number, t});
  }
  return out;
}

}  // namespace

// Goes on after a refused line so that one run reports as many mistakes as possible. The record is
// encoded even then, so only the return value tells whether out is usable.
bool CompileSetup(const std::string& path, Bytes& out) {
  std::vector<SourceLine> lines;
  if (!ReadLines(path, lines)) return Refuse(path, 0, "cannot read the file");
  SetupRecord rec;
  // One flag per role, then one for displayKind and one for dataPathChar.
  bool seen[kRoleCount + 2] = {};
  bool ok = true;
  for (const SourceLine& ln : Content(lines)) {
    std::vector<std::string> w = Words(ln.text);
    if (w[0] == "displayKind") {
      if (w.size() != 2 || (w[1] != "0" && w[1] != "1"))
        ok = Refuse(path, ln.number, "displayKind is 0 or 1");
      else rec.displayKind = static_cast<int16_t>(w[1][0] - '0');
      // Set even after a bad value, so the final check doesn't also report the name as not given.
      seen[kRoleCount] = true;
      continue;
    }
    if (w[0] == "dataPathChar") {
      if (w.size() != 2 || w[1].size() != 1 || w[1][0] < 'A' || w[1][0] > 'Z')
        ok = Refuse(path, ln.number, "dataPathChar is one drive letter A..Z");
      else rec.dataPathChar = static_cast<int16_t>(w[1][0]);
      seen[kRoleCount + 1] = true;
      continue;
    }
    int r = 0;
    while (r < kRoleCount && w[0] != kRoleNames[r]) ++r;
    if (r == kRoleCount) {
      ok = Refuse(path, ln.number, "unknown role " + w[0]);
      continue;
    }
    if (seen[r]) ok = Refuse(path, ln.number, "role " + w[0] + " given twice");
    seen[r] = true;
    if (w.size() != 3) {
      ok = Refuse(path, ln.number, "role " + w[0] + " needs two colours (scheme 0, scheme 1)");
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      int c = ParseColour(w[1 + k]);
      // For a background role "yellow" (14) is over the limit of 7 and refused, while for a text
      // role it passes.
      int limit = IsBackgroundRole(r) ? 7 : 15;
      if (c < 0 || c > limit)
        ok = Refuse(path, ln.number,
                    "colour " + w[1 + k] + " for " + w[0] + " is not 0.." + std::to_string(limit) +
                        " or a colour name");
      else rec.roles[r][k] = static_cast<int16_t>(c);
    }
  }
  for (int r = 0; r < kRoleCount + 2; ++r)
    if (!seen[r])
      ok = Refuse(path, 0,
                  std::string(r < kRoleCount    ? kRoleNames[r]
                              : r == kRoleCount ? "displayKind"
                                                : "dataPathChar") +
                      " is not given");
  // Encode gets only a pointer, so the buffer must have its full size beforehand.
  out.assign(kSetupRecordBytes, 0);
  Encode(rec, out.data());
  return ok;
}

bool CompileSession(const std::string& path, Bytes& out) {
  std::vector<SourceLine> lines;
  if (!ReadLines(path, lines)) return Refuse(path, 0, "cannot read the file");
  // The order carries meaning: indexes 0..3 are rates and 4..7 are on/off switches, and the
  // assignments to SessionParams below pick values by the same index.
  const char* const names[8] = {"marginRate",  "depositRate",     "commissionRate",
                                "taxRate",     "showMarketChart", "showIndustryChart",
                                "showJournal", "showPriceSummary"};
  float values[8] = {};
  bool seen[8] = {};
  bool ok = true;
  for (const SourceLine& ln : Content(lines)) {
    std::vector<std::string> w = Words(ln.text);
    int k = 0;
    while (k < 8 && w[0] != names[k]) ++k;
    if (k == 8) {
      ok = Refuse(path, ln.number, "unknown parameter " + w[0]);
      continue;
    }
    if (seen[k]) ok = Refuse(path, ln.number, w[0] + " given twice");
    seen[k] = true;
    std::string v;
    // Joins the remaining words, so "10 %" is read like "10%".
    for (size_t i = 1; i < w.size(); ++i) v += w[i];
    if (k >= 4) {
      if (v == "on") values[k] = 1.0f;
      else if (v == "off") values[k] = 0.0f;
      else ok = Refuse(path, ln.number, w[0] + " is on or off");
      continue;
    }
    // A rate in percent with at most one decimal, 1 % .. 50 % as the editor allows;
    // stored as the editor stores it: tenths / 10 / 100 in single precision.
    if (v.empty() || v.back() != '%') {
      ok = Refuse(path, ln.number, w[0] + " is a percentage such as 10%");
      continue;
    }
    v.pop_back();
    char* end = nullptr;
    double pct = std::strtod(v.c_str(), &end);
    double tenths = std::round(pct * 10);
    // The tolerance absorbs binary rounding in pct * 10 but not a second decimal: 12.5 gives 125
    // tenths and passes, 12.55 gives 125.5 against a rounded 126 and is refused. Text left after
    // the number is refused too.
    if (v.empty() || *end != 0 || std::fabs(pct * 10 - tenths) > 1e-9 || tenths < 10 ||
        tenths > 500) {
      ok = Refuse(path, ln.number, w[0] + " must be 1% .. 50% in steps of 0.1%");
      continue;
    }
    float t = static_cast<float>(tenths);
    // Two separate divisions, because each rounds to single precision and a single division by
    // 1000 could differ in the last bit. 12.5% goes 125, 12.5, 0.125.
    t = t / 10;
    values[k] = t / 100;
  }
  for (int k = 0; k < 8; ++k)
    if (!seen[k]) ok = Refuse(path, 0, std::string(names[k]) + " is not given");
  SessionParams p;
  p.marginRate = values[0];
  p.depositRate = values[1];
  p.commissionRate = values[2];
  p.taxRate = values[3];
  p.showMarketChart = values[4];
  p.showIndustryChart = values[5];
  p.showJournal = values[6];
  p.showPriceSummary = values[7];
  out.assign(kSessionParamsBytes, 0);
  Encode(p, out.data());
  return ok;
}

}  // namespace datac
