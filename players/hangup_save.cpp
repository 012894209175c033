/*
 * Keeps a copy of the course in game.resume and, when the program is cut off, puts it back and
 * saves from it.
 */
#include "players/hangup_save.h"

#include "core/game.h"
#include "players/catalogue.h"
#include "players/saved_games.h"
#include "textui/rfile.h"

void NoteResumePoint() {
  game.resume.market = game.gameState;
  game.resume.players[0] = game.players[0];
  game.resume.players[1] = game.players[1];
  game.resume.params = game.params;
}

void SaveCourseOnHangup() {
  if (!game.courseFilesOpen) return;  // no course in progress
  // The copy goes back first because WriteSavedCourse encodes from game itself, not from
  // game.resume.
  game.gameState = game.resume.market;
  game.players[0] = game.resume.players[0];
  game.players[1] = game.resume.players[1];
  game.params = game.resume.params;
  for (int p = 0; p < game.playerCount && p < 2; ++p) {
    if (!game.active[p] || game.historyWritten[p]) continue;
    // UpdateHistory takes no player number, so the current player is set before it is called.
    game.currentPlayer = static_cast<int16_t>(p);
    if (dfree() < kSaveSpaceNeeded) continue;
    if (WriteSavedCourse(p) == SaveWrite::kWritten) UpdateHistory(true);
  }
}
