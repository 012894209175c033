// The game loop: one course from its first week change to its end.
#pragma once

// Runs the course whose players, market and parameters are ready; returns when the
// course is over for every player.
void PlayCourse();
