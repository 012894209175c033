#include "accounting/margin_calls.h"

// Nothing can be bought on margin yet: there is nothing to call and nothing to sell.
void MarginCalls() {}
void ForcedSales() {}
