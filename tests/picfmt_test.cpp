/*
 * Checks picfmt, which formats a number by a picture, in both of its forms: written to the screen
 * at the cursor, or stored in a buffer. One table serves both, since the buffer text is the screen
 * field without its leading blanks.
 */
#include <gtest/gtest.h>

#include <string>

#include "textui/picfmt.h"
#include "textui/pc.h"
#include "textui/screen.h"

namespace {

struct PicCase {
  const char* picture;
  double value;
  const char* field;
};

// Values are rounded to the places shown, halves away from zero: 0.5 gives 1 and -0.5 gives -1. A
// result that rounds to zero loses its sign. If the value does not fit, the first position becomes
// "%" and the low digits stay: 123 in "##" shows "%3". The sign needs room too, so -150 overflows
// "$###.##".
constexpr PicCase kCases[] = {
    {"$###.##", 12.34, " $12.34"},
    {"$###.##", 0.5, "  $0.50"},
    {"$###.##", 0, "  $0.00"},
    {"$###.##", -3.25, " -$3.25"},
    {"$###.##", 0.994, "  $0.99"},
    {"$###.##", 0.995, "  $1.00"},
    {"$###.##", -0.001, "  $0.00"},
    {"$###.##", 1234.5, "%234.50"},
    {"$###.##", -150, "%150.00"},
    {"$##,###,###", 1234567, " $1,234,567"},
    {"$##,###,###", 999.5, "     $1,000"},
    {"$##,###,###", -1234, "    -$1,234"},
    {"$##,###,###", 0, "         $0"},
    {"$#,###,###.##", 1234567.891, "$1,234,567.89"},
    {"$#,###,###.##", 0.004, "        $0.00"},
    {"##.#%", 12.34, "12.3%"},
    {"##.#%", 0.04, " 0.0%"},
    {"##.#%", 0.96, " 1.0%"},
    {"##.#%", -0.3, "-0.3%"},
    {"##.#", 0.06, " 0.1"},
    {"##.#", 0.95, " 1.0"},
    {"##.#", -0.95, "-1.0"},
    {"-$##.##", -1.5, " -$1.50"},
    {"-$##.##", 1.5, "  $1.50"},
    {"-$##.##", 0, "  $0.00"},
    {"-##.#%", -5.5, " -5.5%"},
    {"##", 7, " 7"},
    {"##", 123, "%3"},
    {"###", 0, "  0"},
    {"###", -5, " -5"},
    {"###", 0.49, "  0"},
    {"###", 0.5, "  1"},
    {"###", -0.5, " -1"},
    {"$#,###", 5, "    $5"},
    {"$#,###", 9999, "$9,999"},
    {"$#,###", 10000, "%0,000"},
    {"##,###", 123456, "%3,456"},
    {"+##.#", 3.2, " +3.2"},
    {"+##.#", -3.2, " -3.2"},
    {"+##.#", 0, "  0.0"},
    // Beyond the list: a minus with no room, values past 32 bits, a lone "#".
    {"#", -5, "%"},
    {"$#,###,###.##", 30000000, "%0,000,000.00"},
    {"$##,###,###", 1e300, "%00,000,000"},
    {"$##,###,###", -1e300, "%00,000,000"},
    {"###%", 45, " 45%"},
};

TEST(Picfmt, FieldsOfTheExampleTable) {
  for (const PicCase& c : kCases) {
    TextScreen& s = Screen();
    PcInstall(Backend{});
    curset(2, 3);
    picfmt(c.picture, c.value, nullptr, 14);
    std::string shown;
    int n = static_cast<int>(std::string(c.picture).size());
    // curset(2, 3) counts from 1, so the field starts at cells[1][2].
    for (int i = 0; i < n; ++i) shown += static_cast<char>(s.cells[1][2 + i].ch);
    EXPECT_EQ(shown, c.field) << c.picture << " " << c.value;
    EXPECT_EQ(s.cursorCol, 2 + n) << c.picture << " " << c.value;
    EXPECT_EQ(s.cells[1][2].attr, 0x0E) << c.picture << " " << c.value;  // blanks written too

    // Room for the 14 characters allowed and the ending zero.
    char buf[15];
    picfmt(c.picture, c.value, buf, 14);
    std::string expected(c.field);
    // Every expected field has a character that is not a blank, so the search always finds one.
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
  // curset(5, 5) is cell [4][4]; with a buffer neither that cell nor the cursor may change.
  EXPECT_EQ(Screen().cells[4][4].ch, ' ');
  EXPECT_EQ(Screen().cursorCol, 4);
  // An over-long picture is cut to 14 characters and still fits the buffer.
  picfmt("#################", 5, buf, 14);
  EXPECT_STREQ(buf, "5");
}

}  // namespace
