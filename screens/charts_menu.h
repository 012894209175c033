// The chart chooser: a first and a second series among the market, the industries
// and the companies, drawn one above the other.
#pragma once

// Returns when Esc is pressed on the first choice; the item stays remembered.
void ChartsMenu();
