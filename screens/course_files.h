// The message and description files, open as record files 1 and 2 for a whole course.
#pragma once
#include <cstdint>

inline constexpr int kMessageFile = 1;
inline constexpr int kDescriptionFile = 2;
inline constexpr int kMessageBytes = 62;
inline constexpr int kDescriptionBytes = 750;

// The record buffers the two files are bound to.
extern uint8_t messageRecord[kMessageBytes];
extern uint8_t descriptionRecord[kDescriptionBytes];

void OpenCourseFiles();
// Closes them if they are open: a course can end in several places, and whichever
// comes first closes the files.
void CloseCourseFiles();
