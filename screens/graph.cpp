/*
 * Draws price and capital charts in character cells, a column to a week, and scrolls them through
 * a window of 65 weeks. ShowChart and ShowCapitalChart draw the fixed parts once and then loop:
 * they plot the window's weeks, and ChartScroll reads a key, moves the window and clears the old
 * plot. Its redraw flag tells the loop whether to plot again, so a key that moves nothing costs no
 * repainting. The rows and columns of drawing and clearing must be changed together.
 */
#include "screens/graph.h"

#include <algorithm>

#include "core/cp866.h"
#include "core/game.h"
#include "screens/figures.h"
#include "textui/menus.h"
#include "textui/picfmt.h"
#include "textui/screen.h"

namespace {

constexpr int kWindowWeeks = 65;
constexpr int kPriceLeft = 10;    // column of a price chart's y axis
constexpr int kCapitalLeft = 14;  // and of the capital chart's
constexpr char kPoint = '\xB2';
constexpr char kBar = '\xDE';

// Rows above the axis: 16 for a chart alone, 8 for one of two.
int PlotRows(bool single) { return single ? 16 : 8; }

// The y axis with its ticks, the x axis with a tick every fifth week, and the title.
void DrawAxes(int top, int left, bool single, const char* title) {
  const int emphasis = game.emphasisColour;
  const int rows = PlotRows(single), axis = top + rows;
  for (int r = top; r < axis; ++r) prtat(r, left, "\xB4", emphasis);
  for (int r = top; r <= axis; r += 2) prtat(r, left - 1, "\xC4", emphasis);
  prtat(axis, left, "\xC5", emphasis);
  // Thirteen groups of five cells span the 65 weeks, going on from where the corner left the
  // cursor.
  for (int i = 0; i < 13; ++i) putsa("\xC4\xC4\xC4\xC4\xC2", emphasis);
  putca('\xC4', emphasis);
  // Row 20 lies between the tall chart's axis on row 19 and its week labels on row 21, so the
  // ticks are carried down through it.
  if (single)
    for (int c = left; c <= left + kWindowWeeks; c += 5) prtat(20, c, "\xB3", emphasis);
  prtctr(top - 1, 1, 80, title, game.textColour);
}

void WeekLabels(int row, int left, int start) {
  for (int k = 0; k <= 13; ++k) {
    // The two-digit field starts a column early to put its last digit under the tick. With start
    // 26 the labels run from 26 to 91.
    curset(row, left - 1 + 5 * k);
    picfmt("##", start + 5 * k, nullptr, game.textColour);
  }
}

void DrawPriceLabels(const PriceScale& scale, int axis, int count) {
  double labels[9];
  PriceLabels(scale, count, labels);
  for (int i = 0; i < count; ++i) {
    // Labels stand on every second row, level with the axis ticks: nine of them span 16 rows, five
    // span 8.
    curset(axis - 2 * i, 3);
    picfmt("$#,###", labels[i], nullptr, game.textColour);
  }
}

void PlotSeries(const ChartWindow& win, int column, const PriceScale& scale, int axis) {
  const int rows = PlotRows(win.single), colour = RoleColour(kRoleChartBar);
  for (int w = win.start + 1; w <= win.end && w <= kWeeks; ++w) {
    if (w < 1) continue;
    const int y = PricePointRow(game.gameState.priceTable[w][column], scale);
    if (y < 0 || y >= rows) continue;  // only a damaged table reaches outside
    // Point row 0 is the one just above the axis: with the axis on 19, row 15 lands on screen row
    // 3, the top of the tall chart.
    curset(axis - 1 - y, kPriceLeft + (w - win.start));
    putca(kPoint, colour);
  }
}

// A bar taller than the plotting area is cut at its top row.
void PlotCapital(const ChartWindow& win, int player, int axis) {
  // Dollars per row; both sizes reach the same top, 16 rows of 62500 or 8 of 125000 making
  // 1,000,000.
  const int unit = win.single ? 62500 : 125000;
  const int rows = PlotRows(win.single), colour = RoleColour(kRoleChartMark);
  const PlayerRecord& p = game.players[player];
  for (int w = win.start + 1; w <= win.end && w <= kWeeks; ++w) {
    if (w < 1) continue;
    const int n = std::min(CapitalBarHeight(p.capitalHistory[w], unit), rows);
    for (int i = 1; i <= n; ++i) {
      curset(axis - i, kCapitalLeft + (w - win.start));
      putca(kBar, colour);
    }
  }
}

void ShowHelpBar() {
  helpbar(game.gameState.week > kWindowWeeks ? kHelpBarPaging : kHelpBarAnyKey,
          RoleColour(kRoleHelpBarText), RoleColour(kRoleHelpBarBack));
}

const char* NameOf(int player) {
  PlayerRecord& p = game.players[player];
  // The name may fill its field without a NUL, so the last byte is forced to one in the record
  // itself before the pointer is handed out.
  p.name[sizeof p.name - 1] = 0;
  return p.name;
}

}  // namespace

