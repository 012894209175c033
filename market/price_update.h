// The weekly price update.
#pragma once

// Option premium per share as a fraction of the price: 0.0299 as the game holds it,
// a little below the double nearest to 0.0299.
inline constexpr double kPremiumRate = 0.029899999999999774;

// Closes the week that ends (capital history), moves to the next week's quotes and
// premiums, and warns when the course has four weeks left.
void UpdatePrices();
