// The chart chooser: the player picks two series (the same one twice for a single
// tall chart) and sees them charted, the first on top.
#pragma once

// Returns when Esc is pressed on the first choice; the item stays remembered.
void ChartsMenu();
