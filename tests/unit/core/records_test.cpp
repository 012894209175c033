/*
 * Pins the byte images of the game's records, along with the CP866 conversion, the name and
 * industry tables and the choice of a role's colour. The larger record tests fill a struct, encode
 * it and check chosen offsets, then decode the image into a second struct and encode that again.
 * Comparing the two images, not the structs, keeps padding bytes out of it. Only the last test
 * touches the shared game state, so it resets that before and after its changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/bytes.h"
#include "core/cp866.h"
#include "core/game.h"
#include "core/records.h"
#include "core/tables.h"
#include "game/startup.h"

TEST(Cp866, LiteralConvertsAtCompileTime) {
  EXPECT_STREQ("Да"_cp, "\x84\xA0");
  // Ё and ё lie apart from the other letters, and ► has a code below 0x20, so no single offset
  // would convert this text.
  EXPECT_STREQ("ЁёЯя─║►■"_cp, "\xF0\xF1\x9F\xEF\xC4\xBA\x10\xFE");
}

TEST(Cp866, WholeTableRoundTripsBothWays) {
  // Byte 0 is left out because its glyph is a blank, like that of 0x20, and could not be told
  // apart on the way back.
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    std::string utf8 = cp866::ToUtf8(one);
    std::string back;
    ASSERT_TRUE(cp866::ToCp866(utf8, back)) << b;
    // Control codes come back as themselves from their PC glyphs.
    EXPECT_EQ(back, one) << "byte " << b << " glyph " << utf8;
  }
  std::string out;
  EXPECT_FALSE(cp866::ToCp866("€", out));
  EXPECT_EQ(cp866::GlyphUtf8(0), " ");
  EXPECT_EQ(cp866::GlyphUtf8(0x1A), "→");
}

TEST(Tables, IndustriesAndNames) {
  // Stocks and industries count from 1, three stocks to an industry: (15 - 1) / 3 + 1 = 5, and
  // industry 5 starts at 4 * 3 + 1 = 13.
  EXPECT_EQ(IndustryOf(3), 1);
  EXPECT_EQ(IndustryOf(4), 2);
  EXPECT_EQ(IndustryOf(15), 5);
  EXPECT_EQ(FirstStockOf(5), 13);
  EXPECT_EQ(cp866::ToUtf8(kStatusNames[5]), "Златоврат");
  EXPECT_EQ(cp866::ToUtf8(kKindNames[3]), "Опцион \"Колл\"");
}

// Each fixture fills every field with a distinct value and checks a few of them at
// their offsets; the round trip then proves the rest.
TEST(Records, GameStateImage) {
  GameState s;
  for (int w = 0; w < 92; ++w)
    for (int c = 0; c < 21; ++c) s.priceTable[w][c] = static_cast<uint16_t>(w * 100 + c);
  s.week = 57;
  s.quotes[15] = {0, 1.5, 2.5, 3.5, 4.5};
  s.newsCount = 200;
  s.news[200] = {4, 91, 45, 300};
  s.dataDrive = 3;
  uint8_t img[kGameStateBytes];
  Encode(s, img);
  // The last cell lies at 2 * 1931 = 3862 and holds 91 * 100 + 20 = 9120; the week follows
  // directly at 3864.
  EXPECT_EQ(Get16(img + 2 * (21 * 91 + 20)), 9120);
  EXPECT_EQ(img[3864], 57);
  EXPECT_EQ(GetF64(img + 3865 + 15 * 40 + 32), 4.5);
  EXPECT_EQ(GetS16(img + 4505), 200);
  // News item 200 starts at 4507 + 1600 = 6107, and its fourth word ends at 6115, where the drive
  // begins.
  EXPECT_EQ(GetS16(img + 4507 + 200 * 8 + 6), 300);
  EXPECT_EQ(GetS16(img + 6115), 3);
  GameState t;
  Decode(img, t);
  uint8_t again[kGameStateBytes];
  Encode(t, again);
  EXPECT_EQ(std::memcmp(img, again, sizeof img), 0);
}

TEST(Records, PlayerRecordImage) {
  PlayerRecord r;
  std::strcpy(r.name, "Иван"_cp);
  r.status = 4;
  r.catalogueSlot = 9;
  r.positions[19] = {kPut, 15, 35.0f, -7, 1.25f, 40, 0.5f};
  r.startCapital = 100000;
  r.cash = -12.5;
  r.capitalHistory[91] = -10;
  r.capital = 12345.99;
  r.weekInterestEarned = 7.75;
  uint8_t img[kPlayerRecordBytes];
  Encode(r, img);
  EXPECT_EQ(img[0], 0x88);
  EXPECT_EQ(img[16], 4);
  EXPECT_EQ(img[17], 9);
  // Positions are packed at 19 bytes each without padding, so the last one starts at 379 and ends
  // at 398, where the starting capital begins.
  const uint8_t* p = img + 18 + 19 * 19;
  EXPECT_EQ(p[0], kPut);
  EXPECT_EQ(p[1], 15);
  EXPECT_EQ(GetF32(p + 2), 35.0f);
  EXPECT_EQ(GetS32(p + 6), -7);
  EXPECT_EQ(GetF32(p + 10), 1.25f);
  EXPECT_EQ(p[14], 40);
  EXPECT_EQ(GetF32(p + 15), 0.5f);
  EXPECT_EQ(GetF64(img + 398), 100000.0);
  EXPECT_EQ(GetF64(img + 414), -12.5);
  EXPECT_EQ(GetS32(img + 422 + 4 * 91), -10);
  EXPECT_EQ(GetF64(img + 822), 12345.99);
  EXPECT_EQ(GetF64(img + 838), 7.75);
  PlayerRecord t;
  Decode(img, t);
  uint8_t again[kPlayerRecordBytes];
  Encode(t, again);
  EXPECT_EQ(std::memcmp(img, again, sizeof img), 0);
}

TEST(Records, SmallImages) {
  SessionParams p{0.1f, 0.05f, 0.02f, 0.3f, 0, 1, 1, 0.5f};
  uint8_t sp[kSessionParamsBytes];
  Encode(p, sp);
  EXPECT_EQ(GetF32(sp + 12), 0.3f);
  EXPECT_EQ(GetF32(sp + 28), 0.5f);
  EXPECT_FALSE(SwitchOn(p.showPriceSummary));  // 0.5 counts as off
  EXPECT_TRUE(SwitchOn(p.showJournal));
  EXPECT_TRUE(SwitchOn(-1.5f));
  // A value beyond the integer range is still on, while NaN is off although it compares unequal to
  // zero.
  EXPECT_TRUE(SwitchOn(1e20f));
  EXPECT_FALSE(SwitchOn(std::nanf("")));

  SetupRecord s;
  s.roles[kRoleFieldText][1] = 15;
  s.roles[kRoleBackground][0] = 1;
  s.displayKind = 1;
  s.dataPathChar = 'A';
  uint8_t su[kSetupRecordBytes];
  Encode(s, su);
  EXPECT_EQ(GetS16(su + 0), 1);
  EXPECT_EQ(GetS16(su + 54), 15);
  EXPECT_EQ(GetS16(su + 56), 1);
  EXPECT_EQ(Get16(su + 58), 'A');

  CatalogueEntry e;
  std::strcpy(e.name, "ABCDEFGHIJKLMN");
  e.savedFlag = 'Y';
  e.pairNumber = 3;
  e.initial[7] = 40000;
  e.final[0] = -5;
  e.week[7] = 91;
  e.status[0] = 5;
  uint8_t ce[kCatalogueEntryBytes];
  Encode(e, ce);
  EXPECT_EQ(ce[16], 'Y');
  EXPECT_EQ(ce[17], 3);
  // 40000 does not fit a signed 16-bit word, so this also proves the four-byte width.
  EXPECT_EQ(GetS32(ce + 18 + 28), 40000);
  EXPECT_EQ(GetS32(ce + 50), -5);
  EXPECT_EQ(ce[82 + 7], 91);
  EXPECT_EQ(ce[90], 5);
  CatalogueEntry f;
  Decode(ce, f);
  uint8_t again[kCatalogueEntryBytes];
  Encode(f, again);
  EXPECT_EQ(std::memcmp(ce, again, sizeof ce), 0);
}

TEST(Game, RoleColourFollowsDisplayKindAndResetStartsClean) {
  ResetProcessState();
  game.setup.roles[kRoleText][0] = 15;
  game.setup.roles[kRoleText][1] = 7;
  EXPECT_EQ(RoleColour(kRoleText), 15);
  // The display kind picks the second colour of the role's pair.
  game.displayKind = 1;
  EXPECT_EQ(RoleColour(kRoleText), 7);
  ResetProcessState();
  EXPECT_EQ(game.displayKind, 0);
  EXPECT_EQ(game.setup.roles[kRoleText][0], 0);
}
