#include "textui/picfmt.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "textui/screen.h"

namespace {

constexpr int kMaxPicture = 14;

// What a picture asks for: a point (and how many digits after it), a dollar sign, a
// sign shown even for positive values.
struct PictureShape {
  bool hasPoint = false, hasDollar = false, hasPlus = false;
  int decimals = 0;
};

PictureShape ScanPicture(const char* picture, int len) {
  PictureShape p;
  for (int i = 0; i < len; ++i) {
    char c = picture[i];
    if (p.hasPoint && c != '%') ++p.decimals;
    if (c == '.') p.hasPoint = true;
    if (c == '$') p.hasDollar = true;
    if (c == '+') p.hasPlus = true;
  }
  return p;
}

}  // namespace

void picfmt(const char* picture, double value, char* dest, int colour) {
  // Pictures hold at most 14 characters; a longer one is cut, so that the field always
  // fits the caller's 15 bytes.
  if (picture == nullptr) picture = "";
  int len = static_cast<int>(std::strlen(picture));
  if (len > kMaxPicture) len = kMaxPicture;

  const PictureShape shape = ScanPicture(picture, len);
  const bool hasPoint = shape.hasPoint, hasDollar = shape.hasDollar, hasPlus = shape.hasPlus;
  const int decimals = shape.decimals;
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  if (std::isnan(value)) value = 0;

  // A value below one in magnitude gets a 1 in front of its fraction, so that the
  // fraction's leading zeros come out as digits; the 1 is dropped while filling.
  bool leadAdded = false;
  if (hasPoint && value != 0 && std::fabs(value) < 1) {
    double top = 1 - 0.5 / scale;
    if (value >= top) {
      value = 1;
    } else if (value <= -top) {
      value = -1;
    } else {
      value += value > 0 ? 1 : -1;
      leadAdded = true;
    }
  }

  // Rounded half away from zero, in 64 bits: a value beyond 32 bits comes out as the
  // overflow mark rather than as a wrapped number.
  double scaled = value * scale + (value >= 0 ? 0.5 : -0.5);
  if (scaled > 9e18) scaled = 9e18;
  if (scaled < -9e18) scaled = -9e18;
  int64_t n = static_cast<int64_t>(scaled);
  bool negative = n < 0;
  if (negative) n = -n;

  // Digits, least significant first, the order in which the field is filled.
  char digits[20];
  int count = 0;
  int64_t rest = n;
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (leadAdded) {
    n -= static_cast<int64_t>(scale);
    if (n == 0) {  // the fraction rounds to zero
      digits[0] = '0';
      digits[1] = '1';
      count = 2;
    }
  }

  // The field is filled from its right end, reading the picture backwards, so that
  // digits, commas, the dollar and the sign each land where the value reaches.
  char field[kMaxPicture + 1];
  std::memset(field, ' ', len);
  field[len] = 0;
  int at = len - 1;  // next position to fill
  int next = 0;      // next digit to use
  bool pointPassed = false, dollarDone = false;
  bool signPending = negative || hasPlus;
  for (int i = len - 1; i >= 0; --i) {
    if (leadAdded && count - next == 1) {
      ++next;
      leadAdded = false;
    }
    char c = picture[i];
    char r = (i + 1 < len) ? picture[i + 1] : 0;
    bool digitsLeft = next < count;
    char out = 0;
    if (c == '%') {
      out = '%';
    } else if (c == '.') {
      out = '.';
      pointPassed = true;
    } else if (hasPoint && !pointPassed && n == 0 && c == '#') {
      out = '0';
    } else if (c == '#' && r == '.' && n > 0 && n < static_cast<int64_t>(scale)) {
      out = '0';  // the units digit of a value below one
    } else if (digitsLeft && c == ',') {
      out = ',';
    } else if (digitsLeft && c == '#') {
      out = digits[next++];
    } else if (!digitsLeft && hasDollar && !dollarDone) {
      out = '$';
      dollarDone = true;
    } else if (signPending && n == 0) {
      signPending = false;  // zero is never signed
    } else if (!digitsLeft && signPending && negative && !hasPlus) {
      out = '-';
      signPending = false;
    } else if (!digitsLeft && signPending && hasPlus) {
      out = negative ? '-' : '+';
      signPending = false;
    }
    if (out != 0 && at >= 0) field[at--] = out;
  }

  // Whatever did not fit marks the field's first position, so an overflow shows.
  if (next < count || (hasDollar && !dollarDone) || signPending || leadAdded) {
    if (len > 0) field[0] = '%';
  }

  if (dest == nullptr) {
    putsa(field, colour);
    return;
  }
  int first = 0;
  while (field[first] == ' ') ++first;
  std::strcpy(dest, field + first);
}
