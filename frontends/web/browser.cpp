#include "frontends/web/browser.h"

#include <emscripten.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/cp866.h"
#include "core/data_files.h"
#include "core/game.h"
#include "frontends/web/game_files.h"
#include "frontends/web/web_keys.h"
#include "players/hangup_save.h"
#include "players/title_screen.h"
#include "textui/cga.h"
#include "textui/fd_io.h"
#include "textui/focus.h"
#include "textui/pc.h"

namespace {

// What the game does now, for the page and the tools that drive it.
enum Waiting { kBusy = 0, kKeyWait = 1, kTimedWait = 2 };

// A timed wait lets this much time pass, unless a key comes first.
constexpr int kTimedWaitMs = 50;

int waiting = kBusy;
uint8_t cgaImage[kCgaImageBytes];             // the picture last written to the CGA memory
uint8_t cgaRgba[kCgaWidth * kCgaHeight * 4];  // that picture as the page draws it
char keyName[32];                             // the page writes a key's name here (UTF-8)
std::string listText;                         // the last list handed to the page, one name a line
std::vector<uint8_t> hangupImage;             // what goes to the storage with the files

// JavaScript, which clang-format would take for C++.
// clang-format off
// The page's side (page.js installs Module.zv before the program starts).
EM_JS(void, PageShow, (), { Module.zv.show(); });
EM_JS(void, PageBell, (), { Module.zv.bell(); });
EM_JS(void, PageEnded, (int code), { Module.zv.ended(code); });
// Resolve when a key has been delivered, or after ms milliseconds (ms < 0: no limit).
EM_ASYNC_JS(void, PageKeyOrTime, (int ms), { await Module.zv.keyOrTime(ms); });
EM_ASYNC_JS(void, PageSleepForever, (), { await new Promise(() => {}); });
// Waits for this tab's turn to play, then puts the files the browser keeps into dir.
EM_ASYNC_JS(void, PageLoadGameDir, (const char* dir), { await Module.zv.loadGameDir(UTF8ToString(dir)); });
// The hang-up image the storage kept: its size, copied to buffer when it fits.
EM_JS(int, PageKeptImage, (uint8_t* buffer, int size), { return Module.zv.keptImage(buffer, size); });
// Hands the files to keep and the hang-up image to the storage. The page copies them
// at once and writes them in one transaction, so that the storage holds every file
// and the image as they were at one moment or as they were before.
EM_JS(void, PageWriteBack, (const uint8_t* image, int size), { Module.zv.writeBack(image, size); });
// The same, waiting for the storage: 1 when it took them.
EM_ASYNC_JS(int, PageWriteThrough, (const uint8_t* image, int size), {
  return (await Module.zv.writeBack(image, size)) ? 1 : 0;
});
// clang-format on

void TakeHangupImage() { hangupImage = HangupImage(); }

// The files the game wrote are written back before it waits: every write is followed
// by a wait within moments (the next key, a timed wait, the end), so closing the tab
// loses at most what the player was doing. With them goes what a hang-up would save,
// which the next start saves: a closed page cannot save anything as it goes.
void Wait(bool timed) {
  TakeHangupImage();
  PageWriteBack(hangupImage.data(), static_cast<int>(hangupImage.size()));
  PageShow();
  waiting = timed ? kTimedWait : kKeyWait;
  PageKeyOrTime(timed ? kTimedWaitMs : -1);
  waiting = kBusy;
}

// A write reaches the browser's storage before the game goes on, as a write reaches
// the disk: a storage that is full or gone fails the write, and the game says so as
// it does for a full disk. The bytes the memory took count as not written then.
int WriteThrough(int handle, const uint8_t* bytes, int count) {
  if (count <= 0 || !WriteAll(handle, bytes, static_cast<std::size_t>(count))) return 0;
  PageShow();  // waiting on the storage is a wait: the player sees how far the game got
  TakeHangupImage();
  return PageWriteThrough(hangupImage.data(), static_cast<int>(hangupImage.size())) ? count : 0;
}

void ShowCga(const uint8_t* image) { std::memcpy(cgaImage, image, sizeof cgaImage); }

Backend PageBackend() {
  Backend b;
  b.wait = Wait;
  b.seconds = LocalClockSecond;
  b.bell = PageBell;
  b.showCga = ShowCga;
  b.exit = WebExit;
  b.fileWrite = WriteThrough;
  return b;
}

}  // namespace

bool WebEnterGameDir(std::string& error) {
  // Without the browser's storage (a private window, a page opened from a file) the
  // game plays all the same; the page says that nothing is kept.
  PageLoadGameDir(kWebGameDir);
  if (!SeedGameDir(kWebGameDir, kWebDataDir, error)) return false;
  if (::chdir(kWebGameDir) != 0) {
    error = std::string("cannot enter ") + kWebGameDir;
    return false;
  }
  return true;
}

