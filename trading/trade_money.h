// The money of buying and selling, apart from the screens that show it: what a player
// can afford, what a purchase costs and borrows, how it opens or enlarges a position,
// and what closing part of a position brings. Every function takes the market figures
// it needs as arguments, so that the screens, the week's accounting and the balance
// tool all reckon with the same arithmetic.
#pragma once
#include <cstdint>

#include "core/records.h"

// The largest maximum the buying dialog offers; a larger entry is still judged by the
// cash alone.
inline constexpr int kMaxOffered = 99999;
// Share of a stock purchase financed by a loan, in percent, from status 1 on.
inline constexpr double kMarginPercent = 50;
// Options run this many weeks from their purchase.
inline constexpr int kOptionWeeks = 26;
// Strike distance of an option from the price at purchase.
inline constexpr double kStrikeDistance = 5.0;

// Kind of a board item 0..59: Long, Short, Call, Put by groups of fifteen.
inline int ItemKind(int item) { return item / 15 + 1; }
inline int ItemStock(int item) { return item % 15 + 1; }
inline bool IsOption(int kind) { return kind == kCall || kind == kPut; }
inline bool IsStockKind(int kind) { return kind == kLong || kind == kShort; }

// How many shares (lots for options) the cash C buys at most, capped at kMaxOffered;
// 0 when it buys none (also for no cash, or a price that makes no sense).
int MaxPurchase(int kind, int status, double C, double price, double premium, float commission);

struct PurchaseCost {
  double loan = 0;        // borrowed on margin (stocks from status 1 on)
  double need = 0;        // cash the purchase takes
  double value = 0;       // what the securities cost: options at the stored premium
  double commission = 0;  // the commission on that value
};
PurchaseCost CostOfPurchase(int kind, int status, int q, double price, double premium,
                            float commission);
// The cash must exceed what the purchase takes: equal cash is not enough.
inline bool CashCovers(double cash, double need) { return cash > need; }

// Number of used slots (they come first; the first empty slot ends them).
int UsedSlots(const PlayerRecord& p);
// The slot a purchase goes to: a used slot of the same kind and stock (for options
// also bought this week), else the first empty one; -1 when all twenty are used.
int PurchaseSlot(const PlayerRecord& p, int kind, int stock, int week);
// Writes the purchase into the slot and takes the cash: q units of `stock` of `kind`
// at `price` (options at `premium`) in `week`, with the loan of CostOfPurchase.
// False, with nothing changed, when the slot is unusable or the quantity held would
// pass the 32-bit range.
bool ApplyPurchase(PlayerRecord& p, int slot, int kind, int stock, int q, double price,
                   double premium, int week, double loan, float commission);

// Everything a sale settles, as the sale report shows it.
struct SaleFigures {
  double N = 0;  // shares sold (lots × 100 for options)
  double u = 0;  // price per share: the stock's price or the option's value
  double V = 0;  // value sold
  double K = 0;  // commission
  double L = 0;  // loan released
  double R = 0;  // proceeds (for a short: the buy-back cost less the loan released)
  double G = 0;  // gain
  double T = 0;  // tax on the gain; negative for a loss
  double A = 0;  // amount the cash receives
};
// Closes q units (1..quantity) of the slot at the stock's price, or at the option value
// per share for an option: releases the loan share, lowers the quantity and credits
// the cash. The slot stays in place, even when it is sold out (see RemoveSlotOf).
SaleFigures SettleSale(PlayerRecord& p, int slot, int q, double price, double optionValue,
                       float commission, float tax);

// Removes a slot, moving the later ones up and leaving slot 19 empty.
void RemoveSlotOf(PlayerRecord& p, int slot);
