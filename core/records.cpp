/*
 * Moves each record between its typed structure and a packed byte image, one field at a time, at
 * offsets fixed by the constants below. The larger records hand their nested quotes, news items
 * and positions to the smaller overloads, stepping by the size of the nested image. Encode and
 * Decode of a type share the same offsets and must stay mirror images, or a saved file reads back
 * with fields exchanged. Neither checks a length: the caller supplies a buffer of at least the
 * record's image size.
 */
#include "core/records.h"

#include <cstring>

#include "core/bytes.h"

// Field offsets of every image; each chain must end exactly at the image size.
namespace {
namespace q {
constexpr std::size_t reserved = 0, high = 8, low = 16, previous = 24, price = 32, end = 40;
static_assert(end == kQuoteBytes);
}  // namespace q
namespace ni {
constexpr std::size_t figure = 0, week = 2, subject = 4, message = 6, end = 8;
static_assert(end == kNewsItemBytes);
}  // namespace ni
namespace gs {
// The image has no padding, so the one-byte week puts everything after it at odd offsets: the
// prices take 2 * 92 * 21 = 3864 bytes, week sits at 3864 and the quotes start at 3865. A plain
// copy of the structure would not match where the compiler aligns its doubles.
constexpr std::size_t priceTable = 0, week = priceTable + 2 * 92 * 21, quotes = week + 1,
                      newsCount = quotes + 16 * kQuoteBytes, news = newsCount + 2,
                      dataDrive = news + 201 * kNewsItemBytes, end = dataDrive + 2;
// The fixed numbers catch a changed count or width in the middle of the chain, even when two
// errors would cancel out at the end.
static_assert(week == 3864 && quotes == 3865 && newsCount == 4505 && news == 4507 &&
              dataDrive == 6115 && end == kGameStateBytes);
}  // namespace gs
namespace po {
// Strike begins at 2 and marginLoan at 15, neither a multiple of four, so these floats go through
// the byte helpers rather than a pointer cast.
constexpr std::size_t kind = 0, stock = 1, strike = 2, quantity = 6, unitCost = 10, expiryWeek = 14,
                      marginLoan = 15, end = 19;
static_assert(end == kPositionBytes);
}  // namespace po
namespace pr {
// Twenty positions of 19 bytes follow the 18-byte head, giving 18 + 380 = 398 for startCapital;
// the 92 four-byte history entries then run from 422 to 790.
constexpr std::size_t name = 0, status = 16, catalogueSlot = 17, positions = 18,
                      startCapital = positions + 20 * kPositionBytes,
                      bestCapital = startCapital + 8, cash = bestCapital + 8,
                      capitalHistory = cash + 8, lastWeekCapital = capitalHistory + 4 * 92,
                      monthStartCash = lastWeekCapital + 8, monthInterestPaid = monthStartCash + 8,
                      monthInterestEarned = monthInterestPaid + 8,
                      capital = monthInterestEarned + 8, weekInterestPaid = capital + 8,
                      weekInterestEarned = weekInterestPaid + 8, end = weekInterestEarned + 8;
static_assert(startCapital == 398 && capitalHistory == 422 && lastWeekCapital == 790 &&
              capital == 822 && end == kPlayerRecordBytes);
}  // namespace pr
// The parameters have no named offsets: eight floats lie back to back, and their order is set by
// the lists in Encode and Decode.
static_assert(8 * 4 == kSessionParamsBytes);
namespace su {
constexpr std::size_t roles = 0, displayKind = roles + kRoleCount * 4,
                      dataPathChar = displayKind + 2, end = dataPathChar + 2;
static_assert(displayKind == 56 && end == kSetupRecordBytes);
}  // namespace su
namespace ce {
// The four histories are stored as separate runs of eight, not as eight small records: initial at
// 18, final at 50, week at 82, status at 90.
constexpr std::size_t name = 0, savedFlag = 16, pairNumber = 17, initial = 18, final = initial + 32,
                      week = final + 32, status = week + 8, end = status + 8;
static_assert(final == 50 && week == 82 && status == 90 && end == kCatalogueEntryBytes);
}  // namespace ce
}  // namespace

void Encode(const Quote& v, uint8_t* o) {
  PutF64(o + q::reserved, v.reserved);
  PutF64(o + q::high, v.high);
  PutF64(o + q::low, v.low);
  PutF64(o + q::previous, v.previous);
  PutF64(o + q::price, v.price);
}
void Decode(const uint8_t* i, Quote& v) {
  v.reserved = GetF64(i + q::reserved);
  v.high = GetF64(i + q::high);
  v.low = GetF64(i + q::low);
  v.previous = GetF64(i + q::previous);
  v.price = GetF64(i + q::price);
}

