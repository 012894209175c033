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

// Which week change runs: the full one may show the monthly reports, the quick one
// shows none.
enum class WeekChange { kQuick, kFull };
// Leaves game.courseOver set when the course has ended.
void ProcessWeek(WeekChange change);
