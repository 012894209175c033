// The weekly settlement of every account, run after the prices of the new week are in.
#pragma once

// Bankruptcy strikes at this capital or less.
inline constexpr double kBankruptcyCapital = 1000.0;
// Deposit interest is paid from the week after this one.
inline constexpr int kFirstInterestWeek = 14;

// show is 1 on the full week change, which may show the monthly reports, 0 on the
// quick one. Leaves game.courseOver set when the course has ended.
void ProcessWeek(int show);
