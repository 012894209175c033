#include "market/market_init.h"

#include <new>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "core/tables.h"
#include "market/random.h"
#include "textui/pc.h"
#include "textui/rfile.h"
#include "textui/screen.h"

namespace {

constexpr uint8_t kMarker = 0xFF;

// Read position in the record of one scenario file.
struct ScenarioReader {
  const uint8_t* bytes = nullptr;
  int length = 0;  // the record length: nothing beyond it belongs to the file
  int pos = 0;
};

bool TakeByte(ScenarioReader& r, uint8_t& b) {
  if (r.pos >= r.length) return false;
  b = r.bytes[r.pos++];
  return true;
}

// Scans forward for the marker followed by the scenario number; the byte after each
// marker is consumed by the test, as the game does. False at the end of the record.
bool FindScenario(ScenarioReader& r, int number) {
  uint8_t b;
  while (TakeByte(r, b)) {
    if (b != kMarker) continue;
    if (!TakeByte(r, b)) return false;
    if (b == number) return true;
  }
  return false;
}

// Reads the 91 week values of a scenario, creating a news item for each escape byte
// of the file (first..last) under the week of the value that follows it.
constexpr int kTrendCols = 7;  // columns 1..5 the industries, 6 the market
using TrendTable = uint8_t[kWeeks + 1][kTrendCols];

bool ReadWeeks(ScenarioReader& r, uint8_t first, uint8_t last, int entity, TrendTable& trend,
               int column) {
  for (int w = 1; w <= kWeeks; ++w) {
    uint8_t b;
    if (!TakeByte(r, b)) return false;
    while (b >= first && b <= last) {
      AddNewsItem(b, w, entity);
      if (!TakeByte(r, b)) return false;
    }
    trend[w][column] = b;
  }
  return true;
}

void LoadRecord(const char* bareName, uint8_t* buffer, int length) {
  rfile('o', 1, buffer, length, DataFileName(bareName).c_str());
  rfile('g', 1, 1);  // a missing or short file leaves the buffer as it was
  rfile('c', 1);
}

// A scenario that cannot be found or runs past the end of its record: the game would
// read beyond the file; we stop and say so.
[[noreturn]] void ScenarioFileDamaged(const char* bareName, uint8_t* buffer) {
  delete[] buffer;
  clrscr(-1);
  prtat(1, 1, "Повреждён файл сценариев "_cp, game.emphasisColour);
  putsa(bareName, game.emphasisColour);
  DosExit(1);
}

void ProgressDot() { putsa("."_cp, game.textColour); }

bool Drawn(const int* numbers, int count, int n) {
  for (int j = 1; j < count; ++j)
    if (numbers[j] == n) return true;
  return false;
}

// Subject and message of a news code for one draw; false for a byte that is no escape.
bool NewsCodeMessage(uint8_t code, int entity, int16_t& subject, int16_t& message) {
  int k = entity, s = entity;
  switch (code) {
    case 0xF4:
      subject = 0;
      message = rnd(1, 12);
      break;
    case 0xF5:
      subject = 0;
      message = 12 + rnd(1, 8);
      break;
    case 0xF7:
      subject = 20 + k;
      message = 20 + 16 * (k - 1) + rnd(1, 8);
      break;
    case 0xF6:
      subject = 20 + k;
      message = 28 + 16 * (k - 1) + rnd(1, 8);
      break;
    case 0xFB:
      subject = s;
      message = 100 + rnd(1, 5);
      break;
    case 0xFE:
      subject = 30 + s;
      message = 105 + rnd(1, 5);
      break;
    case 0xFD:
      subject = 30 + s;
      message = 110 + rnd(1, 5);
      break;
    case 0xFC:
      subject = 30 + s;
      message = 115 + rnd(1, 5);
      break;
    case 0xFA:
      subject = s;
      message = 120 + 4 * (s - 1) + rnd(1, 4);
      break;
    case 0xF9:
      subject = s;
      message = 180 + 4 * (s - 1) + rnd(1, 4);
      break;
    case 0xF8:
      subject = s;
      message = 240 + 4 * (s - 1) + rnd(1, 4);
      break;
    default: return false;
  }
  return true;
}

}  // namespace

double PriceValue(int x, int i, int m, int v) {
  double a = x / 100.0;
  a = a * i;
  a = a / 100;
  a = a * m;
  a = a / 100;
  a = a * v;
  a = a * 25;
  return a;
}

uint16_t PriceEntry(int x, int i, int m, int v) {
  return static_cast<uint16_t>(static_cast<int32_t>(PriceValue(x, i, m, v)));
}

void AddNewsItem(uint8_t code, int week, int entity) {
  GameState& gs = game.gameState;
  // The news table holds 200 items; further escapes create none (and draw nothing).
  if (gs.newsCount < 0 || gs.newsCount >= kMaxNews) return;
  int16_t subject, message;
  if (!NewsCodeMessage(code, entity, subject, message)) return;
  int n = ++gs.newsCount;
  NewsItem& item = gs.news[n];
  item.week = static_cast<int16_t>(week);
  // Redraw while the message repeats one of the nine items before; a code whose every
  // variant is among them would redraw for ever, so the redraws are bounded.
  for (int redraw = 0;; ++redraw) {
    bool repeated = false;
    for (int j = (n - 9 > 1 ? n - 9 : 1); j < n; ++j)
      if (gs.news[j].message == message) repeated = true;
    if (!repeated || redraw == kNewsRedraws) break;
    NewsCodeMessage(code, entity, subject, message);
  }
  item.subject = subject;
  item.message = message;
}

