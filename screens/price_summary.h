// The summary of the week's price changes: highs, lows, prices, the change in dollars
// and percent, and the totals.
#pragma once

void ShowPriceSummary();
