// The statement of the four-week month that has just closed.
#pragma once

void ShowMonthlyReport(int player);
