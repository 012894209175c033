/*
 * Turns game data into chart rows, labels and totals without drawing anything. For a price chart
 * the steps build on each other: SeriesColumn finds the table column, ScaleOf its scale, and
 * PricePointRow and PriceLabels both use that scale, so points and labels agree.
 */
#include "screens/figures.h"

#include <cstdint>

#include "core/cp866.h"
#include "core/tables.h"

// With five industries, series 1..5 give columns 16..20 and series 6..20 give columns 1..15;
// anything else falls to the market in column 0.
int SeriesColumn(int series) {
  if (series >= 1 && series <= kIndustries) return series + 15;
  if (series > kIndustries && series <= kIndustries + kStocks) return series - 5;
  return 0;
}

const char* ColumnTitle(int column) {
  if (column >= 1 && column <= kStocks) return kCompanyNames[column];
  if (column > kStocks && column <= kStocks + kIndustries) return kIndustryNames[column - kStocks];
  return "Рынок акций "_cp;
}

PriceScale ScaleOf(const GameState& s, int column, int rows) {
  if (column < 0 || column > 20) column = 0;
  int last = s.week;
  if (last > kWeeks) last = kWeeks;
  int lowest = 0xFFFF, highest = 0;
  for (int w = 1; w <= last; ++w) {
    const int v = s.priceTable[w][column];
    if (v < lowest) lowest = v;
    if (v > highest) highest = v;
  }
  if (last < 1) lowest = 0;
  PriceScale scale;
  // Both ends are whole dollars and max lies above the highest price. Entries from 1030 to 1260
  // give min 1025 and max 1275, which is 10 dollars, or 1.25 a row over 8 rows.
  scale.min = 25 * (lowest / 25);
  scale.max = 25 * (highest / 25 + 1);
  scale.step = static_cast<float>((scale.max - scale.min) / 25 / static_cast<double>(rows));
  // At half a dollar a row, labels two rows apart still differ by a whole dollar.
  if (scale.step < 0.5f) scale.step = 0.5f;
  return scale;
}

int PricePointRow(uint16_t entry, const PriceScale& scale) {
  // The difference is read as a signed 16-bit number and divided by 25 as a real
  // number; the row is the truncation of the quotient kept in single precision.
  const int16_t above = static_cast<int16_t>(static_cast<uint16_t>(entry - scale.min));
  // With min 1025 and step 1.25, entry 1260 gives 235 / 25 / 1.25 = 7.52, so row 7, the top one of
  // eight.
  const float rows = static_cast<float>(above / 25.0 / scale.step);
  return static_cast<int>(rows);
}

void PriceLabels(const PriceScale& scale, int count, double* labels) {
  float value = static_cast<float>(scale.min / 25);
  for (int i = 0; i < count; ++i) {
    labels[i] = value;
    value += 2 * scale.step;
  }
}

int CapitalBarHeight(int32_t capital, int unit) {
  if (capital <= 0 || unit <= 0) return 0;
  const int64_t v = capital, u = unit;
  int64_t n = v / u;
  // A positive capital shows at least one row. Above that, more than half a unit adds a row: with
  // unit 125000, 187500 stays at 1 and 187501 gives 2.
  if (n < 1) n = 1;
  if (v > n * u + u / 2) ++n;
  return n > 1000 ? 1000 : static_cast<int>(n);
}

int ScrollMarkRow(int p, int n, int height) {
  if (n <= 1 || p <= 1) return 1;
  if (p >= n) return height;
  const int y = static_cast<int>(static_cast<double>(height) / n * p + 0.5);
  if (y < 1) return 1;
  return y >= height ? height : y;
}

PriceSummary SummariseWeek(const Quote* quotes) {
  PriceSummary s;
  for (int k = 1; k <= kStocks; ++k) {
    const Quote& q = quotes[k];
    SummaryRow& r = s.rows[k];
    s.sumPrice += q.price;
    s.sumPrevious += q.previous;
    if (q.price >= q.previous) ++s.up;
    else ++s.down;
    r.high = q.high;
    r.low = q.low;
    if (q.price > r.high) {
      r.newHigh = true;
      r.high = q.price;
    }
    if (q.price < r.low) {
      r.newLow = true;
      r.low = q.price;
    }
    s.anyHigh = s.anyHigh || r.newHigh;
    // A stock that counts as a new high is left out here, because its row shows only the upward
    // arrow.
    s.anyLow = s.anyLow || (r.newLow && !r.newHigh);
  }
  return s;
}
