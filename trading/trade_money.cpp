#include "trading/trade_money.h"

#include <cstdint>

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kPositions; }

}  // namespace

int MaxPurchase(int kind, int status, double C, double price, double premium, float commission) {
  const double c = commission, P = price;
  double most;
  if (IsOption(kind)) {
    most = C / ((1 + c) * premium * 100);
  } else if (status == 0) {
    most = C / ((1 + c) * P);
  } else {
    // Half the price is lent; the commission is paid in full.
    most = C / (P * (1 - kMarginPercent / 100) + ((1 + c) * P - P));
  }
  // A price of zero divides to infinity (no cash to nothing: not a number); neither
  // may reach the integer conversion.
  if (!(most >= 1)) return 0;
  if (most >= kMaxOffered) return kMaxOffered;
  return static_cast<int>(most);
}

PurchaseCost CostOfPurchase(int kind, int status, int q, double price, double premium,
                            float commission) {
  const double c = commission;
  PurchaseCost cost;
  if (IsOption(kind)) {
    cost.need = q * (1 + c) * premium * 100;
    cost.value = (q * 100.0) * static_cast<float>(premium);
  } else {
    const double m = status >= 1 ? kMarginPercent : 0;
    cost.loan = (m / 100 * q) * price;
    cost.need = q * (1 + c) * price - cost.loan;
    cost.value = q * price;
  }
  cost.commission = c * cost.value;
  return cost;
}

int UsedSlots(const PlayerRecord& p) {
  int n = 0;
  while (n < kPositions && p.positions[n].kind != kEmpty) ++n;
  return n;
}

int PurchaseSlot(const PlayerRecord& p, int kind, int stock, int week) {
  const int n = UsedSlots(p);
  for (int i = 0; i < n; ++i) {
    const Position& pos = p.positions[i];
    if (pos.kind != kind || pos.stock != stock) continue;
    // Options merge only with those bought in the same week: same strike, same expiry.
    if (IsOption(kind) && pos.expiryWeek != week + kOptionWeeks) continue;
    return i;
  }
  return n < kPositions ? n : -1;
}

bool ApplyPurchase(PlayerRecord& p, int slot, int kind, int stock, int q, double price,
                   double premium, int week, double loan, float commission) {
  if (!ValidSlot(slot) || q < 1 || kind < kLong || kind > kPut) return false;
  Position& t = p.positions[slot];
  const bool merged = t.kind != kEmpty;
  const int64_t held = merged ? t.quantity : 0;
  const int64_t total = held + q;
  if (total < 1 || total > INT32_MAX) return false;
  const double c = commission, P = price;
  t.stock = static_cast<uint8_t>(stock);
  if (IsStockKind(kind)) {
    t.unitCost = static_cast<float>((P * q + static_cast<double>(t.unitCost) * held) /
                                    static_cast<double>(total));
    t.quantity = static_cast<int32_t>(total);
    t.marginLoan = static_cast<float>(t.marginLoan + loan);
    p.cash = p.cash - P * q * (1 + c);
    p.cash = p.cash + loan;
  } else {
    t.strike = static_cast<float>(kind == kCall ? P + kStrikeDistance : P - kStrikeDistance);
    t.quantity = static_cast<int32_t>(total);
    t.unitCost = static_cast<float>(premium);
    t.marginLoan = 0;
    t.expiryWeek = static_cast<uint8_t>(week + kOptionWeeks);
    // The stored single-precision premium is what the lots cost.
    p.cash = p.cash - static_cast<double>(t.unitCost) * q * (1 + c) * 100;
  }
  t.kind = static_cast<uint8_t>(kind);
  return true;
}

SaleFigures SettleSale(PlayerRecord& p, int slot, int q, double price, double optionValue,
                       float commission, float tax) {
  SaleFigures f;
  if (!ValidSlot(slot)) return f;
  Position& pos = p.positions[slot];
  const double c = commission, t = tax;
  const bool shortSale = pos.kind == kShort;
  // The loan goes back in proportion to what is sold; a position that holds nothing
  // (only a damaged record has one) gives back all of it.
  f.L = pos.quantity > 0 ? (static_cast<double>(pos.marginLoan) / pos.quantity) * q
                         : static_cast<double>(pos.marginLoan);
  pos.marginLoan = static_cast<float>(pos.marginLoan - f.L);
  pos.quantity -= q;
  if (IsOption(pos.kind)) {
    f.N = q * 100.0;
    f.u = optionValue;
  } else {
    f.N = q;
    f.u = price;
  }
  f.V = f.N * f.u;
  f.K = c * f.V;
  f.R = shortSale ? f.V + f.K - f.L : f.V - f.K - f.L;
  const double U = pos.unitCost;
  f.G = shortSale ? (U * f.N) * (1 - c) - (f.R + f.L) : (f.R + f.L) - (U * f.N) * (1 + c);
  f.T = t * f.G;
  // Closing a short pays back twice the opening value less the loan, less the buy-back.
  f.A = shortSale ? (U * f.N - f.L) * 2 - f.R - f.T : f.R - f.T;
  p.cash = p.cash + f.A;
  return f;
}

void RemoveSlotOf(PlayerRecord& p, int slot) {
  if (!ValidSlot(slot)) return;
  for (int i = slot; i < kPositions - 1; ++i) p.positions[i] = p.positions[i + 1];
  p.positions[kPositions - 1] = Position{};
}
