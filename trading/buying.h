// The week menu's "Покупка": the price board of sixty securities, the quantity dialog,
// the purchase and its report.
#pragma once
#include "trading/trade_money.h"

// For the current player.
void BuyAction();
// keep false draws the board afresh with the cursor on item 0; true reuses the board
// on screen with the cursor on the item tried last. Returns the item 0..59 chosen, or
// -1 for Esc.
int ChooseSecurity(bool keep);
// True once something was bought, even if the purchase bankrupted the player; false
// for no purchase (the board then stays for another choice).
bool BuyTransaction(int item);
// The report of a purchase of quantity units into the slot, with its figures.
void ShowBuyReport(int slot, int stock, int quantity, const PurchaseCost& cost);
// Column offset of the board and the dialog, and of the purchase report, for the
// current player.
int BoardOffset();
int ReportOffset();
