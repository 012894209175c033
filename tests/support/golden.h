// Whole screens against golden files in tests/golden: all 25 rows of text and every
// cell's attribute. A golden is made from the program once and reviewed by hand; it is
// written only when the tests run with ZV_REGENERATE_GOLDENS=1 (tools/goldens), never
// otherwise, and a missing one fails the test.
#pragma once
#include <string>

#include "tests/support/replay_util.h"
#include "textui/pc.h"

// The file's text for a screen: the rows between bars, then a key of the attributes
// (a letter for each attribute byte, by first appearance) and the rows in those letters.
std::string GoldenText(const TextScreen& screen);

// Compares the screen with tests/golden/NAME.txt, recording a failure that shows the
// differing rows (text and attributes) of both.
void ExpectGolden(const std::string& name, const TextScreen& screen);
void ExpectGolden(const std::string& name, const ReplayScreen& screen);
