// The financial journal: the news of a week, with their texts from the message file.
#pragma once
#include <string>

#include "core/records.h"

// Opens on the current week; the arrow and paging keys, Home and End move between
// weeks 14..current, any other key leaves.
void ShowJournal();

// The journal's line of a news item whose message text (code page 866, trailing
// blanks already gone) is given: the subject's name in front, the figure behind.
std::string NewsLine(const NewsItem& item, const std::string& message);
