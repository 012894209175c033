// zlatovrat: the game in a terminal. (Placeholder front end until the terminal
// writer lands: runs on the in-memory screen without keys.)
#include "core/startup.h"
#include "textui/pc.h"

int main() {
  PcInstall(Backend{});
  return ZlatovratMain();
}
