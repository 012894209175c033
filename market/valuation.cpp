/*
 * Turns positions and the current week's stock prices into option values, margin percentages and a
 * player's capital. OptionValueOf and MarginEquityOf do the arithmetic on their arguments alone,
 * while OptionValue and MarginEquity first look up the position and price in the shared game
 * state. ValuePlayer sums the positions, pricing options through OptionValue, and adds the
 * after-tax net to cash. Quotes must already stand at the current week, since nothing here
 * refreshes them.
 */
#include "market/valuation.h"

#include <cmath>

#include "core/game.h"

namespace {

// Current price of a stock; 0 for a number outside 1..15 (a damaged saved game).
double StockPrice(int s) { return (s >= 1 && s <= kStocks) ? game.gameState.quotes[s].price : 0.0; }

bool ValidPosition(int player, int position) {
  return player >= 0 && player < 2 && position >= 0 && position < kPositions;
}

}  // namespace

// The limits are tested before the cast because converting an out-of-range double is undefined;
// NaN would pass both tests, so it goes first.
int32_t CapitalDollars(double capital) {
  if (std::isnan(capital)) return 0;
  if (capital >= 2147483647.0) return INT32_MAX;
  if (capital <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(capital);
}

// With strike 50 and 10 weeks left, f is 0.0115: a call at price 55 gives 5 + 0.0115 * 55 =
// 5.6325, a put at 45 gives 5 + 65 * 0.0115 = 5.7475.
float OptionValueOf(int kind, float strike, int expiryWeek, int week, double S) {
  uint16_t weeksLeft = static_cast<uint16_t>(expiryWeek - week);
  float f = static_cast<float>(weeksLeft * kOptionTimeFactor);
  double K = strike;
  float v;
  if (kind == kPut) {
    v = static_cast<float>(K > S ? K - S : 0.0);
    v = static_cast<float>(v + (((K + K) - S) + 10) * f);
  } else {
    v = static_cast<float>(K < S ? S - K : 0.0);
    v = static_cast<float>(v + f * S);
  }
  return v;
}

float OptionValue(int player, int position) {
  if (!ValidPosition(player, position)) return 0;
  const Position& pos = game.players[player].positions[position];
  return OptionValueOf(pos.kind, pos.strike, pos.expiryWeek, game.gameState.week,
                       StockPrice(pos.stock));
}

float MarginEquity(int position, int stock) {
  if (!ValidPosition(game.currentPlayer, position)) return 0;
  return MarginEquityOf(game.players[game.currentPlayer].positions[position], StockPrice(stock));
}

float MarginEquityOf(const Position& pos, double price) {
  // A short sold at 40 and now at 50 counts 30 a share; 100 shares make 3000, and a loan of 1200
  // leaves 60 percent.
  float u = static_cast<float>(pos.kind == kLong ? price : pos.unitCost * 2.0 - price);
  u = static_cast<float>(pos.quantity * static_cast<double>(u));
  // A position worth nothing would divide by zero; it has no equity to speak of.
  if (u == 0) return 0;
  float e = static_cast<float>((static_cast<double>(u) - pos.marginLoan) / u);
  e = static_cast<float>(e * 100.0);
  if (e > 100) e = 100;
  return e;
}

void ValuePlayer(int player) {
  if (player < 0 || player > 1) return;
  PlayerRecord& p = game.players[player];
  const SessionParams& params = game.params;
  double gross = 0, loans = 0, valueCommission = 0, costCommission = 0, totalCost = 0;
  for (int i = 0; i < kPositions; ++i) {
    const Position& pos = p.positions[i];
    if (pos.kind < kLong || pos.kind > kPut) continue;
    double value, cost;
    if (pos.kind == kLong || pos.kind == kShort) {
      value = StockPrice(pos.stock) * pos.quantity;
      cost = static_cast<double>(pos.unitCost) * pos.quantity;
      // A short holds its sale proceeds (cost) plus its profit (cost - value).
      gross += (pos.kind == kLong) ? value : cost * 2 - value;
      loans += pos.marginLoan;
    } else {
      double w = OptionValue(player, i);
      // Options are valued per share, and each unit of quantity covers 100 shares.
      value = (pos.quantity * w) * 100;
      cost = (static_cast<double>(pos.unitCost) * pos.quantity) * 100;
      gross += value;
    }
    valueCommission += params.commissionRate * value;
    costCommission += params.commissionRate * cost;
    totalCost += cost;
  }
  double net = (gross - loans) - valueCommission;
  // Tax on the gain of the whole portfolio; a loss makes it negative.
  double tax = params.taxRate * ((gross - valueCommission) - (totalCost + costCommission));
  p.capital = p.cash + (net - tax);

  int week = game.gameState.week;
  // Beyond the last week the capital is still set, but no history is written.
  if (week > kWeeks) return;
  for (int j = 0; j < game.playerCount && j < 2; ++j)
    if (game.active[j])
      game.players[j].capitalHistory[week] = CapitalDollars(game.players[j].capital);
}
