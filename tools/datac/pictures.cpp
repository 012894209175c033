// Pictures: a small drawing language rendered to a 320x200 four-colour CGA image.
//
//   size 320 200                    must come first
//   fill C                          the whole picture
//   rect X Y W H C                  filled rectangle
//   frame X Y W H T C               outline T pixels thick
//   line X0 Y0 X1 Y1 T C            line drawn with a T x T brush
//   disc X Y R C                    filled circle
//   ring X Y R T C                  circle outline T pixels thick
//   text X Y SX SY C "TEXT"         the 5x7 font, each font pixel SX x SY; X may be
//                                   "center"; centred text starts on a multiple of 4
//
// Colours are 0..3 or black, cyan, magenta, white (the default mode-4 palette).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/cp866.h"
#include "tools/datac/datac.h"
#include "tools/datac/font.h"

namespace datac {

namespace {

constexpr int kWidth = 320, kHeight = 200;

struct Canvas {
  uint8_t px[kHeight][kWidth] = {};
  void Set(int x, int y, int c) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) px[y][x] = static_cast<uint8_t>(c);
  }
  void Rect(int x, int y, int w, int h, int c) {
    // Clipped first, so a huge rectangle costs no more than the screen.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, kWidth), y1 = std::min(y + h, kHeight);
    for (int j = y0; j < y1; ++j)
      for (int i = x0; i < x1; ++i) px[j][i] = static_cast<uint8_t>(c);
  }
};

int ParseInt(const std::string& s, bool& ok) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != 0 || v < -10000 || v > 10000) ok = false;
  return static_cast<int>(v);
}

// Colour 0..3; 4 and above would be more colours than the picture has.
int ParseColour(const std::string& s, bool& ok, bool& tooMany) {
  const char* names[4] = {"black", "cyan", "magenta", "white"};
  for (int c = 0; c < 4; ++c)
    if (s == names[c]) return c;
  int v = ParseInt(s, ok);
  if (ok && (v < 0 || v > 3)) tooMany = true;
  return v;
}

void TextAt(Canvas& cv, int x, int y, int sx, int sy, int c, const std::u32string& text) {
  for (char32_t ch : text) {
    uint8_t rows[7];
    GlyphRows(ch, rows);
    for (int r = 0; r < kGlyphHeight; ++r)
      for (int k = 0; k < 5; ++k)
        if (rows[r] & (0x10 >> k)) cv.Rect(x + k * sx, y + r * sy, sx, sy, c);
    x += kGlyphCellWidth * sx;
  }
}

}  // namespace

