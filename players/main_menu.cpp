#include "players/main_menu.h"

// Placeholder until the main menu is built: the program leaves at once.
void MainMenu() {}
