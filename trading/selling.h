// "Продажа": the choice of a position and a quantity, and the sale of part or all of
// one position, with its report.
#pragma once

// How a turn at selling ended.
enum class SellOutcome {
  kNothingToSell,  // an empty portfolio: only a message box was shown
  kLeft,           // Esc in the list
  kSold,
};
// Lets the current player sell part or all of one position.
SellOutcome SellAction();
// The quantity typed for a sale of the slot, truncated; 0 for Esc or nothing typed.
int AskSaleQuantity(int slot);

// Sells q (1..quantity) of the current player's slot at this week's prices.
void SellTransaction(int slot, int q);
