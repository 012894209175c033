// The summary of the week's price changes.
#pragma once

void ShowPriceSummary();
