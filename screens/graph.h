// Text-mode charts of the price table.
#pragma once

// Two series one above the other, or one chart when both are the same. Series
// number: 0 market, then the industries, then the companies.
void ShowChart(int a, int b);
