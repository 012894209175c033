// zvbalance GAMEDIR [COURSES]: builds many courses from the compiled scenario files in
// GAMEDIR with the game's own market initialisation and reports how they play: the
// spread of weekly moves, the price ranges, and how often a player reaches $1,000,000
// by week 91 from each starting status with
//   - perfect foresight, one position at a time, every kind his status allows;
//   - perfect foresight with shares only (margin long, and short from status 4);
//   - a news reader who buys calls or puts on the week's company news;
//   - passive buy-and-hold of all fifteen stocks.
// Trades follow the game's rules: commission both ways, tax on gains, the 50 % loan for
// status 1 and above, option premium 0.0299 x price, strike +-5, expiry after 26 weeks,
// weekly interest, margin calls below 30 % equity, promotion one status a week.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/game.h"
#include "core/records.h"
#include "core/tables.h"
#include "game/startup.h"
#include "market/market_init.h"
#include "market/price_update.h"
#include "market/random.h"
#include "market/valuation.h"

namespace {

constexpr double kGoal = 1000000;
constexpr int kLastTradeWeek = 90;  // the processing of week 91 ends the course

struct Course {
  double price[92][16] = {};
  NewsItem news[201] = {};
  int newsCount = 0;
};

struct Rates {
  double c = 0, t = 0, margin = 0, deposit = 0;
};

double Premium(const Course& k, int w, int s) { return k.price[w][s] * kPremiumRate; }

int Promote(int status, double capital) {
  if (capital >= kGoal) return 5;
  if (status < 4 && capital >= kStatusThresholds[status + 1]) return status + 1;
  return status;
}

bool Allowed(int kind, int status) {
  switch (kind) {
    case kLong: return true;
    case kShort: return status >= 4;
    case kCall: return status >= 2;
    default: return status >= 3;
  }
}

// One position held from week w on, with the cash left beside it.
struct Holding {
  int kind = 0, stock = 0, expiry = 0;
  double q = 0, unitCost = 0, loan = 0, strike = 0, cash = 0;
};

// Buys as much as the cash allows (keeping 13 weeks of margin interest in reserve).
bool Buy(const Course& k, const Rates& r, int kind, int s, int w, double cash, int status,
         Holding& h) {
  double P = k.price[w][s];
  if (P <= 0) return false;
  h = Holding{};
  h.kind = kind;
  h.stock = s;
  if (kind == kLong || kind == kShort) {
    double m = status >= 1 ? 50 : 0;
    double perShare = (1 + r.c) * P - m / 100 * P + m / 100 * P * r.margin / 52 * 13;
    double q = std::floor(cash / perShare);
    if (q < 1) return false;
    h.q = q;
    h.loan = static_cast<float>((m / 100 * q) * P);
    h.unitCost = static_cast<float>(P);
    h.cash = cash - P * q * (1 + r.c) + h.loan;
  } else {
    double pi = Premium(k, w, s);
    float U = static_cast<float>(pi);
    double q = std::floor(cash / ((1 + r.c) * pi * 100));
    if (q < 1 || cash <= q * (1 + r.c) * pi * 100) q -= 1;
    if (q < 1) return false;
    h.q = q;
    h.unitCost = U;
    h.strike = static_cast<float>(kind == kCall ? P + 5.0 : P - 5.0);
    h.expiry = w + 26;
    h.cash = cash - U * q * (1 + r.c) * 100;
  }
  return h.cash >= 0;
}

// What selling the whole holding at week w brings (the sale transaction's amount).
double SaleAmount(const Course& k, const Rates& r, const Holding& h, int w) {
  double P = k.price[w][h.stock];
  double N, u;
  if (h.kind == kCall || h.kind == kPut) {
    N = h.q * 100;
    u = OptionValueOf(h.kind, static_cast<float>(h.strike), h.expiry, w, P);
  } else {
    N = h.q;
    u = P;
  }
  double V = N * u, K = r.c * V, L = h.loan;
  double R = h.kind == kShort ? V + K - L : V - K - L;
  double G = h.kind == kShort ? (h.unitCost * N) * (1 - r.c) - (R + L)
                              : (R + L) - (h.unitCost * N) * (1 + r.c);
  double T = r.t * G;
  return h.kind == kShort ? (h.unitCost * N - L) * 2 - R - T : R - T;
}

// The week processing of week w for a player holding h: expiry, interest, margin
// call. Returns false when the holding ends that week against the player's will
// (expired, forced sale, margin call); the expiry's tax relief is then in h.cash.
bool ProcessHoldingWeek(const Course& k, const Rates& r, Holding& h, int w) {
  if ((h.kind == kCall || h.kind == kPut) && h.expiry == w) {
    double X = h.q * h.unitCost * 100;
    h.cash += r.t * (r.c * X + X);
    h.kind = kEmpty;
    return false;
  }
  if (h.cash > 0 && w > 14) h.cash += h.cash * r.deposit / 52.0;
  double p = r.margin * h.loan / 52.0;
  bool call = p > h.cash;
  h.cash -= p;
  if (h.kind == kLong || h.kind == kShort) {
    double P = k.price[w][h.stock];
    float u = static_cast<float>(h.kind == kLong ? P : h.unitCost * 2 - P);
    u = static_cast<float>(h.q * u);
    float e = u != 0 ? static_cast<float>((u - static_cast<float>(h.loan)) / u) * 100 : 0;
    if (e > 100) e = 100;
    if (e < 30) call = true;
  }
  return !call;
}

// Best capital in cash after the processing of week w, per status 0..4.
struct Plan {
  double best[92][5];
};

struct Outcome {
  bool reached = false;
  int week = 0;
  double finalCapital = 0;
};

// Perfect foresight, one position at a time: the best capital for every week and
// status, trying every allowed security and every holding time.
Outcome PerfectForesight(const Course& k, const Rates& r, int startStatus, bool options) {
  static Plan plan;
  for (auto& row : plan.best) std::fill(row, row + 5, -1.0);
  plan.best[14][startStatus] = kStatusThresholds[startStatus];
  Outcome out;
  out.week = 99;
  auto note = [&](int w, double capital) {
    if (capital >= kGoal && w < out.week) out.reached = true, out.week = w;
  };
  for (int w = 14; w <= 91; ++w) {
    for (int s = 0; s < 5; ++s) {
      double C = plan.best[w][s];
      if (C <= 0) continue;
      if (w == 91) {
        out.finalCapital = std::max(out.finalCapital, C);
        continue;
      }
      // Stay in cash for a week.
      {
        double c2 = C + (C > 0 && w + 1 > 14 ? C * r.deposit / 52.0 : 0);
        int s2 = Promote(s, c2);
        note(w + 1, c2);
        if (s2 < 5) plan.best[w + 1][s2] = std::max(plan.best[w + 1][s2], c2);
      }
      if (w > kLastTradeWeek) continue;
      for (int kind = kLong; kind <= kPut; ++kind) {
        if (!Allowed(kind, s) || (!options && (kind == kCall || kind == kPut))) continue;
        for (int st = 1; st <= kStocks; ++st) {
          Holding h;
          if (!Buy(k, r, kind, st, w, C, s, h)) continue;
          int status = s;
          for (int w2 = w + 1; w2 <= 91; ++w2) {
            bool keeps = ProcessHoldingWeek(k, r, h, w2);
            double capital = h.kind == kEmpty ? h.cash : h.cash + SaleAmount(k, r, h, w2);
            if (capital <= 1000) break;  // bankrupt
            note(w2, capital);
            status = Promote(status, capital);
            if (status == 5) break;
            if (!keeps) {
              if (h.kind != kEmpty) break;  // forced out of a share position: not planned
              plan.best[w2][status] = std::max(plan.best[w2][status], capital);
              break;
            }
            plan.best[w2][status] = std::max(plan.best[w2][status], capital);
          }
        }
      }
    }
  }
  if (out.reached) out.finalCapital = std::max(out.finalCapital, kGoal);
  return out;
}

// A news reader: after each week's processing he reads that week's company news and
// puts everything into calls on the best good news (puts on bad news when he may),
// sells after four weeks, and otherwise buys the shares of good news.
// With careless set he ignores the news and puts everything into a random security
// of the most speculative kind his status allows, every four weeks.
Outcome NewsReader(const Course& k, const Rates& r, int startStatus, bool careless,
                   int* bankruptcies) {
  uint32_t lcg = 12345u + static_cast<uint32_t>(startStatus) * 7919u +
                 static_cast<uint32_t>(k.price[14][1] * 100);
  double cash = kStatusThresholds[startStatus];
  int status = startStatus;
  Outcome out;
  Holding h;
  int sellWeek = 0;
  for (int w = 14; w <= 91; ++w) {
    if (w > 14) {  // the processing of week w
      double capital;
      bool keeps = true;
      if (h.kind != kEmpty) {
        keeps = ProcessHoldingWeek(k, r, h, w);
        capital = h.kind == kEmpty ? h.cash : h.cash + SaleAmount(k, r, h, w);
      } else {
        if (cash > 0) cash += cash * r.deposit / 52.0;
        capital = cash;
      }
      if (capital <= 1000) {  // bankrupt: restarts as a beginner with $7,500
        ++*bankruptcies;
        status = 0;
        cash = 7500;
        h = Holding{};
        continue;
      }
      status = Promote(status, capital);
      if (status == 5 || w == 91) {
        out.reached = status == 5;
        out.week = w;
        out.finalCapital = capital;
        return out;
      }
      if (h.kind == kEmpty && sellWeek) {  // expired
        cash = h.cash;
        sellWeek = 0;
      } else if (h.kind != kEmpty && (!keeps || w >= sellWeek)) {
        cash = h.cash + SaleAmount(k, r, h, w);
        h = Holding{};
        sellWeek = 0;
      }
    }
    if (h.kind != kEmpty || w > kLastTradeWeek - 4) continue;
    // This week's company news: good 0xFA, 0xFD, 0xFE; bad 0xF9, 0xFC (by message).
    int pick = 0, kind = 0;
    for (int n = 1; n <= k.newsCount; ++n) {
      const NewsItem& it = k.news[n];
      if (it.week != w) continue;
      int s = it.subject > 30 ? it.subject - 30 : it.subject;
      if (s < 1 || s > 15) continue;
      bool good = (it.message >= 106 && it.message <= 115) || (it.message >= 121 && it.message <= 180);
      bool bad = (it.message >= 116 && it.message <= 120) || (it.message >= 181 && it.message <= 240);
      if (good && (kind == 0 || kind == kPut)) pick = s, kind = status >= 2 ? kCall : kLong;
      else if (bad && kind == 0 && status >= 3) pick = s, kind = kPut;
    }
    if (careless) {
      lcg = lcg * 1103515245u + 12345u;
      pick = static_cast<int>((lcg >> 16) % 15) + 1;
      kind = status >= 3 && (lcg >> 8) % 2 ? kPut : status >= 2 ? kCall : kLong;
    }
    if (!pick) continue;
    Holding nh;
    if (Buy(k, r, kind, pick, w, cash, status, nh)) {
      h = nh;
      sellWeek = w + 4;
    }
  }
  return out;
}

// Buys all fifteen stocks at week 14 with equal parts of the cash and holds them.
Outcome Passive(const Course& k, const Rates& r, int startStatus) {
  double start = kStatusThresholds[startStatus];
  Outcome out;
  double total = 0;
  for (int s = 1; s <= kStocks; ++s) {
    Holding h;
    if (!Buy(k, r, kLong, s, 14, start / kStocks, startStatus, h)) {
      total += start / kStocks;
      continue;
    }
    int w = 15;
    for (; w <= 91; ++w)
      if (!ProcessHoldingWeek(k, r, h, w)) break;
    double value = h.cash + SaleAmount(k, r, h, std::min(w, 91));
    total += value;
  }
  out.finalCapital = total;
  out.reached = total >= kGoal;
  return out;
}

// A distribution in fixed memory: counts and sums in bins of equal width, on a
// logarithmic scale where `logScale` is set (values at or below the lowest fall in the
// first bin, above the highest in the last). A percentile is the mean of the values
// in its bin: exact where they are all one value, as a capped capital is.
template <int Bins>
struct Histogram {
  double lo, hi;
  bool logScale;
  long count[Bins] = {};
  double sum[Bins] = {};
  long total = 0;

