// A course that the terminal takes with it (the window closed, the program told to
// end, Ctrl-C) is saved first, as if every player still in it had left with saving,
// so that it is found under "Вызов сохраненной игры". What is saved is the course as
// the week menu last showed it: a week change or a trade under way is only half done
// and starts again after the restore.
#pragma once

// The course as a save would now store it; at the start of every course and at every
// showing of the week menu.
void NoteResumePoint();

// Saves the course for each player still in it whose course has not gone into the
// catalogue yet, the first player first (so that two saves of one week are restored
// as a pair); does nothing outside a course. It asks nothing and waits for no key; a
// player whose file finds no room goes without.
void SaveCourseOnHangup();
