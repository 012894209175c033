// The company descriptions of the description file, chosen from a menu of the firms.
#pragma once

// Returns when the player leaves the menu with Esc; the item stays remembered.
void DescriptionMenu();
// The description of stock s (1..15).
void ShowDescription(int s);
