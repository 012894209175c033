// The course loop: the weeks of a course, from the first week change on.
#pragma once

// Plays the course that has been set up (players, market, parameters) until nobody
// is left in it.
void PlayCourse();
