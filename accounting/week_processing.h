// The weekly settlement of every account, run after the prices of the new week are in.
#pragma once

#include "core/records.h"

// Bankruptcy strikes at this capital or less.
inline constexpr double kBankruptcyCapital = 1000.0;
// Deposit interest is paid from the week after this one.
inline constexpr int kFirstInterestWeek = 14;

// The week's deposit interest and margin interest of one account, as week processing
// settles them. True when the charge was more than the cash could pay.
bool ChargeWeekInterest(PlayerRecord& p, int week, const SessionParams& params);

// show is 1 on the full week change, which may show the monthly reports, 0 on the
// quick one. Leaves game.courseOver set when the course has ended.
void ProcessWeek(int show);