void Encode(const NewsItem& v, uint8_t* o) {
  // The cast to unsigned keeps the bit pattern and GetS16 brings the sign back, so -1 travels as
  // 0xFFFF and returns as -1.
  Put16(o + ni::figure, static_cast<uint16_t>(v.figure));
  Put16(o + ni::week, static_cast<uint16_t>(v.week));
  Put16(o + ni::subject, static_cast<uint16_t>(v.subject));
  Put16(o + ni::message, static_cast<uint16_t>(v.message));
}
void Decode(const uint8_t* i, NewsItem& v) {
  v.figure = GetS16(i + ni::figure);
  v.week = GetS16(i + ni::week);
  v.subject = GetS16(i + ni::subject);
  v.message = GetS16(i + ni::message);
}

void Encode(const GameState& v, uint8_t* o) {
  // Prices are stored week by week, 21 columns to a week. Week 13, column 2 lands at 2 * (21 * 13
  // + 2) = 550.
  for (int w = 0; w < 92; ++w)
    for (int c = 0; c < 21; ++c) Put16(o + gs::priceTable + 2 * (21 * w + c), v.priceTable[w][c]);
  o[gs::week] = v.week;
  for (int s = 0; s < 16; ++s) Encode(v.quotes[s], o + gs::quotes + s * kQuoteBytes);
  Put16(o + gs::newsCount, static_cast<uint16_t>(v.newsCount));
  // All 201 items are written whatever newsCount says, because the fields behind them have fixed
  // places.
  for (int n = 0; n < 201; ++n) Encode(v.news[n], o + gs::news + n * kNewsItemBytes);
  Put16(o + gs::dataDrive, static_cast<uint16_t>(v.dataDrive));
}
void Decode(const uint8_t* i, GameState& v) {
  for (int w = 0; w < 92; ++w)
    for (int c = 0; c < 21; ++c) v.priceTable[w][c] = Get16(i + gs::priceTable + 2 * (21 * w + c));
  // Week and newsCount are taken as the image holds them; no range is checked here.
  v.week = i[gs::week];
  for (int s = 0; s < 16; ++s) Decode(i + gs::quotes + s * kQuoteBytes, v.quotes[s]);
  v.newsCount = GetS16(i + gs::newsCount);
  for (int n = 0; n < 201; ++n) Decode(i + gs::news + n * kNewsItemBytes, v.news[n]);
  v.dataDrive = GetS16(i + gs::dataDrive);
}

void Encode(const Position& v, uint8_t* o) {
  // Kind travels as a plain byte, so renumbering PositionKind would change the meaning of existing
  // saves.
  o[po::kind] = v.kind;
  o[po::stock] = v.stock;
  PutF32(o + po::strike, v.strike);
  Put32(o + po::quantity, static_cast<uint32_t>(v.quantity));
  PutF32(o + po::unitCost, v.unitCost);
  o[po::expiryWeek] = v.expiryWeek;
  PutF32(o + po::marginLoan, v.marginLoan);
}
void Decode(const uint8_t* i, Position& v) {
  v.kind = i[po::kind];
  v.stock = i[po::stock];
  v.strike = GetF32(i + po::strike);
  v.quantity = GetS32(i + po::quantity);
  v.unitCost = GetF32(i + po::unitCost);
  v.expiryWeek = i[po::expiryWeek];
  v.marginLoan = GetF32(i + po::marginLoan);
}