bool CompilePicture(const std::string& path, Bytes& out) {
  std::vector<SourceLine> lines;
  if (!ReadLines(path, lines)) return Refuse(path, 0, "cannot read the file");
  static Canvas cv;
  cv = Canvas{};
  bool ok = true, sized = false;
  for (const SourceLine& ln : lines) {
    std::string body = ln.text;
    std::string quoted;
    size_t q = body.find('"');
    if (q != std::string::npos) {
      size_t e = body.rfind('"');
      if (e == q) {
        ok = Refuse(path, ln.number, "unclosed quote");
        continue;
      }
      quoted = body.substr(q + 1, e - q - 1);
      body = body.substr(0, q);
    }
    body = body.substr(0, body.find('#'));
    std::vector<std::string> w = Words(body);
    if (w.empty()) continue;
    const std::string& op = w[0];
    if (!sized && op != "size") {
      ok = Refuse(path, ln.number, "the picture starts with \"size 320 200\"");
      sized = true;
    }
    bool good = true, tooMany = false;
    auto need = [&](size_t n) {
      if (w.size() != n + 1) {
        ok = Refuse(path, ln.number, op + " takes " + std::to_string(n) + " numbers");
        return false;
      }
      return true;
    };
    auto num = [&](size_t i) { return ParseInt(w[i], good); };
    auto col = [&](size_t i) { return ParseColour(w[i], good, tooMany); };
    if (op == "size") {
      if (!need(2)) continue;
      if (num(1) != kWidth || num(2) != kHeight)
        ok = Refuse(path, ln.number,
                    "picture is " + w[1] + "x" + w[2] + "; the screen image is 320x200");
      sized = true;
      continue;
    }
    int c = 0;
    if (op == "fill") {
      if (!need(1)) continue;
      c = col(1);
      if (good && !tooMany) cv.Rect(0, 0, kWidth, kHeight, c);
    } else if (op == "rect") {
      if (!need(5)) continue;
      c = col(5);
      if (good && !tooMany) cv.Rect(num(1), num(2), num(3), num(4), c);
    } else if (op == "frame") {
      if (!need(6)) continue;
      int x = num(1), y = num(2), wd = num(3), h = num(4), t = num(5);
      c = col(6);
      if (good && !tooMany) {
        cv.Rect(x, y, wd, t, c);
        cv.Rect(x, y + h - t, wd, t, c);
        cv.Rect(x, y, t, h, c);
        cv.Rect(x + wd - t, y, t, h, c);
      }
    } else if (op == "line") {
      if (!need(6)) continue;
      int x0 = num(1), y0 = num(2), x1 = num(3), y1 = num(4), t = num(5);
      c = col(6);
      if (good && !tooMany) {
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int s = 0; s <= steps; ++s) {
          double f = steps ? static_cast<double>(s) / steps : 0;
          int x = static_cast<int>(std::lround(x0 + (x1 - x0) * f));
          int y = static_cast<int>(std::lround(y0 + (y1 - y0) * f));
          cv.Rect(x - t / 2, y - t / 2, t, t, c);
        }
      }
    } else if (op == "disc" || op == "ring") {
      bool disc = op == "disc";
      if (!need(disc ? 4 : 5)) continue;
      int cx = num(1), cy = num(2), r = num(3), t = disc ? r + 1 : num(4);
      c = col(disc ? 4 : 5);
      if (good && !tooMany)
        for (int y = std::max(cy - r, 0); y <= std::min(cy + r, kHeight - 1); ++y)
          for (int x = std::max(cx - r, 0); x <= std::min(cx + r, kWidth - 1); ++x) {
            double d = std::hypot(x - cx, y - cy);
            if (d <= r + 0.5 && d > r + 0.5 - t) cv.Set(x, y, c);
          }
    } else if (op == "text") {
      if (w.size() != 6 || q == std::string::npos) {
        ok = Refuse(path, ln.number, "text takes X Y SX SY C \"TEXT\"");
        continue;
      }
      std::u32string t;
      for (size_t i = 0; i < quoted.size();) t += cp866::DecodeUtf8(quoted, i);
      bool glyphs = true;
      for (char32_t ch : t) {
        uint8_t rows[7];
        if (!GlyphRows(ch, rows)) glyphs = false;
      }
      if (!glyphs) {
        ok = Refuse(path, ln.number,
                    "the picture font has no glyph for a letter of \"" + quoted + "\"");
        continue;
      }
      int sx = num(3), sy = num(4);
      c = col(5);
      int x = 0;
      if (w[1] == "center") {
        int width = static_cast<int>(t.size()) * kGlyphCellWidth * sx - sx;
        x = (kWidth - width) / 2 / 4 * 4;
      } else {
        x = num(1);
      }
      int y = num(2);
      if (good && (sx < 1 || sy < 1 || sx > 40 || sy > 40)) good = false;
      if (good && !tooMany) TextAt(cv, x, y, sx, sy, c, t);
    } else {
      ok = Refuse(path, ln.number, "unknown drawing command " + op);
      continue;
    }
    if (tooMany)
      ok = Refuse(path, ln.number,
                  "colour " + std::string(w.back()) + ": a picture has four colours, 0..3");
    else if (!good) ok = Refuse(path, ln.number, "bad number in " + op);
  }
  if (!sized) ok = Refuse(path, 0, "the picture has no \"size 320 200\"");

  // 7 header bytes, then the even lines and the odd lines, 80 bytes a line, four
  // pixels a byte with the leftmost in the top bits; each bank's last 192 bytes stay 0.
  out.assign(16391, 0);
  std::memcpy(out.data(), "ZVPIC", 5);
  out[5] = 1;  // layout version
  out[6] = 4;  // video mode
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      size_t at = 7 + static_cast<size_t>((y & 1) * 8192 + (y >> 1) * 80 + x / 4);
      out[at] |= static_cast<uint8_t>(cv.px[y][x] << (6 - 2 * (x % 4)));
    }
  return ok;
}

}  // namespace datac
