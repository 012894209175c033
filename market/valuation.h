// Valuation of a player's holdings and option prices.
#pragma once
#include <cstdint>

#include "core/records.h"

// Time value of an option per week to expiry: 0.00115 as the game holds it, a little
// below the double nearest to 0.00115.
inline constexpr double kOptionTimeFactor = 0.0011499999999999913;

// Value per share of option position `position` of player slot `player`...
float OptionValue(int player, int position);
// ...computed from its kind, float strike, expiry week, the current week and the
// stock's price S, with the game's single-precision steps.
float OptionValueOf(int kind, float strike, int expiryWeek, int week, double S);
// The current player's own share, in percent, of what a Long or Short position is
// worth now, capped at 100; a worthless position has none (0).
float MarginEquity(int position, int stock);
// ...of a position at the stock's price.
float MarginEquityOf(const Position& pos, double price);
// Sets the player's capital and the current week's capital history of every player in
// the course.
void ValuePlayer(int player);

// Capital truncated toward zero to whole dollars, as the capital history holds it
// (held to the 32-bit range).
int32_t CapitalDollars(double capital);
