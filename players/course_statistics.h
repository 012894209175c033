// The summary a player sees when his course ends unsaved.
#pragma once

// For the current player; returns after a key.
void ShowCourseStatistics();
