// The financial journal: the news of a week.
#pragma once

void ShowJournal();
