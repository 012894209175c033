#include "screens/journal.h"

// The journal is not drawn yet; the weekly display that calls this shows nothing.
void ShowJournal() {}
