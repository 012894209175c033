/*
 * Checks how picfmt lays a number out in a picture of digit places, separators and signs. One
 * table drives both ways of calling it: with a null buffer the padded field goes to the screen at
 * the cursor, and with a buffer the same text comes back without its leading blanks. A second test
 * checks that the buffer form leaves the screen and the cursor alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "textui/pc.h"
#include "textui/picfmt.h"
#include "textui/screen.h"

namespace {

// The expected field is as wide as the picture, leading blanks included. A leading % marks a value
// that does not fit.
struct PicCase {
  const char* picture;
  double value;
  const char* field;
};

// The pictures of the table below.
constexpr const char* kDigit = "#";
constexpr const char* kTwoDigits = "##";
constexpr const char* kThreeDigits = "###";
constexpr const char* kWholePercent = "###%";
constexpr const char* kThousands = "##,###";
constexpr const char* kTenths = "##.#";
constexpr const char* kPercent = "##.#%";
constexpr const char* kDollars = "$###.##";
constexpr const char* kMillions = "$##,###,###";
constexpr const char* kDollarThousands = "$#,###";
constexpr const char* kMillionsWithCents = "$#,###,###.##";
constexpr const char* kSignedTenths = "+##.#";
constexpr const char* kSignedPercent = "-##.#%";
constexpr const char* kSignedDollars = "-$##.##";

// Values round to the picture's last place with halves away from zero, so 0.995 gives $1.00 and
// -0.5 gives -1. A value that rounds to zero loses its minus. On overflow the low digits stay
// behind the %: 1234.5 in three whole places shows %234.50. The sign needs room too, so -150
// overflows where 150 would fit.
constexpr PicCase kCases[] = {
    {kDollars, 12.34, " $12.34"},
    {kDollars, 0.5, "  $0.50"},
    {kDollars, 0, "  $0.00"},
    {kDollars, -3.25, " -$3.25"},
    {kDollars, 0.994, "  $0.99"},
    {kDollars, 0.995, "  $1.00"},
    {kDollars, -0.001, "  $0.00"},
    {kDollars, 1234.5, "%234.50"},
    {kDollars, -150, "%150.00"},
    {kMillions, 1234567, " $1,234,567"},
    {kMillions, 999.5, "     $1,000"},
    {kMillions, -1234, "    -$1,234"},
    {kMillions, 0, "         $0"},
    {kMillionsWithCents, 1234567.891, "$1,234,567.89"},
    {kMillionsWithCents, 0.004, "        $0.00"},
    {kPercent, 12.34, "12.3%"},
    {kPercent, 0.04, " 0.0%"},
    {kPercent, 0.96, " 1.0%"},
    {kPercent, -0.3, "-0.3%"},
    {kTenths, 0.06, " 0.1"},
    {kTenths, 0.95, " 1.0"},
    {kTenths, -0.95, "-1.0"},
    {kSignedDollars, -1.5, " -$1.50"},
    {kSignedDollars, 1.5, "  $1.50"},
    {kSignedDollars, 0, "  $0.00"},
    {kSignedPercent, -5.5, " -5.5%"},
    {kTwoDigits, 7, " 7"},
    {kTwoDigits, 123, "%3"},
    {kThreeDigits, 0, "  0"},
    {kThreeDigits, -5, " -5"},
    {kThreeDigits, 0.49, "  0"},
    {kThreeDigits, 0.5, "  1"},
    {kThreeDigits, -0.5, " -1"},
    {kDollarThousands, 5, "    $5"},
    {kDollarThousands, 9999, "$9,999"},
    {kDollarThousands, 10000, "%0,000"},
    {kThousands, 123456, "%3,456"},
    {kSignedTenths, 3.2, " +3.2"},
    {kSignedTenths, -3.2, " -3.2"},
    {kSignedTenths, 0, "  0.0"},
    // Beyond the list: a minus with no room, values past 32 bits, a lone digit place.
    {kDigit, -5, "%"},
    {kMillionsWithCents, 30000000, "%0,000,000.00"},
    {kMillions, 1e300, "%00,000,000"},
    {kMillions, -1e300, "%00,000,000"},
    {kWholePercent, 45, " 45%"},
};

TEST(Picfmt, FieldsOfTheExampleTable) {
  for (const PicCase& c : kCases) {
    TextScreen& s = Screen();
    PcInstall(Backend{});
    curset(2, 3);
    picfmt(c.picture, c.value, nullptr, 14);
    std::string shown;
    int n = static_cast<int>(std::string(c.picture).size());
    // The cursor was set to row 2, column 3, which is cells[1][2] in the zero-based grid.
    for (int i = 0; i < n; ++i) shown += static_cast<char>(s.cells[1][2 + i].ch);
    EXPECT_EQ(shown, c.field) << c.picture << " " << c.value;
    EXPECT_EQ(s.cursorCol, 2 + n) << c.picture << " " << c.value;
    EXPECT_EQ(s.cells[1][2].attr, 0x0E) << c.picture << " " << c.value;  // blanks written too

    // Fourteen characters and the terminator.
    char buf[15];
    picfmt(c.picture, c.value, buf, 14);
    std::string expected(c.field);
    // Only leading blanks are removed; every field in the table has a non-blank character, so the
    // search always finds one.
    expected.erase(0, expected.find_first_not_of(' '));
    EXPECT_EQ(std::string(buf), expected) << c.picture << " " << c.value;
  }
}

TEST(Picfmt, BufferGetsTextWithoutLeadingBlanksAndScreenStaysUntouched) {
  PcInstall(Backend{});
  curset(5, 5);
  char buf[15] = {};
  picfmt("$###.##", 0.5, buf, 14);
  EXPECT_STREQ(buf, "$0.50");
  picfmt("$###.##", -3.25, buf, 14);
  EXPECT_STREQ(buf, "-$3.25");
  // This is the cell under the cursor, where the screen form would have started writing.
  EXPECT_EQ(Screen().cells[4][4].ch, ' ');
  EXPECT_EQ(Screen().cursorCol, 4);
  // An over-long picture is cut to 14 characters and still fits the buffer.
  picfmt("#################", 5, buf, 14);
  EXPECT_STREQ(buf, "5");
}

}  // namespace
