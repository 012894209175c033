// Scenario sources: a header "@N title" per scenario, then 91 weekly percentages.
// A value may be written N*K (K weeks at N). An escape is written !F4 and attaches a
// news item to the week of the value that follows it. '#' starts a comment.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include "market/market_init.h"

#include "tools/datac/datac.h"

namespace datac {

namespace {

const char* const kFileNames[3] = {"COMMON", "INDUST", "STOCKS"};

// The three kinds have disjoint code ranges. The test serves twice: it vets written escapes, and
// it bars plain values that would look like one. Thus 244 (0xF4) is refused as a value in COMMON
// but accepted in STOCKS.
bool OwnEscape(int kind, int b) {
  switch (kind) {
    case 0: return b == 0xF4 || b == 0xF5;
    case 1: return b == 0xF6 || b == 0xF7;
    default: return b >= 0xF8 && b <= 0xFE;
  }
}

const char* OwnEscapeList(int kind) {
  switch (kind) {
    case 0: return "!F4 !F5";
    case 1: return "!F6 !F7";
    default: return "!F8 .. !FE";
  }
}

// Whole decimal number 0..99999, or -1.
int ParseNumber(const std::string& s) {
  // The limit of five characters keeps v at 99999 or less, so the sum below cannot overflow.
  if (s.empty() || s.size() > 5) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Needs exactly two digits in either case, so "F4" gives 15 * 16 + 4 = 244. Since -1 is no byte
// value, callers can test for a negative result.
int ParseHexByte(const std::string& s) {
  if (s.size() != 2) return -1;
  int v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return -1;
    v = v * 16 + d;
  }
  return v;
}

}  // namespace

bool CompileScenarios(const std::string& path, int kind, ScenarioFile& out) {
  std::vector<SourceLine> lines;
  if (!ReadLines(path, lines)) return Refuse(path, 0, "cannot read the file");
  out = ScenarioFile{};
  out.kind = kind;
  const int count = kScenarioCount[kind];
  bool ok = true;
  Scenario* cur = nullptr;
  int headerLine = 0;
  std::vector<uint8_t> pending;  // escapes waiting for their value
  int pendingLine = 0;

  auto finish = [&]() {
    if (!cur) return;
    if (!pending.empty()) {
      ok = Refuse(path, pendingLine,
                  "escape after the last value of scenario " + std::to_string(cur->number) +
                      " attaches to no week");
      pending.clear();
    }
    if (cur->values.size() != 91)
      ok = Refuse(path, headerLine,
                  "scenario " + std::to_string(cur->number) + " has " +
                      std::to_string(cur->values.size()) + " values, not 91");
  };

  for (const SourceLine& ln : lines) {
    std::string text = ln.text.substr(0, ln.text.find('#'));
    for (const std::string& w : Words(text)) {
      if (w[0] == '@') {
        finish();
        int n = ParseNumber(w.substr(1));
        int expected = static_cast<int>(out.scenarios.size()) + 1;
        if (n != expected) {
          Refuse(path, ln.number,
                 "scenario header " + w + " where @" + std::to_string(expected) +
                     " is due (numbers 1.." + std::to_string(count) + " in order)");
          return false;
        }
        if (n > count) {
          Refuse(path, ln.number,
                 std::string(kFileNames[kind]) + " holds scenarios 1.." + std::to_string(count) +
                     " only");
          return false;
        }
        out.scenarios.push_back({});
        cur = &out.scenarios.back();
        cur->number = n;
        cur->line = ln.number;
        cur->escapes.assign(1, {});
        headerLine = ln.number;
        break;  // the rest of a header line is its title
      }
      if (!cur) {
        ok = Refuse(path, ln.number, "value before the first scenario header");
        continue;
      }
      if (w[0] == '!') {
        int b = ParseHexByte(w.substr(1));
        if (b < 0) {
          ok = Refuse(path, ln.number, "bad escape " + w + " (write !F4 and the like)");
        } else if (!OwnEscape(kind, b)) {
          ok = Refuse(path, ln.number,
                      "escape " + w + " is not one of " + kFileNames[kind] + "'s own (" +
                          OwnEscapeList(kind) + ")");
        } else {
          pending.push_back(static_cast<uint8_t>(b));
          pendingLine = ln.number;
        }
        continue;
      }
      std::string num = w;
      int repeat = 1;
      size_t star = w.find('*');
      if (star != std::string::npos) {
        num = w.substr(0, star);
        repeat = ParseNumber(w.substr(star + 1));
        if (repeat < 1 || repeat > 91) {
          ok = Refuse(path, ln.number, "bad repeat count in " + w);
          continue;
        }
      }
      int v = ParseNumber(num);
      if (v < 0 || v > 255) {
        ok = Refuse(path, ln.number, "bad value " + w + " (a percentage 1..254)");
        continue;
      }
      if (v == 0xFF) {
        ok = Refuse(path, ln.number, "value 255 would read as a scenario marker");
        continue;
      }
      if (OwnEscape(kind, v)) {
        ok = Refuse(path, ln.number, "value " + std::to_string(v) + " would read as an escape");
        continue;
      }
      for (int r = 0; r < repeat; ++r) {
        cur->escapes.back() = pending;
        cur->values.push_back(static_cast<uint8_t>(v));
        cur->escapes.push_back({});
        pending.clear();
      }
    }
  }
  finish();
  if (static_cast<int>(out.scenarios.size()) < count)
    ok = Refuse(path, lines.empty() ? 0 : lines.back().number,
                "scenario " + std::to_string(out.scenarios.size() + 1) + " is missing (" +
                    kFileNames[kind] + " needs 1.." + std::to_string(count) + ")");
  if (!ok) return false;

  for (Scenario& s : out.scenarios) {
    s.escapes.resize(91);
    s.bytes.push_back(0xFF);
    s.bytes.push_back(static_cast<uint8_t>(s.number));
    for (int w = 0; w < 91; ++w) {
      for (uint8_t e : s.escapes[w]) s.bytes.push_back(e);
      s.bytes.push_back(s.values[w]);
    }
    out.record.insert(out.record.end(), s.bytes.begin(), s.bytes.end());
  }
  const size_t size = static_cast<size_t>(kScenarioRecord[kind]);
  if (out.record.size() > size)
    return Refuse(path, 0,
                  std::string(kFileNames[kind]) + " needs " + std::to_string(out.record.size()) +
                      " bytes, its record holds " + std::to_string(size) + "; remove " +
                      std::to_string(out.record.size() - size) + " escapes");
  // Zero filler: no 0xFF can stand in it, so no scan finds a marker there.
  out.record.resize(size, 0);
  return true;
}

// ---------------------------------------------------------------------------------
// Bounds over every course.

namespace {

// The price entry of the game before truncation, as the market computes it.
double Entry(int x, int i, int m, int v) { return PriceValue(x, i, m, v); }

// Largest values of one week over the scenarios of a file, descending.
std::vector<int> WeekValues(const ScenarioFile& f, int w) {
  std::vector<int> v;
  for (const Scenario& s : f.scenarios) v.push_back(s.values[w]);
  // Sorting through reverse iterators gives descending order; CheckMarketBounds takes the front as
  // the largest value and the back as the smallest.
  std::sort(v.rbegin(), v.rend());
  return v;
}

int EscapeCount(const Scenario& s) {
  int n = 0;
  for (const auto& e : s.escapes) n += static_cast<int>(e.size());
  return n;
}

// Joins the escapes in week order without the week itself, since the window checks count
// consecutive news items and not weeks.
std::vector<uint8_t> EscapeList(const Scenario& s) {
  std::vector<uint8_t> v;
  for (const auto& e : s.escapes) v.insert(v.end(), e.begin(), e.end());
  return v;
}

// Most items of code c in any 10 consecutive escapes of one list.
int WindowMax(const std::vector<uint8_t>& list, uint8_t c) {
  int best = 0;
  // Tries a window at each start. Those near the end are shorter, which can only lower their
  // count.
  for (size_t a = 0; a < list.size(); ++a) {
    int n = 0;
    for (size_t b = a; b < list.size() && b < a + 10; ++b) n += list[b] == c;
    best = std::max(best, n);
  }
  return best;
}

// Most items of code c in any 10 consecutive news items built from any ascending
// choice of stock scenarios (a suffix of one, whole ones, a prefix of another).
int CrossWindowMax(const ScenarioFile& f, uint8_t c) {
  // Starts from each suffix of each list and extends it through later lists by dynamic
  // programming. Each later list may be skipped, taken whole, or cut off where the window fills
  // up, so the possible choices need not be enumerated one by one.
  std::vector<std::vector<uint8_t>> lists;
  for (const Scenario& s : f.scenarios) lists.push_back(EscapeList(s));
  auto countIn = [&](const std::vector<uint8_t>& l, size_t from, size_t n) {
    int k = 0;
    for (size_t i = from; i < l.size() && i < from + n; ++i) k += l[i] == c;
    return k;
  };
  int best = 0;
  const int n = static_cast<int>(lists.size());
  for (int a = 0; a < n; ++a) {
    for (size_t j = 0; j < lists[a].size(); ++j) {
      size_t used = std::min<size_t>(10, lists[a].size() - j);
      // dp[u] is the highest count of c with u items of the window used and the last chosen list
      // taken to its end; -1 marks a length not reached. If a suffix of 4 items holds two c and a
      // later list of 3 holds one, dp[7] becomes 3 while dp[4] stays 2 for the choice that skips
      // that list.
      int dp[11];
      std::fill(dp, dp + 11, -1);
      dp[used] = countIn(lists[a], j, used);
      best = std::max(best, dp[used]);
      for (int b = a + 1; b < n; ++b) {
        const auto& l = lists[b];
        // Runs downwards so that a list is added at most once: dp[t] lies at or above u and has
        // already been handled for this b.
        for (int u = 10; u >= 0; --u) {
          if (dp[u] < 0) continue;
          // Ends the window inside this list, using as many of its items as still fit.
          best = std::max(best, dp[u] + countIn(l, 0, static_cast<size_t>(10 - u)));
          if (u + l.size() <= 10) {
            int t = u + static_cast<int>(l.size());
            dp[t] = std::max(dp[t], dp[u] + countIn(l, 0, l.size()));
          }
        }
      }
    }
  }
  return best;
}

}  // namespace

bool CheckMarketBounds(const ScenarioFile& common, const ScenarioFile& indust,
                       const ScenarioFile& stocks, const std::string& where) {
  bool ok = true;
  double worstStock = 0, worstIndustry = 0, worstMarket = 0, lowest = 1e9;
  int wStock = 0, wIndustry = 0, wMarket = 0, wLow = 0;
  for (int w = 0; w < 91; ++w) {
    std::vector<int> m = WeekValues(common, w), i = WeekValues(indust, w),
                     x = WeekValues(stocks, w);
    double top = Entry(x[0], i[0], m[0], 44);
    if (top > worstStock) worstStock = top, wStock = w + 1;
    // Industry total: the three largest stock values under the largest industry value.
    double ind = 0;
    for (int k = 0; k < 3; ++k) ind += static_cast<int>(Entry(x[k], i[0], m[0], 44));
    if (ind > worstIndustry) worstIndustry = ind, wIndustry = w + 1;
    // Market total: largest industry with the three largest stocks, the next with the
    // next three, ... maximises the sum (rearrangement); untruncated, so an upper bound.
    double mk = 0;
    for (int k = 0; k < 5; ++k)
      for (int t = 0; t < 3; ++t) mk += Entry(x[3 * k + t], i[k], m[0], 44);
    if (mk > worstMarket) worstMarket = mk, wMarket = w + 1;
    double low = static_cast<int>(Entry(x.back(), i.back(), m.back(), 35));
    if (low < lowest) lowest = low, wLow = w + 1;
  }
  std::printf(
      "zvdata: highest stock entry %.0f (week %d), industry total %.0f (week %d), "
      "market total at most %.0f (week %d); lowest stock entry %.0f (week %d)\n",
      worstStock, wStock, worstIndustry, wIndustry, worstMarket, wMarket, lowest, wLow);
  // The scenario holding the largest (smallest) stock value of a week, for the report.
  auto culprit = [&](int week, bool largest) {
    const Scenario* best = &stocks.scenarios[0];
    for (const Scenario& s : stocks.scenarios)
      if (largest ? s.values[week - 1] > best->values[week - 1]
                  : s.values[week - 1] < best->values[week - 1])
        best = &s;
    return best->line;
  };
  if (worstStock >= 32768)
    ok = Refuse(where + "stocks.txt", culprit(wStock, true),
                "a stock price entry can reach 32768 (week " + std::to_string(wStock) + ")");
  if (worstIndustry >= 32768)
    ok = Refuse(where + "indust.txt", 0,
                "an industry total can reach 32768 (week " + std::to_string(wIndustry) + ")");
  if (worstMarket >= 32768)
    ok = Refuse(where + "common.txt", 0,
                "the market total can reach 32768 (week " + std::to_string(wMarket) + ")");
  if (lowest < 1)
    ok = Refuse(where + "stocks.txt", culprit(wLow, false),
                "a stock price can fall to zero (week " + std::to_string(wLow) + ")");

  // News items: the busiest market scenario, five industry and fifteen stock scenarios.
  auto topCounts = [](const ScenarioFile& f, size_t n) {
    std::vector<int> c;
    for (const Scenario& s : f.scenarios) c.push_back(EscapeCount(s));
    std::sort(c.rbegin(), c.rend());
    int sum = 0;
    for (size_t k = 0; k < n && k < c.size(); ++k) sum += c[k];
    return sum;
  };
  int news = topCounts(common, 1) + topCounts(indust, 5) + topCounts(stocks, 15);
  std::printf("zvdata: at most %d news items in one course\n", news);
  if (news > 200)
    ok = Refuse(where + "stocks.txt", 0,
                "a course can create " + std::to_string(news) + " news items, more than 200");

  // A news item is redrawn while its message occurs among the nine items before it;
  // with as many such items as the code has messages the redraw would never end.
  struct Limit {
    const ScenarioFile* f;
    uint8_t code;
    int messages;
    const char* file;
  };
  const Limit perScenario[] = {{&common, 0xF4, 12, "common.txt"}, {&common, 0xF5, 8, "common.txt"},
                               {&indust, 0xF6, 8, "indust.txt"},  {&indust, 0xF7, 8, "indust.txt"},
                               {&stocks, 0xF8, 4, "stocks.txt"},  {&stocks, 0xF9, 4, "stocks.txt"},
                               {&stocks, 0xFA, 4, "stocks.txt"}};
  for (const Limit& l : perScenario)
    for (const Scenario& s : l.f->scenarios)
      if (WindowMax(EscapeList(s), l.code) > l.messages) {
        char buf[160];
        std::snprintf(buf, sizeof buf,
                      "scenario %d has more than %d escapes !%02X among 10 in a row; "
                      "its news could not all get different messages",
                      s.number, l.messages, l.code);
        ok = Refuse(where + l.file, s.line, buf);
      }
  for (uint8_t c : {0xFB, 0xFC, 0xFD, 0xFE}) {
    int n = CrossWindowMax(stocks, c);
    if (n > 5) {
      char buf[160];
      std::snprintf(buf, sizeof buf,
                    "a course can have %d escapes !%02X among 10 news items in a row; "
                    "at most 5 can get different messages",
                    n, c);
      ok = Refuse(where + "stocks.txt", 0, buf);
    }
  }
  return ok;
}

}  // namespace datac