void WebInstall() {
  std::memset(cgaImage, 0, sizeof cgaImage);
  SetTitlePlatformLine("Версия для браузеров"_cp);
  PcInstall(PageBackend());
  // A course the page was closed in is saved now, as a hang-up saves it; the screen
  // that drew on goes.
  std::vector<uint8_t> kept(kHangupImageBytes);
  const int size = PageKeptImage(kept.data(), static_cast<int>(kept.size()));
  if (size > 0) {
    SaveCourseFromHangupImage(kept.data(), static_cast<std::size_t>(size));
    PcInstall(PageBackend());
  }
}

void WebExit(int code) {
  TakeHangupImage();
  PageWriteBack(hangupImage.data(), static_cast<int>(hangupImage.size()));
  PageShow();
  PageEnded(code);
  for (;;) PageSleepForever();
}

// What the page reads and calls. The screen is the text machine's own grid: 25 rows
// of 80 cells of a character byte and an attribute byte.
extern "C" {

EMSCRIPTEN_KEEPALIVE const uint8_t* zv_cells() { return &Screen().cells[0][0].ch; }
EMSCRIPTEN_KEEPALIVE int zv_cursor_row() { return Screen().cursorRow; }
EMSCRIPTEN_KEEPALIVE int zv_cursor_col() { return Screen().cursorCol; }
EMSCRIPTEN_KEEPALIVE int zv_video_mode() { return Screen().videoMode; }
EMSCRIPTEN_KEEPALIVE const uint8_t* zv_cga() { return cgaImage; }
EMSCRIPTEN_KEEPALIVE int zv_waiting() { return waiting; }
EMSCRIPTEN_KEEPALIVE uint32_t zv_glyph(int b) { return cp866::kGlyph[b & 0xFF]; }
// The colour of the attributes' colour c, 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE uint32_t zv_rgb(int c) { return kPcRgb[c & 15]; }
// The CGA picture as 320 × 200 pixels of red, green, blue and opacity, line by line.
EMSCRIPTEN_KEEPALIVE const uint8_t* zv_cga_rgba() {
  uint8_t* p = cgaRgba;
  for (int y = 0; y < kCgaHeight; ++y) {
    for (int x = 0; x < kCgaWidth; ++x) {
      const uint32_t rgb = kPcRgb[kCgaPalette[CgaPixelValue(cgaImage, x, y)]];
      *p++ = static_cast<uint8_t>(rgb >> 16);
      *p++ = static_cast<uint8_t>(rgb >> 8);
      *p++ = static_cast<uint8_t>(rgb);
      *p++ = 255;
    }
  }
  return cgaRgba;
}
EMSCRIPTEN_KEEPALIVE char* zv_key_name() { return keyName; }
// A course is in progress (the page takes no archive then).
EMSCRIPTEN_KEEPALIVE int zv_in_course() { return game.courseFilesOpen ? 1 : 0; }
// The player's files, a line each: the name, a blank and the largest size.
EMSCRIPTEN_KEEPALIVE const char* zv_player_files() {
  listText.clear();
  for (const PlayerFile& f : PlayerFiles())
    listText += f.name + " " + std::to_string(f.maxBytes) + "\n";
  return listText.c_str();
}
// The data files, a name a line (an archive of a whole game directory holds them).
EMSCRIPTEN_KEEPALIVE const char* zv_data_files() {
  listText.clear();
  for (const char* n : kDataFiles) listText += std::string(n) + "\n";
  return listText.c_str();
}
// The files of the game directory for the browser's storage, a name a line.
EMSCRIPTEN_KEEPALIVE const char* zv_files_to_keep() {
  listText.clear();
  for (const std::string& n : FilesToKeep(kWebGameDir, kWebDataDir)) listText += n + "\n";
  return listText.c_str();
}
// The key named in zv_key_name() was pressed with the modifiers (bit 0 Ctrl, 1 Alt,
// 2 Meta, 3 Shift); 1 when it went to the keyboard buffer, 0 when the browser keeps it.
EMSCRIPTEN_KEEPALIVE int zv_key(int modifiers) {
  keyName[sizeof keyName - 1] = 0;
  const KeyModifiers mods{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                          (modifiers & 8) != 0};
  uint16_t key = WebKey(keyName, mods);
  if (key == 0) return 0;
  PcPushKey(key);
  return 1;
}
// Keys waiting in the keyboard buffer.
EMSCRIPTEN_KEEPALIVE int zv_keys_waiting() { return DosKeyWaiting() ? 1 : 0; }
// What has the player's attention (textui/focus.h), for the page's screen reader: 16
// numbers, 1-based, 0 for none: the highlighted item's row, column and width; its
// description line's row, column and width; the entry field's row, column and length,
// where its prompt begins and where the next character goes; the innermost open
// window's top, left, bottom and right; and how many windows were opened so far.
EMSCRIPTEN_KEEPALIVE const int32_t* zv_focus_record() {
  static int32_t record[16];
  const InputFocus& f = PcFocus();
  const int32_t values[16] = {
      f.item.row,    f.item.col,      f.item.width,   f.hint.row,
      f.hint.col,    f.hint.width,    f.field.row,    f.field.col,
      f.field.width, f.promptCol,     f.fieldCursor,  f.window.top,
      f.window.left, f.window.bottom, f.window.right, static_cast<int32_t>(f.windows)};
  std::memcpy(record, values, sizeof record);
  return record;
}

}  // extern "C"
