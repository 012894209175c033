// The title, the help texts and the legend of the firms' abbreviations, and WaitKey:
// a wait for any key during which F1 and F2 still open help and legend.
#pragma once

void ShowTitle();
void ShowHelp();
void ShowFirmLegend();
void WaitKey();
// The help bar that offers any key to leave, then WaitKey.
void AnyKeyWait();