void SetWeekPrices(int week) {
  if (week < 1 || week > kWeeks) return;  // the table has rows 1..91 only
  for (int s = 1; s <= kStocks; ++s) {
    Quote& q = game.gameState.quotes[s];
    q.previous = q.price;
    q.price = static_cast<double>(static_cast<int16_t>(game.gameState.priceTable[week][s])) / 25;
  }
}

void WidenPriceRanges() {
  for (int s = 1; s <= kStocks; ++s) {
    Quote& q = game.gameState.quotes[s];
    if (q.price > q.high) q.high = q.price;
    if (q.price < q.low) q.low = q.price;
  }
}

void InitMarket() { InitMarketFrom(LoadRecord); }

void InitMarketFrom(ScenarioSource load) {
  GameState& gs = game.gameState;

  // The order of the draws decides the course.
  int marketScenario = rnd(1, 5);
  int industryScenario[kIndustries + 1] = {};
  for (int k = 1; k <= kIndustries; ++k) {
    int n;
    do n = rnd(1, 10);
    while (Drawn(industryScenario, k, n));
    industryScenario[k] = n;
  }
  int stockScenario[kStocks + 1] = {};
  for (int s = 1; s <= kStocks; ++s) {
    int n;
    do n = rnd(1, 21);
    while (Drawn(stockScenario, s, n));
    stockScenario[s] = n;
  }
  for (int n = 1; n <= kMaxNews; ++n) {
    gs.news[n].figure = static_cast<int16_t>(rnd(1, 5) - 1);
    gs.news[n].week = gs.news[n].subject = gs.news[n].message = 0;
  }
  gs.newsCount = 0;

  uint8_t* buffer = new (std::nothrow) uint8_t[kScenarioBuffer]();
  if (!buffer) {
    clrscr(-1);
    prtat(1, 1, "Увы !! Не хвтает памяти "_cp, game.emphasisColour);
    DosExit(1);
  }

  TrendTable trend = {};

  load("COMMON", buffer, kCommonRecord);
  ScenarioReader common{buffer, kCommonRecord, 0};
  if (!FindScenario(common, marketScenario) || !ReadWeeks(common, 0xF4, 0xF5, 0, trend, 6))
    ScenarioFileDamaged("COMMON", buffer);

  load("INDUST", buffer, kIndustRecord);
  ScenarioReader indust{buffer, kIndustRecord, 0};
  for (int b = 1; b <= 10; ++b) {
    for (int k = 1; k <= kIndustries; ++k) {
      if (industryScenario[k] != b) continue;
      if (!FindScenario(indust, b) || !ReadWeeks(indust, 0xF6, 0xF7, k, trend, k))
        ScenarioFileDamaged("INDUST", buffer);
    }
  }
  ProgressDot();

  load("STOCKS", buffer, kStocksRecord);
  ScenarioReader stocks{buffer, kStocksRecord, 0};
  for (int b = 1; b <= 21; ++b) {
    for (int s = 1; s <= kStocks; ++s) {
      if (stockScenario[s] != b) continue;
      if (!FindScenario(stocks, b)) ScenarioFileDamaged("STOCKS", buffer);
      if (b == 8 || b == 15) ProgressDot();
      int v = rnd(35, 44);
      int k = IndustryOf(s);
      for (int w = 1; w <= kWeeks; ++w) {
        uint8_t x;
        if (!TakeByte(stocks, x)) ScenarioFileDamaged("STOCKS", buffer);
        while (x >= 0xF8 && x <= 0xFE) {
          AddNewsItem(x, w, s);
          if (!TakeByte(stocks, x)) ScenarioFileDamaged("STOCKS", buffer);
        }
        gs.priceTable[w][s] = PriceEntry(x, trend[w][k], trend[w][6], v);
      }
    }
  }
  ProgressDot();

  // Industry and market totals, summed in 16 bits as the table holds them.
  for (int k = 1; k <= kIndustries; ++k) {
    int s = FirstStockOf(k);
    for (int w = 1; w <= kWeeks; ++w)
      gs.priceTable[w][15 + k] = static_cast<uint16_t>(
          gs.priceTable[w][s] + gs.priceTable[w][s + 1] + gs.priceTable[w][s + 2]);
  }
  for (int w = 1; w <= kWeeks; ++w) {
    uint16_t total = 0;
    for (int c = 16; c <= 20; ++c) total = static_cast<uint16_t>(total + gs.priceTable[w][c]);
    gs.priceTable[w][0] = total;
  }

  // Opening history: weeks 1..13 behind the course.
  for (int s = 1; s <= kStocks; ++s) {
    Quote& q = gs.quotes[s];
    q.high = q.low = q.previous = q.price =
        static_cast<double>(static_cast<int16_t>(gs.priceTable[1][s])) / 25;
  }
  for (int w = 2; w <= 13; ++w) {
    SetWeekPrices(w);
    WidenPriceRanges();
  }
  gs.week = 13;
  delete[] buffer;
}
