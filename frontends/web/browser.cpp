#include "frontends/web/browser.h"

#include <emscripten.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "core/cp866.h"
#include "frontends/web/game_files.h"
#include "frontends/web/web_keys.h"
#include "textui/pc.h"

namespace {

// What the game does now, for the page and the tools that drive it.
enum Waiting { kBusy = 0, kKeyWait = 1, kTimedWait = 2 };

// A timed wait lets this much time pass, unless a key comes first.
constexpr int kTimedWaitMs = 50;

int waiting = kBusy;
uint8_t cgaImage[kCgaImageBytes];  // the picture last written to the CGA memory
char keyName[32];                  // the page writes a key's name here (UTF-8)
std::string playerFiles;           // their names, one a line

// The page's side (page.js installs Module.zv before the program starts).
EM_JS(void, PageShow, (), { Module.zv.show(); });
EM_JS(void, PageBell, (), { Module.zv.bell(); });
EM_JS(void, PagePersist, (), { Module.zv.persist(); });
EM_JS(void, PageEnded, (int code), { Module.zv.ended(code); });
// Resolve when a key has been delivered, or after ms milliseconds (ms < 0: no limit).
EM_ASYNC_JS(void, PageKeyOrTime, (int ms), { await Module.zv.keyOrTime(ms); });
EM_ASYNC_JS(void, PageSleepForever, (), { await new Promise(() => {}); });
// Mounts the browser's storage (IndexedDB) at dir and reads the files kept there.
EM_ASYNC_JS(void, PageLoadGameDir, (const char* dir), {
  const path = UTF8ToString(dir);
  FS.mkdir(path);
  FS.mount(IDBFS, {}, path);
  await Module.zv.loadGameDir(path);
});

// The files the game wrote are written back before it waits: every write is followed
// by a wait within moments (the next key, a timed wait, the end), so closing the tab
// loses nothing, and one write-back covers a whole save.
void Wait(bool timed) {
  PagePersist();
  PageShow();
  waiting = timed ? kTimedWait : kKeyWait;
  PageKeyOrTime(timed ? kTimedWaitMs : -1);
  waiting = kBusy;
}

int Seconds() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_sec % 60;
}

void ShowCga(const uint8_t* image) { std::memcpy(cgaImage, image, sizeof cgaImage); }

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
  Backend b;
  b.wait = Wait;
  b.seconds = Seconds;
  b.bell = PageBell;
  b.showCga = ShowCga;
  b.exit = WebExit;
  PcInstall(b);
}

void WebExit(int code) {
  PagePersist();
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
EMSCRIPTEN_KEEPALIVE char* zv_key_name() { return keyName; }
EMSCRIPTEN_KEEPALIVE const char* zv_player_files() {
  playerFiles.clear();
  for (const std::string& n : PlayerFileNames()) playerFiles += n + "\n";
  return playerFiles.c_str();
}
// The key named in zv_key_name() was pressed with the modifiers (bit 0 Ctrl, 1 Alt,
// 2 Meta); 1 when it went to the keyboard buffer, 0 when the browser keeps it.
EMSCRIPTEN_KEEPALIVE int zv_key(int modifiers) {
  keyName[sizeof keyName - 1] = 0;
  uint16_t key = WebKey(keyName, KeyModifiers{(modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0});
  if (key == 0) return 0;
  PcPushKey(key);
  return 1;
}
// Keys waiting in the keyboard buffer.
EMSCRIPTEN_KEEPALIVE int zv_keys_waiting() { return DosKeyWaiting() ? 1 : 0; }

}  // extern "C"
