// The game's records and their byte images. Saved games, PLAYER.DAT, SETUP.DAT and
// SESSION.VAR hold these images exactly; in memory the records are typed structures,
// moved to and from the images field by field (Encode/Decode).
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

// Sizes of the byte images.
inline constexpr std::size_t kQuoteBytes = 40;
inline constexpr std::size_t kNewsItemBytes = 8;
inline constexpr std::size_t kGameStateBytes = 6117;
inline constexpr std::size_t kPositionBytes = 19;
inline constexpr std::size_t kPlayerRecordBytes = 846;
inline constexpr std::size_t kSessionParamsBytes = 32;
inline constexpr std::size_t kSetupRecordBytes = 60;
inline constexpr std::size_t kCatalogueEntryBytes = 98;

// Record lengths of the scenario files COMMON, INDUST and STOCKS.
inline constexpr int kCommonRecord = 488;
inline constexpr int kIndustRecord = 970;
inline constexpr int kStocksRecord = 2156;

inline constexpr int kStocks = 15;
inline constexpr int kIndustries = 5;
inline constexpr int kWeeks = 91;
inline constexpr int kMaxNews = 200;
inline constexpr int kPositions = 20;

// One stock's quote, in dollars.
struct Quote {
  double reserved = 0;
  double high = 0;      // highest price up to the week before the current one
  double low = 0;       // lowest price up to the week before the current one
  double previous = 0;  // price of the week before
  double price = 0;     // current price
};

struct NewsItem {
  int16_t figure = 0;   // 0..4, drawn per item; some messages print a number from it
  int16_t week = 0;     // week under which the journal lists the news
  int16_t subject = 0;  // 0 market, 1..15 company, 21..25 industry, 31..45 company with figure
  int16_t message = 0;  // record 1..300 of MESDATA.RND
};

// The market of the course in progress.
struct GameState {
  uint16_t priceTable[92][21] = {};  // 1/25 dollar; col 0 market, 1..15 stocks, 16..20 industries
  uint8_t week = 0;                  // current week, 13 after initialisation, 91 the last
  Quote quotes[16] = {};             // by stock number; quote 0 reserved
  int16_t newsCount = 0;             // news items created, 0..200
  NewsItem news[201] = {};           // 1..200; item 0 reserved
  int16_t dataDrive = 0;             // data-path character - 64
};

enum PositionKind : uint8_t { kEmpty = 0, kLong = 1, kShort = 2, kCall = 3, kPut = 4 };

struct Position {
  uint8_t kind = kEmpty;   // PositionKind; 0 marks a free slot
  uint8_t stock = 0;       // 1..15
  float strike = 0;        // options: purchase price +5 (call) or -5 (put)
  int32_t quantity = 0;    // shares (Long, Short) or lots of 100 shares (options)
  float unitCost = 0;      // average price per unit; options: premium per share paid
  uint8_t expiryWeek = 0;  // options: purchase week + 26
  float marginLoan = 0;    // borrowed on margin (Long, Short)
};

struct PlayerRecord {
  char name[16] = {};         // code page 866, NUL-terminated, at most 14 characters
  uint8_t status = 0;         // 0..5
  uint8_t catalogueSlot = 0;  // 1..9
  Position positions[20] = {};
  double startCapital = 0;
  double bestCapital = 0;
  double cash = 0;                  // may become negative
  int32_t capitalHistory[92] = {};  // whole dollars by week; element 0 reserved
  double lastWeekCapital = 0;
  double monthStartCash = 0;
  double monthInterestPaid = 0;
  double monthInterestEarned = 0;
  double capital = 0;  // net worth, recomputed by valuation
  double weekInterestPaid = 0;
  double weekInterestEarned = 0;
};

// Game parameters, the record of SESSION.VAR. Rates are fractions; switches 1.0 or 0.0.
struct SessionParams {
  float marginRate = 0;
  float depositRate = 0;
  float commissionRate = 0;
  float taxRate = 0;
  float showMarketChart = 0;
  float showIndustryChart = 0;
  float showJournal = 0;
  float showPriceSummary = 0;
};

// On for any value whose integer part is not zero. Decided on the float itself: the
// conversion to an integer is undefined for the NaN or huge value of a damaged file.
inline bool SwitchOn(float v) { return std::isfinite(v) && std::fabs(v) >= 1.0f; }

// Screen roles of SETUP.DAT, in file order.
enum Role : int {
  kRoleBackground,
  kRoleText,
  kRoleEmphasis,
  kRoleFrame,
  kRoleWindow,
  kRoleChartBar,
  kRoleChartMark,
  kRoleMenuDisabled,
  kRoleMenuBarBack,
  kRoleMenuBarText,
  kRoleHelpBarBack,
  kRoleHelpBarText,
  kRoleFieldBack,
  kRoleFieldText,
  kRoleCount
};

struct SetupRecord {
  int16_t roles[kRoleCount][2] = {};  // attribute pair per role: scheme 0, scheme 1
  int16_t displayKind = 0;            // scheme 0 or 1
  int16_t dataPathChar = 0;           // drive letter in the low byte
};

// One record of PLAYER.DAT.
struct CatalogueEntry {
  char name[16] = {};       // code page 866, NUL-terminated
  uint8_t savedFlag = ' ';  // ' ' free, 'N' no saved course, 'Y' saved course
  uint8_t pairNumber = 0;   // pair of a two-player course saved in one week
  int32_t initial[8] = {};  // start capital, whole dollars; entry 0 the saved course
  int32_t final[8] = {};    // capital when ended or saved, whole dollars
  uint8_t week[8] = {};     // week at that moment; 0 = entry empty
  uint8_t status[8] = {};   // status 0..5 at that moment
};

void Encode(const Quote& q, uint8_t* out);
void Decode(const uint8_t* in, Quote& q);
void Encode(const NewsItem& n, uint8_t* out);
void Decode(const uint8_t* in, NewsItem& n);
void Encode(const GameState& s, uint8_t* out);
void Decode(const uint8_t* in, GameState& s);
void Encode(const Position& p, uint8_t* out);
void Decode(const uint8_t* in, Position& p);
void Encode(const PlayerRecord& r, uint8_t* out);
void Decode(const uint8_t* in, PlayerRecord& r);
void Encode(const SessionParams& p, uint8_t* out);
void Decode(const uint8_t* in, SessionParams& p);
void Encode(const SetupRecord& s, uint8_t* out);
void Decode(const uint8_t* in, SetupRecord& s);
void Encode(const CatalogueEntry& e, uint8_t* out);
void Decode(const uint8_t* in, CatalogueEntry& e);
