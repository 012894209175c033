// The portfolio list ("Портфель") and the choice of what to sell ("Продажа").
#pragma once

// mode 0 shows the portfolio, mode 1 chooses a position to sell. keep 0 draws the
// list afresh on slot 0; otherwise the list on screen goes on where it stood. Returns
// the slot chosen with Enter, -1 for Esc, -2 for an empty portfolio.
int PortfolioList(int mode, int keep);
// Lets the current player sell part or all of one position. 1 when there was nothing
// to sell, 0 otherwise.
int SellAction();
// The quantity typed for a sale of the slot, truncated; 0 for Esc or nothing typed.
int AskSaleQuantity(int slot);
// Removes a slot of the player's portfolio; the later slots move up.
void RemoveSlot(int slot, int player);
