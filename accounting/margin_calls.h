// The margin rule and the payment of interest that the cash did not cover.
#pragma once

#include "core/records.h"

// Margin equity, in percent, below which a stock position is called, and the level a
// payment from cash restores.
inline constexpr float kCallLevel = 30.0f;
inline constexpr double kRestoredLevel = 50.0;

// Value of a Long or Short position for the margin call at the stock's price (a short
// is worth twice its opening price less the price now, per share).
double MarginValue(const Position& pos, double price);
// Cash that brings a position of equity e (percent) and value W back to the restored
// level.
double MarginCallNeed(float e, double W);

// Every stock position of every player below the call level is brought back to the
// restored level from the cash, or sold whole when the cash does not reach.
void MarginCalls();
// Players flagged by the week's interest are asked to sell, again and again, until
// their cash is back at zero or above, or until their portfolio is empty.
void ForcedSales();
