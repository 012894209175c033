// The title screen shown as the main menu starts: the game's name and credits in three
// frames, for five seconds or until a key.
#pragma once

void ShowTitle();

// The line that says what the game runs on (code page 866); the terminal's unless a
// front end names its own before the game starts.
void SetTitlePlatformLine(const char* cp866);
