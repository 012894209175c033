// zlatovrat in the browser: the page loads this program, which plays in the game
// directory the browser keeps.
#include <cstdio>
#include <string>

#include "frontends/web/browser.h"
#include "game/startup.h"

int main() {
  std::string error;
  if (!WebEnterGameDir(error)) {
    std::fprintf(stderr, "zlatovrat: %s\n", error.c_str());
    return 1;
  }
  WebInstall();
  WebExit(ZlatovratMain());
}
