#include "screens/price_summary.h"

// The summary is not drawn yet; the weekly display that calls this shows nothing.
void ShowPriceSummary() {}
