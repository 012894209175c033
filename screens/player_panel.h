// The capital panels beside the week menu: slot 0 at columns 1..17, slot 1 at 64..80.
#pragma once

// The frame and the labels; drawn on a cleared screen.
void DrawPlayerPanel(int player);
// The name (highlighted for the current player), the status and the five figures.
void ShowPlayerFigures(int player);
