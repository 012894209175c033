#include "game/game_loop.h"

// The week menu and the week changes are not built yet: a course ends as soon as it
// has been set up, and the main menu takes over again.
void PlayCourse() {}
