// Title, help and firm-legend screens, and the any-key wait that serves F1 and F2.
#pragma once

void ShowTitle();
void ShowHelp();
void ShowFirmLegend();
void WaitKey();
