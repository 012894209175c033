// The weekly price update.
#pragma once

inline constexpr double kPremiumRate = 0.029899999999999774;

void UpdatePrices();
