// The window that asks how many units to buy or sell: a prompt with an entry field on
// its third row and the most the player may take, centred, on its fifth.
#pragma once

struct QuantityWindow {
  int top, left, right;     // the window's frame; it is six rows high
  int fieldRow, fieldCol;   // where the prompt starts
  int mostLeft, mostWidth;  // the span "(Максимальное: N)" is centred in
  const char* prompt;       // code page 866, ends with the blanks before the field
};

// Opens the window, reads a number of up to six digits and closes the window again.
// The number typed, truncated; 0 for Esc, nothing typed or anything below 1. The entry
// is not held to the maximum shown.
int AskQuantity(const QuantityWindow& w, int most);
