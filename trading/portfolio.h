// The portfolio list ("Портфель"), which also chooses what to sell ("Продажа").
#pragma once

// mode 0 shows the portfolio, mode 1 chooses a position to sell. keep 0 draws the
// list afresh on slot 0; otherwise the list on screen goes on where it stood. Returns
// the slot chosen with Enter, -1 for Esc, -2 for an empty portfolio.
int PortfolioList(int mode, int keep);
// Removes a slot of the player's portfolio; the later slots move up.
void RemoveSlot(int slot, int player);
