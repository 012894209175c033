#include "accounting/monthly_report.h"

#include "core/game.h"

// The statement's screen is not drawn yet; it counts as a report window already, so
// that the week menu is redrawn after it as it will have to be.
void ShowMonthlyReport(int) { game.reportShown = 1; }
