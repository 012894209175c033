// The sale of part or all of one position, with its report.
#pragma once

// Sells q (1..quantity) of the current player's slot at this week's prices.
void SellTransaction(int slot, int q);
