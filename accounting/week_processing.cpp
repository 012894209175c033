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

// Interest on the cash held, then on the loans, then the month's close: the cash that
// earns interest does not yet show this week's charge.
void SettleInterest(int i, int show) {
  PlayerRecord& p = game.players[i];
  const int week = game.gameState.week;

  double earned = (p.cash > 0 && week > kFirstInterestWeek)
                      ? p.cash * game.params.depositRate / kWeeksPerYear
                      : 0.0;
  p.weekInterestEarned = earned;
  p.monthInterestEarned += earned;
  p.cash += earned;

  game.marginCall[i] = 0;
  double loans = 0;
  for (const Position& pos : p.positions)
    if (pos.kind < kCall) loans += pos.marginLoan;  // empty slots carry no loan
  double paid = game.params.marginRate * loans / kWeeksPerYear;
  p.weekInterestPaid = paid;
  p.monthInterestPaid += paid;
  if (paid > p.cash) game.marginCall[i] = 1;  // the forced sale will have to cover it
  p.cash -= paid;

  if (week % 4 == 0) {
    if (show == 1) ShowMonthlyReport(i);
    p.monthInterestPaid = 0;
    p.monthInterestEarned = 0;
    p.monthStartCash = p.cash;
  }
}

}  // namespace

void ProcessWeek(int show) {
  ExpireOptions();
  for (int i = 0; i < game.playerCount && i < 2; ++i) {
    if (!game.active[i]) continue;
    SettleInterest(i, show);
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