  double Scale(double v) const { return logScale ? std::log(std::max(v, 1e-9)) : v; }
  void Add(double v) {
    double a = Scale(lo), b = Scale(hi), x = Scale(v);
    int i = static_cast<int>((x - a) / (b - a) * Bins);
    i = std::clamp(i, 0, Bins - 1);
    ++count[i];
    sum[i] += v;
    ++total;
  }
  void Merge(const Histogram& o) {
    for (int i = 0; i < Bins; ++i) count[i] += o.count[i], sum[i] += o.sum[i];
    total += o.total;
  }
  double Percentile(double p) const {
    if (total == 0) return 0;
    long want = static_cast<long>(p * static_cast<double>(total - 1)), seen = 0;
    int i = 0;
    for (; i < Bins - 1; ++i) {
      seen += count[i];
      if (seen > want) break;
    }
    return count[i] ? sum[i] / static_cast<double>(count[i]) : 0;
  }
};

constexpr int kStrategies = 5;

// Everything the report needs from any number of courses, of a fixed size, so that
// workers can each fill one and hand it over whole.
struct Tally {
  Histogram<12000> moves{-100, 500, false};       // weekly moves in %, 0.05 a bin
  Histogram<6000> absMoves{0, 600, false};
  Histogram<6000> ranges{1, 1000, true};           // high/low of a stock in a course
  long bigMoves = 0;
  double lowest = 1e9, highest = 0;
  int newsMax = 0;
  long newsSum = 0;
  int reached[kStrategies][5] = {};
  int bankrupt[kStrategies][5] = {};
  Histogram<92> weeks[kStrategies][5];
  Histogram<4000> finals[kStrategies][5];

