// The hidden adjustment screen of the week menu: the week, and each player's status
// and cash.
#pragma once

// Called after the debug key; opens only when the next key is the cheat key.
void CheatScreen();