void Encode(const PlayerRecord& v, uint8_t* o) {
  // The whole field is copied, including what follows the terminator, so the image keeps all 16
  // bytes.
  std::memcpy(o + pr::name, v.name, 16);
  o[pr::status] = v.status;
  o[pr::catalogueSlot] = v.catalogueSlot;
  // Free slots are written too, so a position keeps its slot number across a save. Slot 3 starts
  // at 18 + 3 * 19 = 75.
  for (int k = 0; k < 20; ++k) Encode(v.positions[k], o + pr::positions + k * kPositionBytes);
  PutF64(o + pr::startCapital, v.startCapital);
  PutF64(o + pr::bestCapital, v.bestCapital);
  PutF64(o + pr::cash, v.cash);
  for (int w = 0; w < 92; ++w)
    Put32(o + pr::capitalHistory + 4 * w, static_cast<uint32_t>(v.capitalHistory[w]));
  PutF64(o + pr::lastWeekCapital, v.lastWeekCapital);
  PutF64(o + pr::monthStartCash, v.monthStartCash);
  PutF64(o + pr::monthInterestPaid, v.monthInterestPaid);
  PutF64(o + pr::monthInterestEarned, v.monthInterestEarned);
  PutF64(o + pr::capital, v.capital);
  PutF64(o + pr::weekInterestPaid, v.weekInterestPaid);
  PutF64(o + pr::weekInterestEarned, v.weekInterestEarned);
}
void Decode(const uint8_t* i, PlayerRecord& v) {
  // The copy adds no terminator; PlayerName puts one in the last byte before the name is used as a
  // string.
  std::memcpy(v.name, i + pr::name, 16);
  v.status = i[pr::status];
  v.catalogueSlot = i[pr::catalogueSlot];
  for (int k = 0; k < 20; ++k) Decode(i + pr::positions + k * kPositionBytes, v.positions[k]);
  v.startCapital = GetF64(i + pr::startCapital);
  v.bestCapital = GetF64(i + pr::bestCapital);
  v.cash = GetF64(i + pr::cash);
  // Element 0 is read along with the rest, which keeps index and week equal: week 13 comes from
  // 422 + 52 = 474.
  for (int w = 0; w < 92; ++w) v.capitalHistory[w] = GetS32(i + pr::capitalHistory + 4 * w);
  v.lastWeekCapital = GetF64(i + pr::lastWeekCapital);
  v.monthStartCash = GetF64(i + pr::monthStartCash);
  v.monthInterestPaid = GetF64(i + pr::monthInterestPaid);
  v.monthInterestEarned = GetF64(i + pr::monthInterestEarned);
  v.capital = GetF64(i + pr::capital);
  v.weekInterestPaid = GetF64(i + pr::weekInterestPaid);
  v.weekInterestEarned = GetF64(i + pr::weekInterestEarned);
}

void Encode(const SessionParams& v, uint8_t* o) {
  // The place in this list is the place in the image: taxRate, at index 3, goes to byte 12. The
  // list in Decode must keep the same order.
  const float f[8] = {v.marginRate,      v.depositRate,       v.commissionRate, v.taxRate,
                      v.showMarketChart, v.showIndustryChart, v.showJournal,    v.showPriceSummary};
  for (int k = 0; k < 8; ++k) PutF32(o + 4 * k, f[k]);
}
void Decode(const uint8_t* i, SessionParams& v) {
  // Pointers let the loop store straight into the named fields.
  float* f[8] = {&v.marginRate,      &v.depositRate,       &v.commissionRate, &v.taxRate,
                 &v.showMarketChart, &v.showIndustryChart, &v.showJournal,    &v.showPriceSummary};
  for (int k = 0; k < 8; ++k) *f[k] = GetF32(i + 4 * k);
}

void Encode(const SetupRecord& v, uint8_t* o) {
  // The two schemes of a role lie side by side, four bytes per role. Role 3 in scheme 1 is at 4 *
  // 3 + 2 = 14. Adding a role moves displayKind and breaks the size assertion.
  for (int r = 0; r < kRoleCount; ++r)
    for (int k = 0; k < 2; ++k)
      Put16(o + su::roles + 4 * r + 2 * k, static_cast<uint16_t>(v.roles[r][k]));
  Put16(o + su::displayKind, static_cast<uint16_t>(v.displayKind));
  Put16(o + su::dataPathChar, static_cast<uint16_t>(v.dataPathChar));
}
void Decode(const uint8_t* i, SetupRecord& v) {
  for (int r = 0; r < kRoleCount; ++r)
    for (int k = 0; k < 2; ++k) v.roles[r][k] = GetS16(i + su::roles + 4 * r + 2 * k);
  v.displayKind = GetS16(i + su::displayKind);
  v.dataPathChar = GetS16(i + su::dataPathChar);
}

void Encode(const CatalogueEntry& v, uint8_t* o) {
  std::memcpy(o + ce::name, v.name, 16);
  o[ce::savedFlag] = v.savedFlag;
  o[ce::pairNumber] = v.pairNumber;
  // One pass fills all four runs. Entry 2 puts initial at 18 + 8 = 26, final at 58, week at 84 and
  // status at 92.
  for (int k = 0; k < 8; ++k) {
    Put32(o + ce::initial + 4 * k, static_cast<uint32_t>(v.initial[k]));
    Put32(o + ce::final + 4 * k, static_cast<uint32_t>(v.final[k]));
    o[ce::week + k] = v.week[k];
    o[ce::status + k] = v.status[k];
  }
}
void Decode(const uint8_t* i, CatalogueEntry& v) {
  std::memcpy(v.name, i + ce::name, 16);
  v.savedFlag = i[ce::savedFlag];
  v.pairNumber = i[ce::pairNumber];
  // Entries with week 0 are decoded like the others; telling the empty ones apart is left to the
  // reader of the record.
  for (int k = 0; k < 8; ++k) {
    v.initial[k] = GetS32(i + ce::initial + 4 * k);
    v.final[k] = GetS32(i + ce::final + 4 * k);
    v.week[k] = i[ce::week + k];
    v.status[k] = i[ce::status + k];
  }
}
