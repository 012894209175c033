// "Продажа": the choice of a position and a quantity, and the sale of part or all of
// one position, with its report.
#pragma once

// Lets the current player sell part or all of one position. 1 when there was nothing
// to sell, 0 otherwise.
int SellAction();
// The quantity typed for a sale of the slot, truncated; 0 for Esc or nothing typed.
int AskSaleQuantity(int slot);

// Sells q (1..quantity) of the current player's slot at this week's prices.
void SellTransaction(int slot, int q);
