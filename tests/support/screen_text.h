// Text of the screens the tests read: UTF-8 rows cut to columns and trimmed.
#pragma once
#include <string>
#include <vector>

#include "textui/pc.h"

// The text without the blanks at either end.
std::string Trim(const std::string& s);
// Centred text inside a frame: the blanks and the double frame lines ("║") at either
// end trimmed.
std::string TrimFrame(const std::string& s);
// n characters of a UTF-8 line from column col (1-based); fewer at the line's end.
std::string Columns(const std::string& utf8, int col, int n);
// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// Row `row` (1-based) of a text screen in UTF-8, all 80 columns, and its text inside
// its frame.
std::string Row(const TextScreen& s, int row);
std::string Trimmed(const TextScreen& s, int row);
