/*
 * Checks how InitMarket turns the COMMON, INDUST and STOCKS scenario files and a random seed into
 * the price table, the opening quotes and the news list. Files writes scenarios whose week-2 and
 * week-3 values give away their numbers, so the finished table tells which ones were used.
 * Expected draws come from DrawScenarios, which repeats the game's rnd calls from the same seed,
 * or from DrawsInTable, which reads them back. The game object and the seed are shared by the
 * whole process, so the fixture resets process state around each test and Run sets the seed just
 * before the build.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/tables.h"
#include "game/startup.h"
#include "market/market_init.h"
#include "market/random.h"
#include "tests/support/replay_util.h"
#include "textui/pc.h"
#include "textui/rfile.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One scenario: 91 week values, with escape bytes put in front of chosen weeks.
struct Scenario {
  explicit Scenario(int n) : number(n) {}
  int number;
  Bytes values = Bytes(91, 100);
  std::map<int, Bytes> escapes;  // week -> escape bytes before its value
  Bytes trailer;                 // bytes after the week-91 value
};

// A scenario is 0xFF, its number, then 91 week values, each preceded by its escapes: 93 bytes when
// there are none.
Bytes Encode(const Scenario& s) {
  Bytes b = {0xFF, static_cast<uint8_t>(s.number)};
  for (int w = 1; w <= 91; ++w) {
    auto e = s.escapes.find(w);
    if (e != s.escapes.end()) b.insert(b.end(), e->second.begin(), e->second.end());
    b.push_back(s.values[w - 1]);
  }
  b.insert(b.end(), s.trailer.begin(), s.trailer.end());
  return b;
}

// Pads with zeros to the record length. The size check comes before the resize, which would
// silently cut an oversized fixture short.
std::string Record(const std::vector<Scenario>& scenarios, size_t length) {
  Bytes b;
  for (const Scenario& s : scenarios) {
    Bytes e = Encode(s);
    b.insert(b.end(), e.begin(), e.end());
  }
  EXPECT_LE(b.size(), length) << "fixture does not fit its record";
  b.resize(length, 0);
  return std::string(b.begin(), b.end());
}

// Neutral scenarios that betray their number: industry scenario n holds 100 + n in
// week 3, stock scenario n holds 100 + n in week 2.
struct Files {
  std::vector<Scenario> common, indust, stocks;
  Files() {
    for (int n = 1; n <= 5; ++n) common.push_back(Scenario(n));
    for (int n = 1; n <= 10; ++n) {
      indust.push_back(Scenario(n));
      indust.back().values[2] = static_cast<uint8_t>(100 + n);
    }
    for (int n = 1; n <= 21; ++n) {
      stocks.push_back(Scenario(n));
      stocks.back().values[1] = static_cast<uint8_t>(100 + n);
    }
  }
  void Write(const std::string& dir) const {
    WriteFile(dir + "/COMMON", Record(common, kCommonRecord));
    WriteFile(dir + "/INDUST", Record(indust, kIndustRecord));
    WriteFile(dir + "/STOCKS", Record(stocks, kStocksRecord));
  }
};

// The scenario draws of a course from the current seed, made the way the game makes
// them.
struct Draws {
  int market = 0;
  int industry[6] = {};
  int stock[16] = {};
};

// The order matters, because each draw moves the one shared seed: market first, then industries
// 1..5, then stocks 1..15. A number already taken is drawn again, and that redraw uses up a step
// of the generator too.
Draws DrawScenarios() {
  Draws d;
  d.market = rnd(1, 5);
  for (int k = 1; k <= 5; ++k) {
    for (;;) {
      int n = rnd(1, 10);
      bool used = false;
      for (int j = 1; j < k; ++j) used = used || d.industry[j] == n;
      if (!used) {
        d.industry[k] = n;
        break;
      }
    }
  }
  for (int s = 1; s <= 15; ++s) {
    for (;;) {
      int n = rnd(1, 21);
      bool used = false;
      for (int j = 1; j < s; ++j) used = used || d.stock[j] == n;
      if (!used) {
        d.stock[s] = n;
        break;
      }
    }
  }
  return d;
}

// Leaves the seed advanced past the draws, so a build that is to match must set the seed again, as
// Run does.
Draws DrawsFor(uint32_t seed) {
  SetRandomSeed(seed);
  return DrawScenarios();
}

class MarketInit : public testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    game.textColour = 7;
    game.emphasisColour = 15;
  }
  void TearDown() override { ResetProcessState(); }
  void Run(const std::string& dir, uint32_t seed) {
    SetRandomSeed(seed);
    InDir in(dir);
    InitMarket();
  }
};

// Column 0 is the whole market, 1..15 are the stocks and 16..20 the industries.
uint16_t Entry(int w, int c) { return game.gameState.priceTable[w][c]; }
int BasePrice(int s) { return Entry(1, s) / 25; }  // week 1 is neutral everywhere

// The scenarios the game used, read back from the table it built over the fixture
// files (Files): 0 where no scenario fits.
Draws DrawsInTable() {
  Draws d;
  for (int s = 1; s <= 15; ++s) {
    int v = BasePrice(s);
    for (int n = 1; n <= 21; ++n) {
      // Neighbouring scenario numbers differ by one percent, which moves an entry by v / 4, over 8
      // for base prices from 35 up, so dropping the fraction cannot make two numbers look alike.
      if (Entry(2, s) == PriceEntry(100 + n, 100, 100, v)) d.stock[s] = n;
      if (n <= 10 && s == FirstStockOf(IndustryOf(s)) &&
          Entry(3, s) == PriceEntry(100, 100 + n, 100, v))
        d.industry[IndustryOf(s)] = n;
    }
  }
  return d;
}

}  // namespace

// The factors are percentages for stock, industry and market, applied to the base price in 25ths
// of a dollar with the fraction dropped: 1.01 * 0.99 * 1.00 * 44 * 25 = 1099.89 gives 1099.
TEST_F(MarketInit, PriceEntryExamples) {
  EXPECT_EQ(PriceEntry(101, 99, 100, 44), 1099);
  EXPECT_EQ(PriceEntry(100, 100, 100, 40), 1000);
  EXPECT_EQ(PriceEntry(0, 100, 100, 40), 0);
  EXPECT_EQ(PriceEntry(255, 255, 255, 44), 18239);  // 18239.51..., the largest entry
}

TEST_F(MarketInit, UsesTheDrawnScenariosAndBuildsTheTable) {
  std::string dir = MakeScratchDir("mi_draws");
  Files().Write(dir);
  for (uint32_t seed : {1u, 7u, 1234567u, 65535u, 40000u}) {
    Draws d = DrawsFor(seed);
    Run(dir, seed);
    const GameState& gs = game.gameState;
    std::set<int> ind, stk;
    for (int k = 1; k <= 5; ++k) ind.insert(d.industry[k]);
    for (int s = 1; s <= 15; ++s) stk.insert(d.stock[s]);
    EXPECT_EQ(ind.size(), 5u) << seed;
    EXPECT_EQ(stk.size(), 15u) << seed;
    for (int s = 1; s <= 15; ++s) {
      int v = BasePrice(s);
      ASSERT_GE(v, 35) << seed;
      ASSERT_LE(v, 44) << seed;
      EXPECT_EQ(Entry(1, s), v * 25);
      EXPECT_EQ(Entry(2, s), PriceEntry(100 + d.stock[s], 100, 100, v)) << seed << " stock " << s;
      EXPECT_EQ(Entry(3, s), PriceEntry(100, 100 + d.industry[IndustryOf(s)], 100, v)) << seed;
      EXPECT_EQ(Entry(91, s), v * 25);
    }
    // Each industry column sums its three consecutive stocks, and column 0 sums the industries.
    // The casts keep the expected sums modulo 65536, the range of an entry.
    for (int w = 1; w <= 91; ++w) {
      uint16_t market = 0;
      for (int k = 1; k <= 5; ++k) {
        int f = FirstStockOf(k);
        EXPECT_EQ(Entry(w, 15 + k),
                  static_cast<uint16_t>(Entry(w, f) + Entry(w, f + 1) + Entry(w, f + 2)));
        market = static_cast<uint16_t>(market + Entry(w, 15 + k));
      }
      EXPECT_EQ(Entry(w, 0), market);
    }
    for (int c = 0; c <= 20; ++c) EXPECT_EQ(Entry(0, c), 0);
    // Opening quotes: week 13, extremes of weeks 1..13, previous the week-12 price.
    EXPECT_EQ(gs.week, 13);
    for (int s = 1; s <= 15; ++s) {
      const Quote& q = gs.quotes[s];
      double lo = 1e9, hi = 0;
      for (int w = 1; w <= 13; ++w) {
        lo = std::min(lo, Entry(w, s) / 25.0);
        hi = std::max(hi, Entry(w, s) / 25.0);
      }
      EXPECT_EQ(q.price, Entry(13, s) / 25.0);
      EXPECT_EQ(q.previous, Entry(12, s) / 25.0);
      EXPECT_EQ(q.high, hi);
      EXPECT_EQ(q.low, lo);
    }
    EXPECT_EQ(gs.newsCount, 0);
    for (int n = 1; n <= 200; ++n) {
      EXPECT_GE(gs.news[n].figure, 0);
      EXPECT_LE(gs.news[n].figure, 4);
    }
  }
}

// Reads the draws back from the built table instead of repeating them, so a duplicate in the
// game's own choice shows as a set smaller than 5 or 15. A 0 means an entry that matches no
// fixture value, so that is checked first.
TEST_F(MarketInit, DrawnScenariosAreAlwaysDistinct) {
  std::string dir = MakeScratchDir("mi_distinct");
  Files().Write(dir);
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    Run(dir, seed * 7919u);
    Draws d = DrawsInTable();
    std::set<int> ind(d.industry + 1, d.industry + 6), stk(d.stock + 1, d.stock + 16);
    ASSERT_EQ(ind.count(0) + stk.count(0), 0u) << seed << ": a value no fixture scenario gives";
    ASSERT_EQ(ind.size(), 5u) << seed;
    ASSERT_EQ(stk.size(), 15u) << seed;
  }
}

TEST_F(MarketInit, SameSeedSameCourse) {
  std::string dir = MakeScratchDir("mi_same");
  Files f;
  for (Scenario& s : f.stocks) s.escapes[40] = {0xFA, 0xFB};
  for (Scenario& s : f.common) s.escapes[10] = {0xF5};
  f.Write(dir);
  Run(dir, 4242);
  std::vector<uint8_t> first(kGameStateBytes), second(kGameStateBytes);
  ::Encode(game.gameState, first.data());
  uint32_t seedAfterFirst = RandomSeed();
  ResetProcessState();
  Run(dir, 4242);
  ::Encode(game.gameState, second.data());
  EXPECT_EQ(first, second);
  EXPECT_EQ(RandomSeed(), seedAfterFirst);
  // 15 drawn stock scenarios with two escapes each and one drawn market scenario with one: 15 * 2
  // + 1 = 31.
  EXPECT_EQ(game.gameState.newsCount, 31);
}

// Which bytes count as escapes depends on the file they stand in, and each escape makes one news
// item for the week whose value comes next. Here 0xF6 in COMMON and 0xF4 in STOCKS are plain
// values, 246 and 244 percent.
TEST_F(MarketInit, EscapesAttachToTheFollowingValue) {
  std::string dir = MakeScratchDir("mi_escapes");
  Files f;
  for (Scenario& s : f.common) {
    s.escapes[1] = {0xF4};              // right after the scenario number
    s.escapes[5] = {0xF5, 0xF4, 0xF5};  // in a row
    s.values[2] = 0xF6;                 // an INDUST escape is a value in COMMON
  }
  for (Scenario& s : f.stocks) s.values[3] = 0xF4;  // a COMMON escape is a value in STOCKS
  for (Scenario& s : f.indust) {
    s.escapes[91] = {0xF7};
    s.trailer = {0xF6};  // after the last week: belongs to no week and makes no news
  }
  for (Scenario& s : f.stocks) s.trailer = {0xF8, 0xFE};
  f.Write(dir);
  Run(dir, 99);
  const GameState& gs = game.gameState;
  // Four items come from the one drawn market scenario, one in week 1 and three in week 5, and one
  // from each of the five industries in week 91.
  ASSERT_EQ(gs.newsCount, 4 + 5);
  EXPECT_EQ(gs.news[1].week, 1);
  EXPECT_EQ(gs.news[1].subject, 0);
  EXPECT_GE(gs.news[1].message, 1);
  EXPECT_LE(gs.news[1].message, 12);
  const int lo[] = {13, 1, 13};
  for (int n = 2; n <= 4; ++n) {
    EXPECT_EQ(gs.news[n].week, 5);
    EXPECT_EQ(gs.news[n].subject, 0);
    EXPECT_GE(gs.news[n].message, lo[n - 2]);
    EXPECT_LE(gs.news[n].message, lo[n - 2] + (n == 3 ? 11 : 7));
  }
  // Industry news in industry order 1..5 as their scenarios are read in ascending order.
  Draws d = DrawsFor(99);
  // The industry holding the lowest scenario number gets its news first. If industry 4 drew
  // scenario 1, its item would be news[5].
  std::vector<int> order;
  for (int b = 1; b <= 10; ++b)
    for (int k = 1; k <= 5; ++k)
      if (d.industry[k] == b) order.push_back(k);
  for (int j = 0; j < 5; ++j) {
    const NewsItem& it = gs.news[5 + j];
    int k = order[static_cast<size_t>(j)];
    EXPECT_EQ(it.week, 91);
    // The subject is 0 for the market and 20 + k for industry k. Message ranges lie 16 apart:
    // 21..28 for industry 1, 85..92 for industry 5.
    EXPECT_EQ(it.subject, 20 + k);
    EXPECT_GE(it.message, 21 + 16 * (k - 1));
    EXPECT_LE(it.message, 28 + 16 * (k - 1));
  }
  for (int s = 1; s <= 15; ++s) {
    int v = BasePrice(s);
    EXPECT_EQ(Entry(3, s), PriceEntry(100, 100 + d.industry[IndustryOf(s)], 0xF6, v));
    EXPECT_EQ(Entry(4, s), PriceEntry(0xF4, 100, 100, v));
  }
}

// Two dots appear whatever is drawn, plus one for each of scenarios 8 and 15 among the drawn
// stocks, so two to four. The blank right after the last expected dot shows that there are no
// more.
TEST_F(MarketInit, ProgressDotsFollowScenariosEightAndFifteen) {
  std::string dir = MakeScratchDir("mi_dots");
  Files().Write(dir);
  for (uint32_t seed : {3u, 11u, 500u, 9000u}) {
    Draws d = DrawsFor(seed);
    int dots = 2;
    for (int s = 1; s <= 15; ++s) dots += (d.stock[s] == 8 || d.stock[s] == 15);
    PcInstall(Backend{});
    game.textColour = 0x0B;
    Run(dir, seed);
    std::string row = ScreenRowUtf8(0);
    EXPECT_EQ(row.substr(0, static_cast<size_t>(dots)), std::string(static_cast<size_t>(dots), '.'))
        << seed;
    EXPECT_EQ(row[static_cast<size_t>(dots)], ' ') << seed;
    EXPECT_EQ(Screen().cells[0][0].attr & 0x0F, 0x0B);
  }
}

TEST_F(MarketInit, NewsRedrawAvoidsTheNinePreviousMessages) {
  GameState& gs = game.gameState;
  // Stock 2's 0xF8 messages are 245..248; three of them are taken.
  gs.newsCount = 3;
  gs.news[1].message = 245;
  gs.news[2].message = 246;
  gs.news[3].message = 248;
  SetRandomSeed(5);
  AddNewsItem(0xF8, 17, 2);
  EXPECT_EQ(gs.newsCount, 4);
  EXPECT_EQ(gs.news[4].week, 17);
  EXPECT_EQ(gs.news[4].subject, 2);
  EXPECT_EQ(gs.news[4].message, 247);
  // Only the nine items before count: item 1 lies ten back from item 11.
  gs.newsCount = 10;
  // 0xFB chooses among messages 101..105. Items 2..10 hold 1, which blocks none of these, so only
  // item 1 could hold 101 back.
  for (int n = 1; n <= 10; ++n) gs.news[n].message = static_cast<int16_t>(n == 1 ? 101 : 1);
  for (int i = 0; i < 20; ++i) {
    // Setting the count back makes each try write item 11 with the same nine items before it,
    // while the seed runs on. The first 101 passes the test.
    gs.newsCount = 10;
    AddNewsItem(0xFB, 3, 1);
    if (gs.news[11].message == 101) return;
  }
  ADD_FAILURE() << "message 101 of item 1 was never allowed again";
}

// With every variant taken, AddNewsItem gives up after one draw and kNewsRedraws redraws and keeps
// a message already in use.
TEST_F(MarketInit, NewsRedrawIsBounded) {
  GameState& gs = game.gameState;
  gs.newsCount = 4;
  for (int n = 1; n <= 4; ++n) gs.news[n].message = static_cast<int16_t>(240 + n);
  SetRandomSeed(77);
  AddNewsItem(0xF8, 9, 1);  // every variant 241..244 is among the previous items
  EXPECT_EQ(gs.newsCount, 5);
  EXPECT_GE(gs.news[5].message, 241);
  EXPECT_LE(gs.news[5].message, 244);
  SetRandomSeed(77);
  // Each draw advances the seed by one step whatever its result, so equal final seeds mean equal
  // numbers of draws.
  for (int i = 0; i < 1 + kNewsRedraws; ++i) rnd(1, 4);
  uint32_t expect = RandomSeed();
  SetRandomSeed(77);
  // The count is 5 by now, but the four blocking items are still among the last nine, so this call
  // runs out of redraws as well.
  AddNewsItem(0xF8, 9, 1);
  EXPECT_EQ(RandomSeed(), expect);
}

TEST_F(MarketInit, NewsStopsAtTwoHundredItems) {
  GameState& gs = game.gameState;
  gs.newsCount = 200;
  SetRandomSeed(3);
  AddNewsItem(0xF4, 2, 0);
  EXPECT_EQ(gs.newsCount, 200);
  EXPECT_EQ(RandomSeed(), 3u);
  gs.newsCount = 0;
  AddNewsItem(0x10, 2, 0);  // no escape byte: no item
  EXPECT_EQ(gs.newsCount, 0);

  // A course whose scenarios carry 300 escapes: the escapes past the 200th are skipped
  // and the prices still come out right.
  std::string dir = MakeScratchDir("mi_cap");
  // The draws are needed before the files are written, because the escapes go to the 15 scenarios
  // this seed will pick: 15 * 20 = 300.
  Draws d = DrawsFor(321);
  Files f;
  std::vector<Scenario> drawn;
  for (const Scenario& s : f.stocks) {
    bool used = false;
    for (int j = 1; j <= 15; ++j) used = used || d.stock[j] == s.number;
    if (used) drawn.push_back(s);
  }
  for (Scenario& s : drawn)
    for (int w = 1; w <= 20; ++w) s.escapes[w] = {0xFB};
  f.stocks = drawn;
  f.Write(dir);
  Run(dir, 321);
  EXPECT_EQ(gs.newsCount, 200);
  for (int n = 1; n <= 200; ++n) {
    EXPECT_GE(gs.news[n].message, 101);
    EXPECT_LE(gs.news[n].message, 105);
  }
  // Week 2 is one of the escaped weeks, so a skipped escape mistaken for a price would show here.
  for (int s = 1; s <= 15; ++s)
    EXPECT_EQ(Entry(2, s), PriceEntry(100 + d.stock[s], 100, 100, BasePrice(s)));
}

namespace {

// In a death test: show the screen's first row on stderr so the message can be matched.
void ExitShowingRowOne(int code) {
  std::fprintf(stderr, "[%s]\n", ScreenRowUtf8(0).c_str());
  std::fflush(stderr);
  _exit(code);
}

}  // namespace

// The threadsafe style starts the test program again for the child, which runs this test from its
// beginning, so the fixture files are written there as well.
TEST_F(MarketInit, DamagedScenarioFileEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    const char* file;
    bool present;
    std::string bytes;
    const char* message;
  } cases[] = {
      // No scenario at all: the scan reaches the end of the record.
      {"nomarker", "COMMON", true, std::string(kCommonRecord, '\0'),
       "Повреждён файл сценариев COMMON"},
      // Every scenario begins 10 bytes before the end: the weeks run past it.
      {"cut", "COMMON", true,
       std::string(kCommonRecord - 10, '\0') + "\xFF\x01\xFF\x02\xFF\x03\xFF\x04\xFF\x05",
       "Повреждён файл сценариев COMMON"},
      {"missing", "STOCKS", false, "", "Повреждён файл сценариев STOCKS"},
  };
  for (const Case& c : cases) {
    std::string dir = MakeScratchDir(std::string("mi_damaged_") + c.name);
    // A complete good set goes in first, so the one file then replaced or removed is the only
    // cause of the message.
    Files().Write(dir);
    if (c.present) WriteFile(dir + "/" + c.file, c.bytes);
    else std::remove((dir + "/" + c.file).c_str());
    Backend b;
    b.exit = ExitShowingRowOne;
    EXPECT_EXIT(
        {
          PcInstall(b);
          Run(dir, 1);
        },
        testing::ExitedWithCode(1), std::string("\\[") + c.message)
        << c.name;
  }
}
