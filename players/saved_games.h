// Saved courses: one file per catalogue slot.
#pragma once

// "ZLATn.SAV" for catalogue slot n (1..9), as DataFileName gives it; valid until the
// next call. A slot outside 1..9 gives "ZLAT0.SAV", which no player owns.
const char* SaveFileName(int slot);