bool ChartScroll(ChartWindow& win, bool& redraw, int first, int offset) {
  const int week = game.gameState.week;
  const int before = win.start;
  switch (menukey()) {
    case kMenuHome: win.start = 0; break;
    // In a short course this goes below the first week; the limits below bring it back.
    case kMenuEnd: win.start = week - kWindowWeeks; break;
    case kMenuLeft:
    case kMenuPgUp:
    case kMenuUp: --win.start; break;
    case kMenuRight:
    case kMenuPgDn:
    case kMenuDown: ++win.start; break;
    default: return true;
  }
  // Scrolling needs more than 65 weeks after first, and this test also keeps the clamp's lower
  // bound under its upper one. With first 13 and week 80, start may move from 13 to 15; at week 78
  // it stays on 13.
  if (week > first + kWindowWeeks) {
    win.start = std::clamp(win.start, first, week - kWindowWeeks);
    win.end = std::min(win.start + kWindowWeeks, week);
  } else {
    win.start = first;
  }
  redraw = false;
  if (win.start == before) return false;
  // Only the plotted weeks and their labels go; axes, titles and scale labels stay.
  const int bg = BackColour(), plotLeft = offset + 11, labelLeft = offset + 9, right = offset + 75;
  // The ranges match the drawing code: the plot begins one column right of the axis, the labels
  // one column left of it. Offset 4 gives the capital chart columns 15 to 79 beside its axis on
  // 14.
  if (win.single) {
    zclr(3, plotLeft, 18, right, bg);
    zclr(21, labelLeft, 21, right, bg);
  } else {
    zclr(2, plotLeft, 9, right, bg);
    zclr(11, labelLeft, 11, right, bg);
    zclr(14, plotLeft, 21, right, bg);
    zclr(23, labelLeft, 23, right, bg);
  }
  redraw = true;
  return false;
}

void ShowChart(int a, int b) {
  ChartWindow win;
  win.single = a == b;
  const int week = game.gameState.week;
  // At week 80 the window starts at 15 and plots weeks 16 to 80; up to week 65 it starts at 0.
  win.start = std::max(0, week - kWindowWeeks);
  win.end = week;
  const int rows = PlotRows(win.single), labels = win.single ? 9 : 5;
  const int columnA = SeriesColumn(a), columnB = SeriesColumn(b);
  const PriceScale scaleA = ScaleOf(game.gameState, columnA, rows);
  const PriceScale scaleB = ScaleOf(game.gameState, columnB, rows);

  clrscr(BackColour());
  if (win.single) {
    DrawPriceLabels(scaleA, 19, labels);
    DrawAxes(3, kPriceLeft, true, ColumnTitle(columnA));
    prtat(23, 39, "Недели"_cp, game.textColour);
  } else {
    DrawPriceLabels(scaleA, 10, labels);
    DrawAxes(2, kPriceLeft, false, ColumnTitle(columnA));
    DrawPriceLabels(scaleB, 22, labels);
    DrawAxes(14, kPriceLeft, false, ColumnTitle(columnB));
    prtat(24, 39, "Недели"_cp, game.textColour);
  }
  ShowHelpBar();

  bool redraw = true;
  do {
    if (redraw) {
      if (win.single) {
        WeekLabels(21, kPriceLeft, win.start);
        PlotSeries(win, columnA, scaleA, 19);
      } else {
        WeekLabels(11, kPriceLeft, win.start);
        PlotSeries(win, columnA, scaleA, 10);
        WeekLabels(23, kPriceLeft, win.start);
        PlotSeries(win, columnB, scaleB, 22);
      }
    }
    ParkCursor();
  } while (!ChartScroll(win, redraw, 0, 0));
}

void ShowCapitalChart() {
  constexpr int kFirstWeek = 13;  // the weeks of history before play have no capital
  ChartWindow win;
  win.single = game.bothPlaying == 0;
  const int week = game.gameState.week;
  // Start itself is not plotted, so 13 makes week 14 the first bar.
  win.start = std::max(kFirstWeek, week - kWindowWeeks);
  win.end = week;
  const int text = game.textColour;

  clrscr(BackColour());
  // Labels are two rows apart, so the step is twice the dollars per row in PlotCapital; changing
  // one alone would make the scale false.
  const int labels = win.single ? 9 : 5, step = win.single ? 125000 : 250000;
  auto capitalLabels = [&](int axis) {
    for (int i = 0; i < labels; ++i) {
      curset(axis - 2 * i, 2);
      picfmt("$##,###,###", static_cast<double>(i) * step, nullptr, text);
    }
  };
  const int alone = game.active[0] ? 0 : 1;
  if (win.single) {
    capitalLabels(19);
    DrawAxes(3, kCapitalLeft, true, NameOf(CurrentSlot()));
    prtat(23, 40, "Недели"_cp, text);
  } else {
    capitalLabels(10);
    DrawAxes(2, kCapitalLeft, false, NameOf(0));
    capitalLabels(22);
    DrawAxes(14, kCapitalLeft, false, NameOf(1));
    prtat(24, 40, "Недели"_cp, text);
  }
  ShowHelpBar();

  bool redraw = true;
  do {
    if (redraw) {
      if (win.single) {
        WeekLabels(21, kCapitalLeft, win.start);
        PlotCapital(win, alone, 19);
      } else {
        WeekLabels(11, kCapitalLeft, win.start);
        PlotCapital(win, 0, 10);
        WeekLabels(23, kCapitalLeft, win.start);
        PlotCapital(win, 1, 22);
      }
    }
    ParkCursor();
  } while (!ChartScroll(win, redraw, kFirstWeek, 4));
}
