// zlatovrat-market: shows the first course the next run of the game would build in the
// current game directory. It reads rnd.rnd without changing it, advances the counters
// as the game's start does, builds the market and prints the price table, the opening
// quotes and the news in a stable text format.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/bytes.h"
#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "game/startup.h"
#include "market/market_init.h"
#include "market/random.h"
#include "textui/pc.h"

namespace {

// Screen rows holding anything but the progress dots: diagnostics of the game's layers.
void ReportScreen(FILE* out) {
  for (int r = 0; r < kScreenRows; ++r) {
    bool text = false;
    for (int c = 0; c < kScreenCols; ++c) {
      uint8_t ch = Screen().cells[r][c].ch;
      if (ch != ' ' && ch != '.' && ch != 0) text = true;
    }
    if (!text) continue;
    std::string row = ScreenRowUtf8(r);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    std::fprintf(out, "zlatovrat-market: screen: %s\n", row.c_str());
  }
}

// Nobody types here: a key wait ends the tool instead of blocking.
void NoKeys(bool timed) {
  if (timed) return;
  std::fprintf(stderr, "zlatovrat-market: the game waited for a key\n");
  ReportScreen(stderr);
  std::exit(2);
}

void GameExit(int code) {
  std::fprintf(stderr, "zlatovrat-market: the game ended with code %d\n", code);
  ReportScreen(stderr);
  std::exit(code == 0 ? 2 : code);
}

int NoClock() { return 0; }

// The counters of rnd.rnd, read only; 0 and 0 when it is missing or short, as the game
// takes them.
void ReadCounters(int16_t& run, int16_t& skip) {
  run = skip = 0;
  FILE* f = std::fopen(DataFileName("rnd.rnd").c_str(), "rb");
  if (!f) return;
  uint8_t record[4];
  if (std::fread(record, 1, sizeof record, f) == sizeof record) {
    run = GetS16(record);
    skip = GetS16(record + 2);
  }
  std::fclose(f);
}

// The record-file layer creates a missing file; check first so the tool leaves a
// directory without scenarios as it found it.
bool ScenarioFilesPresent() {
  bool ok = true;
  for (const char* name : {"COMMON", "INDUST", "STOCKS"}) {
    FILE* f = std::fopen(DataFileName(name).c_str(), "rb");
    if (!f) {
      std::fprintf(stderr, "zlatovrat-market: scenario file %s not found\n", name);
      ok = false;
      continue;
    }
    std::fclose(f);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s   (run in a game directory)\n", argv[0]);
    return 2;
  }
  Backend b;
  b.wait = NoKeys;
  b.seconds = NoClock;
  b.exit = GameExit;
  ResetProcessState();
  PcInstall(b);
  game.textColour = 7;
  game.emphasisColour = 15;

  if (!ScenarioFilesPresent()) return 1;

  int16_t run, skip;
  ReadCounters(run, skip);
  AdvanceSeedCounters(run, skip);
  InitMarket();
  ReportScreen(stderr);

  const GameState& gs = game.gameState;
  std::printf("seed run=%d skip=%d\n", run, skip);
  for (int w = 1; w <= kWeeks; ++w) {
    std::printf("week %d:", w);
    for (int c = 0; c <= 20; ++c) std::printf(" %u", static_cast<unsigned>(gs.priceTable[w][c]));
    std::printf("\n");
  }
  for (int s = 1; s <= kStocks; ++s) {
    const Quote& q = gs.quotes[s];
    std::printf("quote %d: high=%.2f low=%.2f previous=%.2f price=%.2f\n", s, q.high, q.low,
                q.previous, q.price);
  }
  for (int n = 1; n <= gs.newsCount; ++n) {
    const NewsItem& it = gs.news[n];
    std::printf("news %d: week=%d subject=%d message=%d figure=%d\n", n, it.week, it.subject,
                it.message, it.figure);
  }
  return 0;
}
