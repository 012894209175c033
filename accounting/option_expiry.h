// Options that reach their expiry week.
#pragma once

// For every player in the course, in turn as the current player.
void ExpireOptions();
