#include "players/hangup_save.h"

#include <cstring>
#include <memory>

#include "core/bytes.h"
#include "core/game.h"
#include "players/catalogue.h"
#include "players/saved_games.h"
#include "textui/rfile.h"

namespace {

constexpr uint8_t kTag[4] = {'Z', 'V', 'H', '1'};

// Offsets of the image's header fields; the blocks follow the header.
constexpr std::size_t kPlayerCountAt = 4;
constexpr std::size_t kActiveAt = 5;          // two bytes, one a player slot
constexpr std::size_t kHistoryWrittenAt = 7;  // two bytes
constexpr std::size_t kSaveCounterAt = 9;     // 16 bits
constexpr std::size_t kMarketAt = kHangupHeaderBytes;
constexpr std::size_t kPlayersAt = kMarketAt + kGameStateBytes;
constexpr std::size_t kParamsAt = kPlayersAt + 2 * kPlayerRecordBytes;
static_assert(kSaveCounterAt + 2 <= kHangupHeaderBytes);
static_assert(kParamsAt + kSessionParamsBytes == kHangupImageBytes);

// Someone is still in the course whom a hang-up would save.
bool AnyoneToSave() {
  if (!game.courseFilesOpen) return false;
  for (int p = 0; p < game.playerCount && p < 2; ++p)
    if (game.active[p] && !game.historyWritten[p]) return true;
  return false;
}

}  // namespace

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

std::vector<uint8_t> HangupImage() {
  if (!AnyoneToSave()) return {};
  std::vector<uint8_t> image(kHangupImageBytes, 0);
  uint8_t* b = image.data();
  std::memcpy(b, kTag, sizeof kTag);
  b[kPlayerCountAt] = static_cast<uint8_t>(game.playerCount);
  for (int p = 0; p < 2; ++p) {
    b[kActiveAt + p] = game.active[p] ? 1 : 0;
    b[kHistoryWrittenAt + p] = game.historyWritten[p] ? 1 : 0;
  }
  Put16(b + kSaveCounterAt, static_cast<uint16_t>(game.saveCounter));
  Encode(game.resume.market, b + kMarketAt);
  Encode(game.resume.players[0], b + kPlayersAt);
  Encode(game.resume.players[1], b + kPlayersAt + kPlayerRecordBytes);
  Encode(game.resume.params, b + kParamsAt);
  return image;
}

bool SaveCourseFromHangupImage(const uint8_t* b, std::size_t size) {
  if (size != kHangupImageBytes || std::memcmp(b, kTag, sizeof kTag) != 0) return false;
  const auto before = std::make_unique<World>(game);  // too large for the stack of every platform
  game.playerCount = static_cast<int16_t>(b[kPlayerCountAt] == 2 ? 2 : 1);
  for (int p = 0; p < 2; ++p) {
    game.active[p] = b[kActiveAt + p] ? 1 : 0;
    game.historyWritten[p] = b[kHistoryWrittenAt + p] != 0;
  }
  game.saveCounter = GetS16(b + kSaveCounterAt);
  Decode(b + kMarketAt, game.resume.market);
  Decode(b + kPlayersAt, game.resume.players[0]);
  Decode(b + kPlayersAt + kPlayerRecordBytes, game.resume.players[1]);
  Decode(b + kParamsAt, game.resume.params);
  // A damaged image saves nobody into a file that is no slot's.
  for (int p = 0; p < 2; ++p) {
    const int slot = game.resume.players[p].catalogueSlot;
    if (slot < 1 || slot > 9) game.historyWritten[p] = true;
  }
  game.courseFilesOpen = true;  // the course the image holds is the one in progress
  SaveCourseOnHangup();
  game = *before;
  return true;
}
