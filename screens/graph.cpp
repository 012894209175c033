#include "screens/graph.h"

// The charts are not drawn yet; the weekly display that calls this shows nothing.
void ShowChart(int, int) {}
