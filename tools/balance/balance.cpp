// zvbalance GAMEDIR [COURSES]: builds many courses from the compiled scenario files in
// GAMEDIR with the game's own market initialisation and reports how they play: the
// spread of weekly moves, the price ranges, and how often a player reaches $1,000,000
// by week 91 from each starting status with
//   - perfect foresight, one position at a time, every kind his status allows;
//   - perfect foresight with shares only (margin long, and short from status 4);
//   - a news reader who buys calls or puts on the week's company news;
//   - passive buy-and-hold of all fifteen stocks.
// Trades go through the game's own arithmetic: the purchase, the sale, the week's
// interest, the margin call and the relief of a lapsing option are the functions the
// game itself calls; only promotion (one status a week) is reckoned here.
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "accounting/margin_calls.h"
#include "accounting/option_expiry.h"
#include "accounting/week_processing.h"
#include "core/game.h"
#include "core/records.h"
#include "core/tables.h"
#include "game/startup.h"
#include "market/market_init.h"
#include "market/price_update.h"
#include "market/random.h"
#include "market/valuation.h"
#include "textui/fd_io.h"
#include "trading/trade_money.h"

namespace {

constexpr double kGoal = 1000000;
constexpr int kLastTradeWeek = 90;  // the processing of week 91 ends the course

struct Course {
  double price[92][16] = {};
  NewsItem news[201] = {};
  int newsCount = 0;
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

// The buying dialog's field takes six digits.
constexpr int kLargestEntry = 999999;

// One position held from week w on (slot 0 of the account), with the cash left beside
// it. All money moves through the game's own buying, selling and week arithmetic.
struct Holding {
  PlayerRecord acct;
  Position& pos() { return acct.positions[0]; }
  const Position& pos() const { return acct.positions[0]; }
  int kind() const { return pos().kind; }
  double cash() const { return acct.cash; }
};

void Clear(Holding& h) {
  static const PlayerRecord kNone;
  h.acct = kNone;
}

// Buys as much as the cash allows (keeping 13 weeks of margin interest in reserve).
bool Buy(const Course& k, const SessionParams& r, int kind, int s, int w, double cash, int status,
         Holding& h) {
  double P = k.price[w][s], premium = Premium(k, w, s);
  if (P <= 0) return false;
  Clear(h);
  h.acct.cash = cash;
  h.acct.status = static_cast<uint8_t>(status);
  const PurchaseCost one = CostOfPurchase(kind, status, 1, P, premium, r.commissionRate);
  const double reserve = one.loan * r.marginRate / 52 * 13;
  double most = std::floor(cash / (one.need + reserve));
  int q = most >= kLargestEntry ? kLargestEntry : static_cast<int>(std::max(most, 0.0));
  while (q >= 1 &&
         !CashCovers(cash, CostOfPurchase(kind, status, q, P, premium, r.commissionRate).need))
    --q;
  if (q < 1) return false;
  const PurchaseCost cost = CostOfPurchase(kind, status, q, P, premium, r.commissionRate);
  return ApplyPurchase(h.acct, 0, kind, s, q, P, premium, w, cost.loan, r.commissionRate);
}

// What selling the whole holding at week w brings (the sale transaction's amount).
double SaleAmount(const Course& k, const SessionParams& r, const Holding& h, int w) {
  PlayerRecord copy = h.acct;
  const Position& pos = copy.positions[0];
  const double P = k.price[w][pos.stock];
  const double value =
      IsOption(pos.kind) ? OptionValueOf(pos.kind, pos.strike, pos.expiryWeek, w, P) : 0;
  return SettleSale(copy, 0, pos.quantity, P, value, r.commissionRate, r.taxRate).A;
}

// The week processing of week w for a player holding h: expiry, interest, margin
// call. Returns false when the holding ends that week against the player's will
// (expired, forced sale, margin call he cannot pay); the expiry's tax relief is then
// in the cash.
bool ProcessHoldingWeek(const Course& k, const SessionParams& r, Holding& h, int w) {
  Position& pos = h.pos();
  if (IsOption(pos.kind) && pos.expiryWeek == w) {
    h.acct.cash += ExpiryRelief(pos, r.commissionRate, r.taxRate);
    RemoveSlotOf(h.acct, 0);
    return false;
  }
  bool forced = ChargeWeekInterest(h.acct, w, r);
  if (IsStockKind(pos.kind)) {
    const double P = k.price[w][pos.stock];
    const float e = MarginEquityOf(pos, P);
    if (e < kCallLevel) {
      const double need = MarginCallNeed(e, MarginValue(pos, P));
      if (h.acct.cash >= need) {
        h.acct.cash -= need;
        pos.marginLoan = static_cast<float>(pos.marginLoan - need);
      } else {
        forced = true;
      }
    }
  }
  return !forced;
}

// Cash alone through the week processing of week w: the deposit interest.
double CashAfterWeek(double cash, int w, const SessionParams& r) {
  PlayerRecord p;
  p.cash = cash;
  ChargeWeekInterest(p, w, r);
  return p.cash;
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
Outcome PerfectForesight(const Course& k, const SessionParams& r, int startStatus, bool options) {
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
        double c2 = CashAfterWeek(C, w + 1, r);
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
            double capital = h.kind() == kEmpty ? h.cash() : h.cash() + SaleAmount(k, r, h, w2);
            if (capital <= 1000) break;  // bankrupt
            note(w2, capital);
            status = Promote(status, capital);
            if (status == 5) break;
            if (!keeps) {
              if (h.kind() != kEmpty) break;  // forced out of a share position: not planned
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
Outcome NewsReader(const Course& k, const SessionParams& r, int startStatus, bool careless,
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
      if (h.kind() != kEmpty) {
        keeps = ProcessHoldingWeek(k, r, h, w);
        capital = h.kind() == kEmpty ? h.cash() : h.cash() + SaleAmount(k, r, h, w);
      } else {
        cash = CashAfterWeek(cash, w, r);
        capital = cash;
      }
      if (capital <= 1000) {  // bankrupt: restarts as a beginner with $7,500
        ++*bankruptcies;
        status = 0;
        cash = 7500;
        Clear(h);
        continue;
      }
      status = Promote(status, capital);
      if (status == 5 || w == 91) {
        out.reached = status == 5;
        out.week = w;
        out.finalCapital = capital;
        return out;
      }
      if (h.kind() == kEmpty && sellWeek) {  // expired
        cash = h.cash();
        sellWeek = 0;
      } else if (h.kind() != kEmpty && (!keeps || w >= sellWeek)) {
        cash = h.cash() + SaleAmount(k, r, h, w);
        Clear(h);
        sellWeek = 0;
      }
    }
    if (h.kind() != kEmpty || w > kLastTradeWeek - 4) continue;
    // This week's company news: good 0xFA, 0xFD, 0xFE; bad 0xF9, 0xFC (by message).
    int pick = 0, kind = 0;
    for (int n = 1; n <= k.newsCount; ++n) {
      const NewsItem& it = k.news[n];
      if (it.week != w) continue;
      int s = it.subject > 30 ? it.subject - 30 : it.subject;
      if (s < 1 || s > 15) continue;
      bool good =
          (it.message >= 106 && it.message <= 115) || (it.message >= 121 && it.message <= 180);
      bool bad =
          (it.message >= 116 && it.message <= 120) || (it.message >= 181 && it.message <= 240);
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
Outcome Passive(const Course& k, const SessionParams& r, int startStatus) {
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
    double value = h.cash() + SaleAmount(k, r, h, std::min(w, 91));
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
  Histogram<12000> moves{-100, 500, false};  // weekly moves in %, 0.05 a bin
  Histogram<6000> absMoves{0, 600, false};
  Histogram<6000> ranges{1, 1000, true};  // high/low of a stock in a course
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

// Builds and plays course number `run` (1-based) into the tally.
void PlayCourse(int run, const SessionParams& r, Tally& t) {
  static Course course;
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
    Outcome o[kStrategies] = {
        PerfectForesight(course, r, st, true), PerfectForesight(course, r, st, false),
        NewsReader(course, r, st, false, &t.bankrupt[2][st]),
        NewsReader(course, r, st, true, &t.bankrupt[3][st]), Passive(course, r, st)};
    for (int m = 0; m < kStrategies; ++m) {
      if (o[m].reached) ++t.reached[m][st], t.weeks[m][st].Add(o[m].week);
      t.finals[m][st].Add(o[m].finalCapital);
    }
  }
}

// The CPU time the process's control groups allow, in CPUs (cgroup v2 cpu.max of its
// group and those above it, or v1 cfs quota); 0 without a limit.
double CgroupCpus() {
  double least = 0;
  auto limit = [&](double quota, double period) {
    if (quota > 0 && period > 0 && (least == 0 || quota / period < least)) least = quota / period;
  };
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  while (std::getline(groups, line)) {
    if (line.rfind("0::", 0) == 0) {
      for (std::string path = line.substr(3);; path = path.substr(0, path.rfind('/'))) {
        std::ifstream max("/sys/fs/cgroup" + path + "/cpu.max");
        std::string quota;
        double period = 0;
        if (max >> quota >> period && quota != "max") limit(std::atof(quota.c_str()), period);
        if (path.empty() || path == "/") break;
      }
    }
  }
  std::ifstream q("/sys/fs/cgroup/cpu/cpu.cfs_quota_us"), p("/sys/fs/cgroup/cpu/cpu.cfs_period_us");
  double quota = 0, period = 0;
  if (q >> quota && p >> period) limit(quota, period);
  return least;
}

// The CPUs the process may use: those of its affinity mask (taskset, a container's
// cpuset), no more than its control groups' quota allows.
int UsableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  int cpus = sched_getaffinity(0, sizeof set, &set) == 0
                 ? CPU_COUNT(&set)
                 : static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  const double quota = CgroupCpus();
  if (quota > 0) cpus = std::min(cpus, static_cast<int>(std::ceil(quota)));
  return std::max(cpus, 1);
}

// The game keeps one state per process, so the courses are shared out among child
// processes, one per usable CPU: each takes the next course to play from a counter
// they share (courses differ in how long they take), and hands back its tally
// through a pipe.
bool PlayOnAllCores(int courses, const SessionParams& r, Tally& total) {
  int workers = std::clamp(UsableCpus(), 1, 64);
  workers = std::min(workers, courses);
  void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return false;
  std::atomic<int>* nextCourse = new (shared) std::atomic<int>(1);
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
      for (int run; (run = nextCourse->fetch_add(1)) <= courses;) PlayCourse(run, r, mine);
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
  munmap(shared, sizeof(std::atomic<int>));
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
    if (std::fread(raw, 1, sizeof raw, f) != sizeof raw)
      std::fprintf(stderr, "short SESSION.VAR\n");
    std::fclose(f);
  }
  SessionParams sp;
  Decode(raw, sp);
  const SessionParams& r = sp;
  std::printf("rates: commission %.3f, tax %.3f, margin %.3f, deposit %.3f; %d courses\n",
              r.commissionRate, r.taxRate, r.marginRate, r.depositRate, courses);

  const char* names[kStrategies] = {"perfect foresight, all kinds",
                                    "perfect foresight, shares only", "news reader",
                                    "careless speculator", "passive buy-and-hold"};
  static Tally t;
  if (!PlayOnAllCores(courses, r, t)) {
    std::fprintf(stderr, "zvbalance: a worker failed\n");
    return 1;
  }
  std::printf(
      "weekly moves (%%): 5th %.1f, 25th %.1f, median %.1f, 75th %.1f, 95th %.1f; "
      "median |move| %.1f; moves of 10%% or more %.1f%%\n",
      t.moves.Percentile(0.05), t.moves.Percentile(0.25), t.moves.Percentile(0.5),
      t.moves.Percentile(0.75), t.moves.Percentile(0.95), t.absMoves.Percentile(0.5),
      100.0 * static_cast<double>(t.bigMoves) / static_cast<double>(t.moves.total));
  std::printf(
      "prices weeks 13..91: lowest $%.2f, highest $%.2f; high/low of a stock in a "
      "course: median %.2f, 90th %.2f\n",
      t.lowest, t.highest, t.ranges.Percentile(0.5), t.ranges.Percentile(0.9));
  std::printf("news items per course: mean %.1f, at most %d\n",
              static_cast<double>(t.newsSum) / courses, t.newsMax);
  for (int m = 0; m < kStrategies; ++m) {
    std::printf("%s:\n", names[m]);
    for (int st = 0; st < 5; ++st)
      std::printf(
          "  from status %d ($%6.0f): reaches $1,000,000 in %5.1f%% of courses "
          "(median week %2.0f); final capital median $%.0f; bankruptcies %d\n",
          st, kStatusThresholds[st], 100.0 * t.reached[m][st] / courses,
          t.weeks[m][st].Percentile(0.5), t.finals[m][st].Percentile(0.5), t.bankrupt[m][st]);
  }
  return 0;
}
