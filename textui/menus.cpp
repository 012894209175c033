#include "textui/menus.h"

#include "textui/pc.h"

// Placeholder: the timed wait alone, until the menus land.
void waitsecs(int n) {
  int start = DosSeconds();
  for (;;) {
    int now = DosSeconds();
    int elapsed = now >= start ? now - start : now + 60 - start;
    if (elapsed == n || DosKeyWaiting()) break;
    PcWait(true);
  }
}
