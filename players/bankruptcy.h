// Bankruptcy: the week's accounting declares it at a capital of 1,000 or less, and a
// purchase that leaves the capital negative declares it too.
#pragma once

inline constexpr double kRestartCapital = 7500.0;

// The restart as "Новичок" with $7,500; the portfolio is dropped, not sold.
void DeclareBankruptcy(int player);
