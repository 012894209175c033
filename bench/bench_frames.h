// The benchmark's frames: the main menu's screen in two layouts, bar moves, a pop-up
// with typing in it. Drawn with the screen primitives; the benchmark measures them
// and a test checks them on a terminal emulator.
#pragma once
#include <vector>

enum BenchFrameKind { kFullRedraw, kMenuMove, kPopupOpen, kPopupClose, kTyped, kBenchFrameKinds };
extern const char* const kBenchFrameNames[kBenchFrameKinds];

// Draws one frame of the kind on the PC screen.
void DrawBenchFrame(BenchFrameKind k);

// 200 frames: screens, runs of bar moves, and pop-ups with typing in them.
std::vector<BenchFrameKind> BenchScript();
