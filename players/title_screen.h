// The title screen shown as the main menu starts: the game's name and credits in three
// frames, for five seconds or until a key.
#pragma once

void ShowTitle();
