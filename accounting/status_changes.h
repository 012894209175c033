// A player's standing: promotion, the top status, bankruptcy.
#pragma once

#include "players/bankruptcy.h"

// One step up a week when the capital reaches the next threshold; straight to the top
// at 1,000,000. A player at the top leaves the course.
void CheckStatus(int player);
void ShowStatusChanged(int player, int status);
void ShowTopStatus(int player);
