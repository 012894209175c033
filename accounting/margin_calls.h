// The margin rule and the payment of interest that the cash did not cover.
#pragma once

void MarginCalls();
void ForcedSales();
