// The price board: every stock's price, its option premium and the strike prices of a
// call and a put bought now.
#pragma once

void ShowPrices();
