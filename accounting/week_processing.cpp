#include "accounting/week_processing.h"

#include "accounting/end_of_course.h"
#include "accounting/margin_calls.h"
#include "accounting/monthly_report.h"
#include "accounting/option_expiry.h"
#include "accounting/status_changes.h"
#include "core/game.h"
#include "market/valuation.h"
#include "screens/course_files.h"

namespace {

constexpr double kWeeksPerYear = 52.0;

void SettleInterest(int i, WeekChange change) {
  PlayerRecord& p = game.players[i];
  const int week = game.gameState.week;
  game.marginCall[i] = ChargeWeekInterest(p, week, game.params) ? 1 : 0;

  if (week % 4 == 0) {
    if (change == WeekChange::kFull) ShowMonthlyReport(i);
    p.monthInterestPaid = 0;
    p.monthInterestEarned = 0;
    p.monthStartCash = p.cash;
  }
}

}  // namespace

// Interest on the cash held, then on the loans: the cash that earns interest does not
// yet show this week's charge.
bool ChargeWeekInterest(PlayerRecord& p, int week, const SessionParams& params) {
  double earned =
      (p.cash > 0 && week > kFirstInterestWeek) ? p.cash * params.depositRate / kWeeksPerYear : 0.0;
  p.weekInterestEarned = earned;
  p.monthInterestEarned += earned;
  p.cash += earned;

  double loans = 0;
  for (const Position& pos : p.positions)
    if (pos.kind < kCall) loans += pos.marginLoan;  // empty slots carry no loan
  double paid = params.marginRate * loans / kWeeksPerYear;
  p.weekInterestPaid = paid;
  p.monthInterestPaid += paid;
  const bool unpaid = paid > p.cash;  // the forced sale will have to cover it
  p.cash -= paid;
  return unpaid;
}

void ProcessWeek(WeekChange change) {
  ExpireOptions();
  for (int i = 0; i < game.playerCount && i < 2; ++i) {
    if (!game.active[i]) continue;
    SettleInterest(i, change);
    ValuePlayer(i);
    PlayerRecord& p = game.players[i];
    if (p.capital > p.bestCapital) p.bestCapital = p.capital;
    if (p.capital <= kBankruptcyCapital) DeclareBankruptcy(i);
  }
  // Promotions only once every account is settled; a player at the top leaves here.
  for (int i = 0; i < game.playerCount && i < 2; ++i)
    if (game.active[i]) CheckStatus(i);
  if (game.courseOver) return;
  if (game.gameState.week >= kWeeks) {
    CloseCourseFiles();
    EndCourse();
    game.courseOver = 1;
    return;
  }
  MarginCalls();
  ForcedSales();
}
