// Valuation of a player's holdings and option prices.
#pragma once

inline constexpr double kOptionTimeFactor = 0.0011499999999999913;

float OptionValue(int player, int position);
float MarginEquity(int position, int stock);
void ValuePlayer(int player);
