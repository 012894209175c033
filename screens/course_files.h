// The message and description files, open as record files 1 and 2 for a whole course;
// their records arrive in game.messageRecord and game.descriptionRecord.
#pragma once

inline constexpr int kMessageFile = 1;
inline constexpr int kDescriptionFile = 2;

void OpenCourseFiles();
// Closes them if they are open: a course can end in several places, and whichever
// comes first closes the files.
void CloseCourseFiles();
