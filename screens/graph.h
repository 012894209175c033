// Charts drawn with characters, a week to a column: how a series of the price table
// went, and how much each player was worth, week after week.
#pragma once

// Which weeks a chart shows: start stands at the axis origin, weeks start+1..end are
// plotted (at most 65 of them).
struct ChartWindow {
  int start = 0;
  int end = 0;
  bool single = true;  // one tall chart rather than two above each other
};

// Two series one above the other, or one chart when both are the same. Series are
// numbered as the chart chooser lists them (see SeriesColumn).
void ShowChart(int a, int b);
// Each player's weekly capital from week 14 on.
void ShowCapitalChart();
// Reads one key and moves the window by it; true when the key leaves the chart.
// first: the earliest start; offset: columns the chart stands right of a price
// chart. redraw becomes true when the plotted weeks have been cleared for redrawing.
bool ChartScroll(ChartWindow& window, bool& redraw, int first, int offset);
