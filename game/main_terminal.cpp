// zlatovrat: the game in the terminal it was started from.
#include <unistd.h>

#include "game/startup.h"
#include "textui/terminal.h"

int main() {
  TerminalInstall(STDIN_FILENO, STDOUT_FILENO);
  TerminalExit(ZlatovratMain());
}
