// The game's state in one record: whatever the game keeps between calls is a field
// of `game`, so that starting afresh (a test, or a tool running course after course)
// is one assignment.
#pragma once
#include <cstdint>

#include "core/records.h"

// Seed of the random source when the program starts.
inline constexpr uint32_t kInitialSeed = 1234567;

struct World {
  GameState gameState;            // the market of the course (saved)
  PlayerRecord players[2];        // the two player slots (each saved by its player)
  SessionParams params;           // game parameters (saved)
  SetupRecord setup;              // display configuration
  int16_t displayKind = 0;        // selects the pair element of every role
  int16_t textColour = 0;         // `text` role of the running scheme
  int16_t emphasisColour = 0;     // `emphasis` role of the running scheme
  int16_t currentPlayer = 0;      // slot whose turn it is
  int16_t playerCount = 0;        // players who began the course (1 or 2)
  int16_t bothPlaying = 0;        // 1 while neither of two players has left
  int16_t active[2] = {};         // per slot: not yet gone from the course
  int16_t actedThisWeek[2] = {};  // per slot: used a trading or information item this week
  int16_t courseOver = 0;         // 1 once the course has ended for everybody
  int16_t menuItem = 0;           // highlighted item of the week menu
  int16_t reportShown = 0;        // week processing showed a report window
  uint8_t marginCall[2] = {};     // per slot: this week's margin interest exceeded the cash
  double optionPremium[16] = {};  // per share, per stock; recomputed each price update
  int16_t helpContext = 0;        // which help F1 opens: 1 the player menu's, 0 the course's

  // Main-menu state.
  int16_t mainMenuItem = 0;        // highlighted item of the player menu, 0..6
  bool debugMode = false;          // switched on from the add-player field; never cleared
  uint8_t slotSaved[10] = {};      // slot table: saved flag of catalogue slots 1..9
  uint8_t slotPair[10] = {};       // slot table: pair number of catalogue slots 1..9
  int16_t rememberedItem[7] = {};  // remembered chooser positions of a course
  int16_t savedDrive = 0;          // dataDrive as the running configuration set it
  int16_t descriptionItem = 0;     // description menu item highlighted last
  int16_t chartItem = 0;           // chart chooser item highlighted last
  int16_t saveCounter = 0;         // players of a two-player course who have saved
  // The course as the week menu last showed it, which a hang-up saves (a week change
  // or a trade under way is not in it; players/hangup_save.h).
  struct {
    GameState market;
    PlayerRecord players[2];
    SessionParams params;
  } resume;
  bool historyWritten[2] = {};  // per slot: this course went into his catalogue record
  uint8_t catalogueImage[kCatalogueEntryBytes] =
      {};                               // record file 1's buffer while it holds PLAYER.DAT
  bool courseFilesOpen = false;         // the course's message and description files are open
  uint8_t messageRecord[62] = {};       // record file 1's buffer during a course (MESDATA.RND)
  uint8_t descriptionRecord[750] = {};  // record file 2's buffer during a course (DESCRIP.RND)

  // Trading screens.
  int16_t boardItem = 0;  // buying board: the item the cursor returns to after a refusal
  int listOffset = 0;     // portfolio list: column offset of the player it was drawn for
  int listTop = 0;        // portfolio list: top visible slot
  int listCurrent = 0;    // portfolio list: highlighted slot
  int listBottom = 0;     // portfolio list: bottom visible slot

  uint32_t randomSeed = kInitialSeed;  // state of the random source; below 2^31 after a draw
};

extern World game;

// Attribute of a setup role for the running display scheme.
int16_t RoleColour(Role r);
// The screen's base colour and the frames' colour, the roles most screens draw with.
inline int BackColour() { return RoleColour(kRoleBackground); }
inline int FrameColour() { return RoleColour(kRoleFrame); }
// The trading seat: a damaged currentPlayer other than 1 counts as the left seat.
inline int CurrentSlot() { return game.currentPlayer == 1 ? 1 : 0; }
inline PlayerRecord& CurrentPlayer() { return game.players[CurrentSlot()]; }
// Name of player slot 0 or 1, ended within its field whatever the record held.
const char* PlayerName(int player);
