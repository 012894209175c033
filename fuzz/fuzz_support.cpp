#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstring>

#include "core/game.h"
#include "game/startup.h"
#include "textui/keys.h"
#include "textui/pc.h"

std::jmp_buf fuzzEnd;

namespace {

int waits = 0;
constexpr int kMostWaits = 2000;  // far more than any dialogue of Esc presses needs

void Wait(bool timed) {
  if (++waits > kMostWaits) std::longjmp(fuzzEnd, 1);
  if (!timed) PcPushKey(kKeyEsc);
}

[[noreturn]] void Exit(int) { std::longjmp(fuzzEnd, 1); }

}  // namespace

void FuzzInstall() {
  ResetProcessState();
  Backend b;
  b.wait = Wait;
  b.exit = Exit;
  PcInstall(b);
  waits = 0;
}

std::vector<uint8_t> FuzzTake(const uint8_t*& at, const uint8_t* end, size_t n) {
  std::vector<uint8_t> out(n, 0);
  size_t have = std::min(n, static_cast<size_t>(end - at));
  std::memcpy(out.data(), at, have);
  at += have;
  return out;
}