  Tally() {
    for (auto& row : weeks)
      for (auto& h : row) h.lo = 0, h.hi = 92, h.logScale = false;
    for (auto& row : finals)
      for (auto& h : row) h.lo = 1, h.hi = 1e10, h.logScale = true;
  }
  void Merge(const Tally& o) {
    moves.Merge(o.moves), absMoves.Merge(o.absMoves), ranges.Merge(o.ranges);
    bigMoves += o.bigMoves;
    lowest = std::min(lowest, o.lowest), highest = std::max(highest, o.highest);
    newsMax = std::max(newsMax, o.newsMax);
    newsSum += o.newsSum;
    for (int m = 0; m < kStrategies; ++m)
      for (int st = 0; st < 5; ++st) {
        reached[m][st] += o.reached[m][st];
        bankrupt[m][st] += o.bankrupt[m][st];
        weeks[m][st].Merge(o.weeks[m][st]);
        finals[m][st].Merge(o.finals[m][st]);
      }
  }
};

// Builds and plays the courses first, first + step, ... up to last into the tally.
void PlayCourses(int first, int last, int step, const Rates& r, Tally& t) {
  static Course course;
  for (int run = first; run <= last; run += step) {
    ResetProcessState();
    int16_t runCounter = static_cast<int16_t>(run - 1), skip = static_cast<int16_t>((run - 1) % 200);
    AdvanceSeedCounters(runCounter, skip);
    InitMarket();
    const GameState& gs = game.gameState;
    for (int w = 1; w <= 91; ++w)
      for (int s = 1; s <= 15; ++s)
        course.price[w][s] = static_cast<int16_t>(gs.priceTable[w][s]) / 25.0;
    course.newsCount = gs.newsCount;
    for (int n = 0; n <= 200; ++n) course.news[n] = gs.news[n];
    t.newsMax = std::max(t.newsMax, static_cast<int>(gs.newsCount));
    t.newsSum += gs.newsCount;
    for (int s = 1; s <= 15; ++s) {
      double lo = 1e9, hi = 0;
      for (int w = 13; w <= 91; ++w) {
        double p = course.price[w][s];
        lo = std::min(lo, p), hi = std::max(hi, p);
        if (w >= 14) {
          double m = (p / course.price[w - 1][s] - 1) * 100;
          t.moves.Add(m);
          t.absMoves.Add(std::fabs(m));
          t.bigMoves += std::fabs(m) >= 10;
        }
      }
      t.lowest = std::min(t.lowest, lo), t.highest = std::max(t.highest, hi);
      t.ranges.Add(hi / lo);
    }
    for (int st = 0; st < 5; ++st) {
      Outcome o[kStrategies] = {PerfectForesight(course, r, st, true), PerfectForesight(course, r, st, false),
                                NewsReader(course, r, st, false, &t.bankrupt[2][st]),
                                NewsReader(course, r, st, true, &t.bankrupt[3][st]), Passive(course, r, st)};
      for (int m = 0; m < kStrategies; ++m) {
        if (o[m].reached) ++t.reached[m][st], t.weeks[m][st].Add(o[m].week);
        t.finals[m][st].Add(o[m].finalCapital);
      }
    }
  }
}

bool ReadAll(int fd, char* p, size_t n) {
  while (n > 0) {
    ssize_t r = read(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The game keeps one state per process, so the courses are shared out among child
// processes, one per core, each handing back its tally through a pipe.
bool PlayOnAllCores(int courses, const Rates& r, Tally& total) {
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  int workers = static_cast<int>(std::clamp<long>(cores, 1, 64));
  workers = std::min(workers, courses);
  std::vector<std::pair<pid_t, int>> children;
  std::fflush(stdout);
  for (int w = 0; w < workers; ++w) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      close(fds[0]);
      static Tally mine;
      PlayCourses(w + 1, courses, workers, r, mine);
      _exit(WriteAll(fds[1], reinterpret_cast<const char*>(&mine), sizeof mine) ? 0 : 1);
    }
    close(fds[1]);
    children.push_back({pid, fds[0]});
  }
  bool ok = true;
  static Tally part;
  for (auto [pid, fd] : children) {
    if (ReadAll(fd, reinterpret_cast<char*>(&part), sizeof part)) total.Merge(part);
    else ok = false;
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zvbalance GAMEDIR [COURSES]\n");
    return 2;
  }
  int courses = argc > 2 ? std::atoi(argv[2]) : 300;
  if (courses < 1 || courses > 20000) courses = 300;
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "zvbalance: cannot enter %s\n", argv[1]);
    return 1;
  }
  uint8_t raw[kSessionParamsBytes] = {};
  if (FILE* f = std::fopen("SESSION.VAR", "rb")) {
    if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) std::fprintf(stderr, "short SESSION.VAR\n");
    std::fclose(f);
  }
  SessionParams sp;
  Decode(raw, sp);
  Rates r{sp.commissionRate, sp.taxRate, sp.marginRate, sp.depositRate};
  std::printf("rates: commission %.3f, tax %.3f, margin %.3f, deposit %.3f; %d courses\n", r.c,
              r.t, r.margin, r.deposit, courses);

  const char* names[kStrategies] = {"perfect foresight, all kinds", "perfect foresight, shares only",
                                    "news reader", "careless speculator", "passive buy-and-hold"};
  static Tally t;
  if (!PlayOnAllCores(courses, r, t)) {
    std::fprintf(stderr, "zvbalance: a worker failed\n");
    return 1;
  }
  std::printf("weekly moves (%%): 5th %.1f, 25th %.1f, median %.1f, 75th %.1f, 95th %.1f; "
              "median |move| %.1f; moves of 10%% or more %.1f%%\n",
              t.moves.Percentile(0.05), t.moves.Percentile(0.25), t.moves.Percentile(0.5),
              t.moves.Percentile(0.75), t.moves.Percentile(0.95), t.absMoves.Percentile(0.5),
              100.0 * static_cast<double>(t.bigMoves) / static_cast<double>(t.moves.total));
  std::printf("prices weeks 13..91: lowest $%.2f, highest $%.2f; high/low of a stock in a "
              "course: median %.2f, 90th %.2f\n",
              t.lowest, t.highest, t.ranges.Percentile(0.5), t.ranges.Percentile(0.9));
  std::printf("news items per course: mean %.1f, at most %d\n",
              static_cast<double>(t.newsSum) / courses, t.newsMax);
  for (int m = 0; m < kStrategies; ++m) {
    std::printf("%s:\n", names[m]);
    for (int st = 0; st < 5; ++st)
      std::printf("  from status %d ($%6.0f): reaches $1,000,000 in %5.1f%% of courses "
                  "(median week %2.0f); final capital median $%.0f; bankruptcies %d\n",
                  st, kStatusThresholds[st], 100.0 * t.reached[m][st] / courses,
                  t.weeks[m][st].Percentile(0.5), t.finals[m][st].Percentile(0.5), t.bankrupt[m][st]);
  }
  return 0;
}
