// Scenario files and the building of a course's market.
#pragma once
#include <cstdint>

#include "core/records.h"

// Builds the whole price history, the opening quotes (week 13) and the news of a new
// course from COMMON, INDUST and STOCKS and the random source.
void InitMarket();
// The same, with each scenario file's record brought into the buffer by load instead
// of read from its file (the length is that of the file's record).
using ScenarioSource = void (*)(const char* bareName, uint8_t* buffer, int length);
void InitMarketFrom(ScenarioSource load);
// Creates one news item for an escape byte of a scenario file; entity is 0 (COMMON),
// the industry (INDUST) or the stock (STOCKS). Ignored once 200 items exist.
void AddNewsItem(uint8_t code, int week, int entity);
// The new-week step of the quotes: previous = price, price from the table row of week.
void SetWeekPrices(int week);
// Every stock's high and low taken out to its current price where it lies beyond.
void WidenPriceRanges();

// The price-table value of a stock value x, industry value i and market value m (all
// percentages) at base price v, in 1/25 dollar, computed in the game's order...
double PriceValue(int x, int i, int m, int v);
// ...and the entry stored for it: truncated toward zero, kept to 16 bits.
uint16_t PriceEntry(int x, int i, int m, int v);

// The working buffer that holds one scenario file's record (kCommonRecord and the
// others of core/records.h) at a time.
inline constexpr int kScenarioBuffer = 2300;
static_assert(kScenarioBuffer >= kCommonRecord && kScenarioBuffer >= kIndustRecord &&
              kScenarioBuffer >= kStocksRecord);
// A news item whose every message variant already occurs among the nine items before
// it keeps its last draw after this many redraws.
inline constexpr int kNewsRedraws = 100;
