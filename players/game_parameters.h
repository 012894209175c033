// The game parameters of SESSION.VAR (game.params) and their editor.
#pragma once

// SESSION.VAR record 1 into game.params, through record file 1. A failed read leaves
// game.params as it was.
void ReadGameParameters();
// game.params as SESSION.VAR record 1 (32 bytes), through record file 2.
void WriteGameParameters();
// The editor of the main menu; every edit takes effect in game.params at once, and the
// file is written only when the user says so after a real change.
void EditGameParameters();
