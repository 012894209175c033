// The arithmetic of the information screens, apart from their drawing: chart scales,
// the rows of price points and capital bars, the scroll mark of a paged list and the
// totals of the price-change summary.
#pragma once
#include <cstdint>

#include "core/records.h"

// Price-table column of a chart series. Series count as the chooser lists them: the
// whole market first, then each industry, then each firm in stock order.
int SeriesColumn(int series);
// Chart title of a price-table column: the market, a company or an industry.
const char* ColumnTitle(int column);

// The vertical scale of a price chart: whole dollars from min to max (in the table's
// 1/25 dollar), and dollars per plotting row.
struct PriceScale {
  int min = 0;
  int max = 0;
  float step = 0;
};
// Over weeks 1..week of the column, so that scrolling never changes the scale.
// rows: 8 for one of two charts, 16 for a chart alone.
PriceScale ScaleOf(const GameState& s, int column, int rows);
// Plotting row, counted up from the one above the axis, of a table entry.
int PricePointRow(uint16_t entry, const PriceScale& scale);
// Label values from the axis upwards, every second row: labels[0..count-1].
void PriceLabels(const PriceScale& scale, int count, double* labels);

// Height in rows of a capital bar; 0 draws nothing. unit: dollars per row.
int CapitalBarHeight(int32_t capital, int unit);

// Row (1..height) of the mark that shows where page p of n stands in a list.
int ScrollMarkRow(int p, int n, int height);

// The week's price changes as the summary shows them.
struct SummaryRow {
  double high = 0, low = 0;  // the quote's, widened by this week's price
  bool newHigh = false, newLow = false;
};
struct PriceSummary {
  SummaryRow rows[16];     // by stock, 1..15
  double sumPrice = 0;     // this week's prices
  double sumPrevious = 0;  // last week's
  int up = 0, down = 0;    // an unchanged price counts as up
  bool anyHigh = false, anyLow = false;
};
PriceSummary SummariseWeek(const Quote* quotes);
