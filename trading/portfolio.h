// The portfolio list ("Портфель"), which also chooses what to sell ("Продажа").
#pragma once

// What the list is for: its key line differs.
enum class ListPurpose { kShow, kSell };
// How the list ended: a slot chosen with Enter, Esc, or no list at all (the portfolio
// was empty and only a message box was shown).
enum class ListEnd { kChosen, kEsc, kEmpty };
struct ListChoice {
  ListEnd end = ListEnd::kEsc;
  int slot = -1;  // the slot chosen, for kChosen
};
// keep false draws the list afresh on slot 0; true goes on with the list on screen
// where it stood, when it still fits the portfolio.
ListChoice PortfolioList(ListPurpose purpose, bool keep);
// Removes a slot of the player's portfolio; the later slots move up.
void RemoveSlot(int slot, int player);
