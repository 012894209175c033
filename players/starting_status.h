// The starting status of a new course: the status table and the player's fresh record.
#pragma once

// Shows the status table and lets players[currentPlayer] choose. Returns true when the
// choice was cancelled with Esc (the record is untouched); false when a status was
// chosen and the record initialised for a fresh course. The bar position is kept in
// game.rememberedItem[0], shared by both players of a course.
bool ChooseStartingStatus();
// The investment line of the row of a status 0..4, wrapped at column 76 to column 40
// of the next row.
void ShowInvestmentKinds(int status, int colour);
// Empties all twenty positions of player slot 0 or 1.
void ClearPortfolio(int player);
