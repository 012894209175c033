/*
 * Checks that the _cp suffix turns literals into CP866 bytes, frame characters included.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/bytes.h"
#include "core/cp866.h"
#include "core/records.h"
#include "core/tables.h"

TEST(Cp866, LiteralConvertsAtCompileTime) {
  EXPECT_STREQ("Да"_cp, "\x84\xA0");
  EXPECT_STREQ("ЁёЯя─║►"_cp, "\xF0\xF1\x9F\xEF\xC4\xBA\x10");
}
